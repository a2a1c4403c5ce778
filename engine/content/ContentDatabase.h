// ContentDatabase: loads what a level designer authors and owns it for the whole run.
//
// Every *.json file under the content folder is one document with a "type":
//   a data asset type name  {"type": "IntegerVariable", "id": "score", "initializeValue": 3}
//   "ObjectTemplate"        {"type": "ObjectTemplate", "id": "coin", "name": "Coin",
//                            "components": [{"type": "DelayDespawn", "delay": 2}],
//                            "children": [{"name": "Body", "active": false, ...}]}
//   "Scene"                 {"type": "Scene", "id": "sample", "objects": [<object>, ...]}
// An object has "name", "active", "layer" (a layer name or index), "position", "rotation"
// (Euler degrees), "scale", "components" (each with "type", optional "enabled" and its
// fields) and "children".
// References: data assets and templates by id (resolved once everything exists, so cycles
// are fine); objects by path inside their template ("." is the template's root) or scene.
//
// Loading checks everything before anything runs and collects every problem (malformed
// JSON, unknown type or field, wrong value kind, missing or duplicate id, bad path).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/content/JsonReader.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Scene.h"

namespace Engine::Content {

struct ObjectNode;

class ContentDatabase {
public:
    explicit ContentDatabase(const TypeRegistry& types);
    ~ContentDatabase();
    ContentDatabase(const ContentDatabase&) = delete;
    ContentDatabase& operator=(const ContentDatabase&) = delete;

    // Every *.json below `dir`, in path order; file names in errors are relative to `dir`.
    ContentErrors LoadDirectory(const std::filesystem::path& dir);
    // Documents given as (file name, text), for tests and fuzzing.
    ContentErrors LoadFiles(const std::vector<std::pair<std::string, std::string>>& files);

    DataAsset* FindAsset(std::string_view id) const;
    template <class T>
    T* Get(std::string_view id) const {
        return dynamic_cast<T*>(FindAsset(id));
    }
    const ObjectTemplate* FindTemplate(std::string_view id) const;
    std::string TemplateId(const ObjectTemplate* t) const;
    std::vector<std::string> SceneIds() const;
    size_t AssetCount() const { return assets_.size(); }
    size_t TemplateCount() const { return templates_.size(); }
    size_t DocumentCount() const { return documents_.size(); }

    // A copy of a live object tree ("<name>(Clone)"): its components with their current
    // authored fields, references inside the tree pointing into the copy. Under `parent`
    // at the original's local pose, else a root of the active scene at its world pose.
    // Components of unregistered types are left out (logged); null when it cannot be read.
    SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr) const;

    // Registers a builder for every loaded scene under its id.
    void RegisterScenes(SceneManager& scenes) const;
    // The authored fields of an asset, read back through its Fields declaration.
    nlohmann::json DumpAsset(std::string_view id) const;

private:
    struct Document;
    struct TemplateEntry;
    struct SceneEntry;
    class AssetResolver;
    class ShadowResolver;
    class LiveResolver;

    void Parse(const std::string& file, const std::string& text, ContentErrors& errors);
    void Resolve(ContentErrors& errors);
    void CheckInstantiationCycles(ContentErrors& errors);

    const TypeRegistry& types_;
    std::vector<std::unique_ptr<Document>> documents_;
    std::map<std::string, std::string, std::less<>> idFiles_;  // id -> file that defines it
    std::map<std::string, std::unique_ptr<DataAsset>, std::less<>> assets_;
    std::map<std::string, std::unique_ptr<TemplateEntry>, std::less<>> templates_;
    std::map<std::string, std::unique_ptr<SceneEntry>, std::less<>> scenes_;
};

}  // namespace Engine::Content
