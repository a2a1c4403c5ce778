#include "engine/render/RenderAssets.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Fields.h"
#include "engine/log/Log.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Procedural.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace Engine {

// The strings are the keys the visitor sees, so renaming one breaks content that uses the old key.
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

// Picks the builder by exact, case-sensitive shape name and passes only the fields that shape
// uses: a plane takes size.x and size.z, a quad size.x and size.y. An unknown name gives a box of
// the authored size.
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

// The span views a static array, so it stays valid after the call returns.
std::span<const std::string_view> EnumNames<WrapMode>::Get() {
    static constexpr std::string_view names[] = {"Clamp", "Repeat"};
    return names;
}

namespace {
struct TextureSources {
    std::map<std::string, TextureAsset::Generator> generators;
    std::string root;
};
// Built on first use, so a generator registered during static initialisation of another source
// file already finds the map.
TextureSources& Sources() {
    static TextureSources s;
    return s;
}

// Fills the left part of each row with the colour and leaves the rest clear. With width 64 and
// fill 0.6 the image is 8 pixels high, 0.6 * 64 = 38.4 rounds to 38, and pixels 0 to 37 are
// filled. Widths below 8 still get one row.
std::unique_ptr<Texture> Dash(int width, float fill, const Color& c) {
    const int height = std::max(1, width / 8);
    auto t = std::make_unique<Texture>(width, height, TextureFormat::RGBA8, "dash");
    const int on = std::clamp(static_cast<int>(std::lround(fill * width)), 0, width);
    // The clear part keeps the dash's red, green and blue with alpha 0, so linear filtering across
    // the edge fades the alpha without mixing in another colour.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) t->SetPixel(x, y, x < on ? c : Color(c.r, c.g, c.b, 0.f));
    t->Apply();
    return t;
}
}  // namespace

// Registering a name again replaces its generator; textures already made keep their old content.
void TextureAsset::RegisterGenerator(const std::string& name, Generator make) {
    Sources().generators[name] = std::move(make);
}

std::vector<std::string> TextureAsset::GeneratorNames() {
    std::vector<std::string> names;
    for (auto& [name, make] : Sources().generators) names.push_back(name);
    return names;
}

void TextureAsset::SetContentRoot(std::string root) {
    Sources().root = std::move(root);
}

void TextureAsset::Fields(FieldVisitor& f) {
    f("kind", kind);
    f("path", path);
    f("generator", generator);
    f("color", color);
    f("color2", color2);
    f("size", size);
    f("cells", cells);
    f("fill", fill);
    f("point", point);
    f("wrap", wrap);
}

// Sources are tried in a fixed order: a path wins over a generator, and a generator over the kind.
// A failing path or generator ends in magenta and does not fall through to the next source.
std::unique_ptr<Texture> TextureAsset::Make() const {
    const std::string where = "texture \"" + AssetName() + "\"";
    // The limit applies to the built-in kinds below; a generator receives the asset itself and
    // sees the authored size.
    int s = std::clamp(size, 1, 4096);
    if (!path.empty()) {
        std::filesystem::path file(path);
        if (file.is_relative() && !Sources().root.empty()) file = Sources().root / file;
        Image img = Image::Load(file.string());
        if (!img.Empty()) return Texture::FromImage(img, AssetName());
        Log::Error(where + ": the image \"" + file.string() + "\" could not be read");
        return Procedural::Solid(Color(1.f, 0.f, 1.f, 1.f));
    }
    if (!generator.empty()) {
        // A generator that returns null is treated like an unknown one and ends in the same error
        // and magenta texture.
        auto it = Sources().generators.find(generator);
        if (it != Sources().generators.end())
            if (auto t = it->second(*this)) return t;
        Log::Error(where + ": no texture generator \"" + generator + "\"");
        return Procedural::Solid(Color(1.f, 0.f, 1.f, 1.f));
    }
    if (kind == "checker") return Procedural::Checker(s, cells, color, color2);
    if (kind == "dot") return Procedural::SoftDot(s);
    if (kind == "dash") return Dash(s, fill, color);
    if (kind != "solid") Log::Error(where + ": unknown kind \"" + kind + "\", made solid");
    return Procedural::Solid(color);
}

Texture* TextureAsset::Get() {
    if (texture_) return texture_.get();
    texture_ = Make();
    // Filter and wrap are set after Make so that they apply to whichever source produced the
    // texture, the magenta one included.
    if (point) texture_->SetFilter(FilterMode::Point);
    texture_->SetWrap(wrap);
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
    // The lists are applied after the dedicated fields, so an entry in `colors` named "_Color" is
    // written later than `color`. Within a list, entries are applied in authored order.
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
