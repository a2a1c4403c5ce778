// The authored types of the ads module and the operations scenes may bind to.
#pragma once

namespace Engine::Content {
class TypeRegistry;
}

namespace Kestrune::Ads {
void RegisterAdsTypes(Engine::Content::TypeRegistry& t);
}
