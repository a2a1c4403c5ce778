// The loader's picture of an authored object tree, shared by the loader's source files.
// Internal to engine/content.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/math/Math.h"

namespace Engine::Content {

class ReferenceResolver;

struct ComponentNode {
    std::string type;
    const nlohmann::json* fields = nullptr;
    std::string path;
    bool enabled = true;
    std::string target;  // overrides only: the object inside the instance ("." its root)
};

struct ObjectNode {
    std::string name;
    bool active = true;
    int layer = 0;
    bool layerSet = false;
    Vector3 position{0.f}, rotation{0.f}, scale{1.f};
    std::vector<ComponentNode> components;
    std::vector<ObjectNode> children;
    // Throwaway instances made while checking, so paths can be checked for component types.
    std::vector<std::unique_ptr<Component>> shadow;

    // A placed template: the instance is built by the template's recipe (its own paths stay
    // its own), then this node's pose, layer, extra components, children and overrides.
    std::string path;  // the node's JSON path, for messages
    std::string instanceId;
    const ObjectTemplate* instanceOf = nullptr;
    ObjectNode* instanceRoot = nullptr;  // the template's tree, for checking paths
    std::vector<ComponentNode> overrides;
};

// The template by id and its tree (null when there is no such template).
using TemplateLookup =
    std::function<std::pair<const ObjectTemplate*, ObjectNode*>(std::string_view id)>;

// Reads "template" and "overrides" of an object (the other keys are the caller's):
//   {"name": "Door1", "template": "door", "position": [4, 0, 0],
//    "overrides": [{"path": "Panel", "type": "BoxCollider", "size": [2, 3, 0.2]}]}
bool ReadInstance(const nlohmann::json& j, const std::string& file, const std::string& path,
                  const TypeRegistry& types, const TemplateLookup& find, ObjectNode& out,
                  ContentErrors& errors);

// The node at `path` below an instance's root ("." or "" for the root), looking into nested
// instances; null when there is none.
const ObjectNode* FindInInstance(const ObjectNode& root, std::string_view path);

// Reports every template that contains itself through instances and cuts the loop, so no
// build recurses forever.
void CheckInstanceCycles(const std::vector<std::pair<std::string, ObjectNode*>>& templates,
                         const std::function<std::string(const ObjectNode*)>& fileOf,
                         ContentErrors& errors);

// Checks each override's fields against a throwaway component of its type.
void CheckOverrides(ObjectNode& n, const std::string& file, const TypeRegistry& types,
                    ReferenceResolver& resolver, ContentErrors& errors);

// Builds the template part of an instance on `o` (its recipe), before the node's own parts.
void BuildInstance(SceneObject& o, const ObjectNode& n);
// Once the whole node is built: the components its overrides name, for their fields to be
// applied with the rest.
void CollectOverrides(SceneObject& o, const ObjectNode& n,
                      std::vector<std::pair<Component*, const ComponentNode*>>& overridden);

// Objects nest at most this deep in a document (and folders in the content tree).
inline constexpr int MaxDepth = 64;

// A name in quotes for messages, shortened like field names.
std::string QuotedName(std::string_view s);

// Object trees (ObjectTrees.cpp).
// Reads the structure of one object (not its component fields).
bool ReadNode(const nlohmann::json& j, const std::string& file, const std::string& path,
              bool templateRoot, int depth, const TypeRegistry& types, const TemplateLookup& find,
              ObjectNode& out, ContentErrors& errors);
// A type check's problems as load errors at `path` of `file`.
void Report(const CheckContext& c, const std::string& file, const std::string& path,
            ContentErrors& errors);
// Throwaway components for each node, so object paths can be checked for component types.
void MakeShadows(ObjectNode& n, const TypeRegistry& types);
void DropShadows(ObjectNode& n);
// Reads every component's fields into its throwaway instance and runs the type checks;
// `instantiates` gathers the templates those components create as soon as they run.
void CheckFields(ObjectNode& n, const std::string& file, ReferenceResolver& resolver,
                 const TypeRegistry& types, ContentErrors& errors,
                 std::vector<const ObjectTemplate*>& instantiates);
// The components made while building, with the nodes their fields come from.
using Made = std::vector<std::pair<Component*, const ComponentNode*>>;
void BuildObject(SceneObject& o, const ObjectNode& n, bool pose, const TypeRegistry& types,
                 Made& made);
// Reads each made component's fields; problems are logged (they were checked at load).
void ApplyFields(const Made& made, const std::string& file, ReferenceResolver& resolver);

}  // namespace Engine::Content
