// Authored rendering data: content files describe meshes and textures (made procedurally
// on first use) and materials (a built-in shader by name plus property values), and mesh
// renderers name them. Each asset builds its GPU-side object once and keeps it for the run.
#pragma once

#include <memory>
#include <string>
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

// kind: "solid" (color), "checker" (color, color2, size, cells), "dot" (size: a soft disc).
class TextureAsset : public DataAsset {
public:
    std::string kind = "solid";
    Color color = Color::White();
    Color color2 = Color::Grey();
    int size = 64;
    int cells = 8;
    bool point = false;  // nearest-texel filtering

    Texture* Get();
    void Fields(FieldVisitor& f) override;

private:
    std::unique_ptr<Texture> texture_;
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
