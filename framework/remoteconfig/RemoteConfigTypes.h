// The authored types of the remote-config module.
#pragma once

namespace Engine::Content {
class TypeRegistry;
}

namespace Kestrune::RemoteConfig {
void RegisterRemoteConfigTypes(Engine::Content::TypeRegistry& t);
}
