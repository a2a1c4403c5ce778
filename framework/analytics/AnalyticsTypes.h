// The authored types of the analytics module.
#pragma once

namespace Engine::Content {
class TypeRegistry;
}

namespace Kestrune::Analytics {
void RegisterAnalyticsTypes(Engine::Content::TypeRegistry& t);
}
