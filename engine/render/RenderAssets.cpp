#include "engine/render/RenderAssets.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Fields.h"
#include "engine/log/Log.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Procedural.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace Engine {

void MeshAsset::Fields(FieldVisitor& f) {
    f("shape", shape);
    f("size", size);
    f("radius", radius);
    f("height", height);
    f("angle", angle);
    f("segments", segments);
    f("tiles", tiles);
    f("tube", tube);
}

Mesh* MeshAsset::Get() {
    if (mesh_) return mesh_.get();
    if (shape == "capsule")
        mesh_ = Procedural::Capsule(radius, height, segments);
    else if (shape == "plane")
        mesh_ = Procedural::Plane(size.x, size.z, tiles);
    else if (shape == "quad")
        mesh_ = Procedural::Quad(size.x, size.y);
    else if (shape == "cone")
        mesh_ = Procedural::Cone(radius, angle, segments);
    else if (shape == "sphere")
        mesh_ = Procedural::Sphere(radius, segments);
    else if (shape == "cylinder")
        mesh_ = Procedural::Cylinder(radius, height, segments);
    else if (shape == "disc")
        mesh_ = Procedural::Disc(radius, segments);
    else if (shape == "torus")
        mesh_ = Procedural::Torus(radius, tube, segments);
    else if (shape == "solidCone")
        mesh_ = Procedural::SolidCone(radius, height, segments);
    else {
        if (shape != "box")
            Log::Error("mesh \"" + AssetName() + "\": unknown shape \"" + shape + "\", made a box");
        mesh_ = Procedural::Box(size);
    }
    mesh_->SetName(AssetName());
    return mesh_.get();
}

void TextureAsset::Fields(FieldVisitor& f) {
    f("kind", kind);
    f("color", color);
    f("color2", color2);
    f("size", size);
    f("cells", cells);
    f("point", point);
}

Texture* TextureAsset::Get() {
    if (texture_) return texture_.get();
    int s = std::clamp(size, 1, 4096);
    if (kind == "checker")
        texture_ = Procedural::Checker(s, cells, color, color2);
    else if (kind == "dot")
        texture_ = Procedural::SoftDot(s);
    else {
        if (kind != "solid")
            Log::Error("texture \"" + AssetName() + "\": unknown kind \"" + kind +
                       "\", made solid");
        texture_ = Procedural::Solid(color);
    }
    if (point) texture_->SetFilter(FilterMode::Point);
    return texture_.get();
}

void NamedFloat::Fields(FieldVisitor& f) {
    f("name", name);
    f("value", value);
}
void NamedColor::Fields(FieldVisitor& f) {
    f("name", name);
    f("value", value);
}

void MaterialAsset::Fields(FieldVisitor& f) {
    f("shader", shader);
    f("color", color);
    f("texture", texture);
    f("textureScale", textureScale);
    f("textureOffset", textureOffset);
    f("renderQueue", renderQueue);
    f("keywords", keywords);
    f("floats", floats);
    f("colors", colors);
}

Material* MaterialAsset::Get() {
    if (material_) return material_.get();
    Shader* s = BuiltinShaders::Find(shader);
    if (!s) {
        Log::Error("material \"" + AssetName() + "\": unknown shader \"" + shader +
                   "\", using Lit");
        s = &BuiltinShaders::Get(BuiltinShader::Lit);
    }
    material_ = std::make_unique<Material>(s, AssetName());
    material_->SetColor("_Color", color);
    if (texture) material_->SetTexture("_MainTex", texture->Get());
    material_->SetTextureScale("_MainTex", textureScale);
    material_->SetTextureOffset("_MainTex", textureOffset);
    material_->SetRenderQueue(renderQueue);
    for (auto& k : keywords) material_->EnableKeyword(k);
    for (auto& p : floats) material_->SetFloat(p.name, p.value);
    for (auto& p : colors) material_->SetColor(p.name, p.value);
    return material_.get();
}

void RegisterRenderTypes(Content::TypeRegistry& t) {
    t.Asset<MeshAsset>();
    t.Asset<TextureAsset>();
    t.Asset<MaterialAsset>();
    t.Component<Camera>();
    t.Component<MeshRenderer>();
    t.Component<ParticleSystem>();
    t.Component<TrailRenderer>();
    t.Component<LineRenderer>();
    t.Component<SkinnedMeshRenderer>();
}

}  // namespace Engine
