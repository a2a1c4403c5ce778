// Authored rendering data: content files describe meshes and textures (made procedurally
// on first use) and materials (a built-in shader by name plus property values), and mesh
// renderers name them. Each asset builds its GPU-side object once and keeps it for the run.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace Engine {

namespace Content {
class TypeRegistry;
}

// shape: "box" (size), "capsule" (radius, height, segments), "plane" (size.x by size.z,
// tiles), "quad" (size.x by size.y), "cone" (a flat sight fan: radius, angle, segments),
// "sphere" (radius, segments), "cylinder" (radius, height, segments), "disc" (radius,
// segments), "torus" (radius, tube, segments), "solidCone" (radius, height, segments).
class MeshAsset : public DataAsset {
public:
    std::string shape = "box";
    Vector3 size{1.f};
    float radius = 0.5f;
    float height = 2.f;
    float angle = 90.f;
    int segments = 16;
    float tiles = 1.f;
    float tube = 0.15f;

    // The mesh (an unknown shape logs once and gives a unit box).
    Mesh* Get();
    void Fields(FieldVisitor& f) override;

private:
    std::unique_ptr<Mesh> mesh_;
};

// A texture from an image file (`path`, relative paths from the content root), a named
// generator (`generator`), or a built-in kind: "solid" (color), "checker" (color, color2,
// size, cells), "dot" (size: a soft disc), "dash" (one dash of `color` over `fill` of the
// width, clear after it: with "wrap": "Repeat" and a texture scale it repeats along a line).
//
//   {"type": "TextureAsset", "id": "blood", "path": "assets/ui/blood.png", "point": true}
//   {"type": "TextureAsset", "id": "routeDash", "kind": "dash", "fill": 0.6, "wrap": "Repeat"}
class TextureAsset : public DataAsset {
public:
    using Generator = std::function<std::unique_ptr<Texture>(const TextureAsset&)>;

    std::string kind = "solid";
    std::string path;       // set: the texture is this image file
    std::string generator;  // set: the texture is what this generator makes
    Color color = Color::White();
    Color color2 = Color::Grey();
    int size = 64;
    int cells = 8;
    float fill = 0.5f;   // dash: the share of the width the dash covers
    bool point = false;  // nearest-texel filtering
    WrapMode wrap = WrapMode::Clamp;

    // Made on first use; a file that cannot be read or an unknown generator logs and gives
    // a small magenta texture, so the fault shows where it is used.
    Texture* Get();
    void Fields(FieldVisitor& f) override;

    static void RegisterGenerator(const std::string& name, Generator make);
    static std::vector<std::string> GeneratorNames();
    static void SetContentRoot(std::string root);

private:
    std::unique_ptr<Texture> Make() const;
    std::unique_ptr<Texture> texture_;
};

template <class E>
struct EnumNames;
template <>
struct EnumNames<WrapMode> {
    static std::span<const std::string_view> Get();
};

struct NamedFloat {
    std::string name;
    float value = 0.f;
    void Fields(FieldVisitor& f);
};
struct NamedColor {
    std::string name;
    Color value = Color::White();
    void Fields(FieldVisitor& f);
};

// A shared material; code that changes it (a launcher setting "_FOWColor") changes it for
// every renderer that names it.
class MaterialAsset : public DataAsset {
public:
    std::string shader = "Lit";       // a built-in shader name
    Color color = Color::White();     // "_Color"
    TextureAsset* texture = nullptr;  // "_MainTex"
    Vector2 textureScale{1.f};
    Vector2 textureOffset{0.f};
    int renderQueue = -1;
    std::vector<std::string> keywords;
    std::vector<NamedFloat> floats;
    std::vector<NamedColor> colors;

    // The material (an unknown shader logs once and falls back to "Lit").
    Material* Get();
    void Fields(FieldVisitor& f) override;

private:
    std::unique_ptr<Material> material_;
};

// Registers the render components and these assets with a content type registry.
void RegisterRenderTypes(Content::TypeRegistry& types);

}  // namespace Engine
