// TypeRegistry: every authored type by name, so content files can say "type": "<name>".
// Data asset types and component types are registered by the module that defines them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Fields.h"

namespace Engine::Content {

class TypeRegistry {
public:
    template <class T>
    void Asset(const std::string& name = ShortTypeName(typeid(T))) {
        assets_[name] = [] { return std::unique_ptr<DataAsset>(std::make_unique<T>()); };
    }
    template <class T>
    void Component(const std::string& name = ShortTypeName(typeid(T))) {
        components_[name] = [] {
            return std::unique_ptr<Engine::Component>(std::make_unique<T>());
        };
    }

    // nullptr for an unknown name.
    std::unique_ptr<DataAsset> CreateAsset(const std::string& name) const;
    std::unique_ptr<Engine::Component> CreateComponent(const std::string& name) const;
    bool HasAsset(const std::string& name) const { return assets_.count(name) != 0; }
    bool HasComponent(const std::string& name) const { return components_.count(name) != 0; }
    std::vector<std::string> AssetTypes() const;
    std::vector<std::string> ComponentTypes() const;

    // How an object's "layer" name becomes its index (-1 for an unknown name). Without a
    // lookup, objects can give their layer only as a number.
    void SetLayerLookup(std::function<int(std::string_view)> lookup) {
        layerLookup_ = std::move(lookup);
    }
    int FindLayer(std::string_view name) const { return layerLookup_ ? layerLookup_(name) : -1; }

private:
    std::function<int(std::string_view)> layerLookup_;
    std::map<std::string, std::function<std::unique_ptr<DataAsset>()>> assets_;
    std::map<std::string, std::function<std::unique_ptr<Engine::Component>()>> components_;
};

}  // namespace Engine::Content
