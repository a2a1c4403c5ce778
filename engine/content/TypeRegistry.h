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

// What a type's load-time check reports: problems with its authored fields (the field's
// JSON path below the component or asset, and what is wrong) and the templates it will
// instantiate as soon as it runs, which the loader follows to refuse a template that would
// instantiate itself without end.
struct CheckContext {
    struct Problem {
        std::string field;
        std::string message;
    };
    std::vector<Problem> problems;
    std::vector<const ObjectTemplate*> instantiates;

    void Fail(std::string field, std::string message) {
        problems.push_back({std::move(field), std::move(message)});
    }
    void Instantiates(const ObjectTemplate* t) {
        if (t) instantiates.push_back(t);
    }
};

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

    // A check the loader runs on every loaded T (a component or data asset type, or a base of
    // them) once its fields are read: what the field kinds alone cannot say (a reference the
    // type cannot work without, a count beyond its limit).
    template <class T>
    void Check(std::function<void(const T&, CheckContext&)> check) {
        checks_.push_back([check = std::move(check)](const Object& o, CheckContext& c) {
            if (auto* t = dynamic_cast<const T*>(&o)) check(*t, c);
        });
    }
    void RunChecks(const Object& o, CheckContext& c) const {
        for (auto& check : checks_) check(o, c);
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
    std::vector<std::function<void(const Object&, CheckContext&)>> checks_;
    std::map<std::string, std::function<std::unique_ptr<DataAsset>()>> assets_;
    std::map<std::string, std::function<std::unique_ptr<Engine::Component>()>> components_;
};

}  // namespace Engine::Content
