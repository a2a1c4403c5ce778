// The content database's own pieces shared by its source files: the loaded documents and
// entries, and the reference resolvers that turn ids and object paths into assets, templates
// and objects (against the authored tree while checking, the built objects while building).
// Internal to engine/content.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ContentDatabase.h"
#include "engine/content/ContentNodes.h"
#include "engine/content/JsonReader.h"

namespace Engine::Content {

struct ContentDatabase::Document {
    std::string file;
    nlohmann::json root;
    std::string type;
    std::string id;
    bool read = false;  // fields applied (a later LoadFiles call does not read it again)
};

struct ContentDatabase::TemplateEntry {
    Document* doc = nullptr;
    ObjectNode root;
    std::vector<const ObjectTemplate*> instantiates;  // at once when its components run
    std::unique_ptr<ObjectTemplate> prefab;
};

struct ContentDatabase::SceneEntry {
    Document* doc = nullptr;
    std::vector<ObjectNode> roots;
};

// Resolves asset and template ids; object paths are refused (data assets have no objects).
class ContentDatabase::AssetResolver : public ReferenceResolver {
public:
    explicit AssetResolver(const ContentDatabase& db) : db_(db) {}
    DataAsset* FindAsset(std::string_view id) override;
    const ObjectTemplate* FindTemplate(std::string_view id) override;
    std::string ResolvePath(std::string_view, const ObjectSlot&, Object*&) override;

protected:
    const ContentDatabase& db_;
};

// Checks object paths against the authored tree before any object exists.
class ContentDatabase::ShadowResolver : public AssetResolver {
public:
    ShadowResolver(const ContentDatabase& db, std::vector<ObjectNode*> roots, bool templateRoot)
        : AssetResolver(db), roots_(std::move(roots)), templateRoot_(templateRoot) {}
    std::string ResolvePath(std::string_view path, const ObjectSlot& slot, Object*& out) override;

private:
    std::vector<ObjectNode*> roots_;
    bool templateRoot_;
};

// Finds real objects while a template or scene is built.
class ContentDatabase::LiveResolver : public AssetResolver {
public:
    LiveResolver(const ContentDatabase& db, SceneObject* root, Scene* scene)
        : AssetResolver(db), root_(root), scene_(scene) {}
    std::string ResolvePath(std::string_view path, const ObjectSlot& slot, Object*& out) override;

private:
    SceneObject* root_;
    Scene* scene_;
};

}  // namespace Engine::Content
