/*
 * Creates authored types by name from the factories the registry holds; each call builds a new
 * object that the caller owns, and an unknown name gives nullptr.
 */
#include "engine/content/TypeRegistry.h"

namespace Engine::Content {

std::unique_ptr<DataAsset> TypeRegistry::CreateAsset(const std::string& name) const {
    auto it = assets_.find(name);
    return it == assets_.end() ? nullptr : it->second();
}

std::unique_ptr<Engine::Component> TypeRegistry::CreateComponent(const std::string& name) const {
    auto it = components_.find(name);
    return it == components_.end() ? nullptr : it->second();
}

// Names come out in sorted order, because std::map keeps its keys sorted.
std::vector<std::string> TypeRegistry::AssetTypes() const {
    std::vector<std::string> out;
    for (auto& [n, f] : assets_) out.push_back(n);
    return out;
}

std::vector<std::string> TypeRegistry::ComponentTypes() const {
    std::vector<std::string> out;
    for (auto& [n, f] : components_) out.push_back(n);
    return out;
}

}  // namespace Engine::Content
