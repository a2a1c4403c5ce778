/*
 * Gives baked animation its runtime form: authored arrays become an engine mesh, a PNG becomes a
 * texture, and clips are found by name, index or default flag. Mesh and texture are made on first
 * request and kept, unless SetData has supplied others, which win. Name lookups use a dictionary
 * of clip copies; index and default lookups read the clip list itself. Relative texture paths
 * start at one root shared by all instances, so it must be set before the first texture request.
 */
#include "rendering/BakedSkinMesh/BakedAnimationData.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/log/Log.h"
#include "engine/render/Image.h"

namespace Kestrune::BakedSkinMesh {

using namespace Engine;

namespace {
// Constructed on the first call, so it is usable during static initialisation elsewhere.
std::filesystem::path& Root() {
    static std::filesystem::path root;
    return root;
}
}  // namespace

// Clamping first keeps the cast from wrapping. A zero coordinate is stored as 0.5, and
// lround(127.5) gives 128.
uint8_t EncodeCoordinate(float normalized) {
    return static_cast<uint8_t>(std::lround(std::clamp(normalized, 0.f, 1.f) * 255.f));
}

// One texel step is magnitude / 255, so larger models are coarser. Texel 128 at magnitude 2 gives
// about 0.004, not exactly 0.
float DecodeCoordinate(uint8_t texel, float magnitude) {
    return (static_cast<float>(texel) / 255.f - 0.5f) * magnitude;
}

void ClipData::Fields(FieldVisitor& f) {
    f("name", name);
    f("duration", duration);
    f("frameStart", frameStart);
    f("frameEnd", frameEnd);
    f("speed", speed);
    f("loop", loop);
    f("isDefault", isDefault);
}

void BakedMeshAsset::SubMesh::Fields(FieldVisitor& f) {
    f("indices", indices);
}

// Built once and owned by the asset; later edits to the arrays do not show until SetFrom drops the
// mesh.
Mesh* BakedMeshAsset::Get() {
    if (mesh_) return mesh_.get();
    mesh_ = std::make_unique<Engine::Mesh>(AssetName());
    mesh_->SetVertices(vertices);
    // An optional channel is passed on only with exactly one entry per vertex.
    if (normals.size() == vertices.size()) mesh_->SetNormals(normals);
    if (uv.size() == vertices.size()) mesh_->SetUVs(0, uv);
    if (uv2.size() == vertices.size())
        mesh_->SetUVs(1, uv2);
    else
        Log::Error("baked mesh \"" + AssetName() + "\": uv2 has " + std::to_string(uv2.size()) +
                   " entries for " + std::to_string(vertices.size()) + " vertices");
    mesh_->SetSubMeshCount(std::max<int>(1, static_cast<int>(subMeshes.size())));
    for (size_t i = 0; i < subMeshes.size(); ++i) {
        std::vector<uint32_t> tris;
        tris.reserve(subMeshes[i].indices.size());
        // A negative index becomes 0, since the cast alone would wrap it to a huge one.
        for (int v : subMeshes[i].indices) tris.push_back(static_cast<uint32_t>(std::max(0, v)));
        mesh_->SetTriangles(tris, static_cast<int>(i));
    }
    mesh_->RecalculateBounds();
    return mesh_.get();
}

void BakedMeshAsset::SetFrom(const Engine::Mesh& m) {
    vertices = m.Vertices();
    normals = m.Normals();
    uv = m.UVs(0);
    uv2 = m.UVs(1);
    subMeshes.clear();
    for (int i = 0; i < std::max(1, m.SubMeshCount()); ++i) {
        SubMesh s;
        for (uint32_t t : m.Triangles(i)) s.indices.push_back(static_cast<int>(t));
        subMeshes.push_back(std::move(s));
    }
    // The next Get rebuilds from the new arrays; pointers from earlier Get calls end here.
    mesh_.reset();
}

void BakedMeshAsset::Fields(FieldVisitor& f) {
    f("vertices", vertices);
    f("normals", normals);
    f("uv", uv);
    f("uv2", uv2);
    f("subMeshes", subMeshes);
}

void BakedAnimationData::SetContentRoot(std::filesystem::path root) {
    Root() = std::move(root);
}

std::unique_ptr<Engine::Texture> BakedAnimationData::LoadAnimationTexture(const std::string& path) {
    Image img = Image::Load(path);
    if (img.Empty()) return nullptr;
    auto tex = std::make_unique<Engine::Texture>(img.width, img.height, TextureFormat::RGB8, path);
    std::vector<uint8_t> rgb(static_cast<size_t>(img.width) * img.height * 3);
    // Texture row y (v = y / height) is image row y: the file reads top-down as frames.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<size_t>(y) * img.width + x) * 3 + c] =
                    img.rgba[(static_cast<size_t>(y) * img.width + x) * 4 + c];
    tex->SetPixelData(rgb);
    // Neighbouring texels belong to other vertices and frames, so filtering between them would mix
    // unrelated positions.
    tex->SetFilter(FilterMode::Point);
    tex->SetWrap(WrapMode::Clamp);
    tex->Apply();
    return tex;
}

Mesh* BakedAnimationData::Mesh() {
    if (meshOverride_) return meshOverride_;
    return mesh ? mesh->Get() : nullptr;
}

Engine::Texture* BakedAnimationData::Texture() {
    if (textureOverride_) return textureOverride_;
    if (loaded_) return loaded_.get();
    std::filesystem::path p(texture);
    if (p.is_relative() && !Root().empty()) p = Root() / p;
    if (!loadFailed_) loaded_ = LoadAnimationTexture(p.string());
    if (!loaded_) {
        loadFailed_ = true;
        Log::Error("baked animation \"" + AssetName() + "\": cannot read texture \"" + p.string() +
                   "\"");
        // The placeholder stays in loaded_, so later calls return it without another read or log
        // line.
        loaded_ = std::make_unique<Engine::Texture>(1, 1, TextureFormat::RGB8, "baked missing");
        loaded_->Fill(Color(0.5f, 0.5f, 0.5f, 1.f));
        loaded_->SetFilter(FilterMode::Point);
    }
    return loaded_.get();
}

// Passing nullptr for the mesh or texture brings the authored one back. Clearing the dictionary
// makes name lookups see the new clips, but ends every pointer GetClipData gave out by name.
void BakedAnimationData::SetData(Engine::Mesh* m, Engine::Texture* t, std::vector<ClipData> clips,
                                 float mag) {
    meshOverride_ = m;
    textureOverride_ = t;
    clipDatas = std::move(clips);
    magnitude = mag;
    dictData_.clear();
}

// An empty dictionary counts as not yet filled. Of clips with the same name, the last one wins.
void BakedAnimationData::CacheDict() {
    if (!dictData_.empty()) return;
    for (const ClipData& c : clipDatas) dictData_[c.name] = c;
}

const ClipData* BakedAnimationData::GetClipData(const std::string& name) {
    CacheDict();
    auto it = dictData_.find(name);
    if (it != dictData_.end()) return &it->second;
    Log::Error("baked animation \"" + AssetName() + "\": no clip \"" + name + "\"");
    return nullptr;
}

// An index out of range gives nullptr without a log line.
const ClipData* BakedAnimationData::GetClipData(int index) const {
    if (index < 0 || index >= AnimCount()) return nullptr;
    return &clipDatas[static_cast<size_t>(index)];
}

// The first flagged clip wins; the pointer leads into clipDatas, not into the dictionary.
const ClipData* BakedAnimationData::DefaultClip() const {
    for (const ClipData& c : clipDatas)
        if (c.isDefault) return &c;
    return nullptr;
}

void BakedAnimationData::Fields(FieldVisitor& f) {
    f("mesh", mesh);
    f("texture", texture);
    f("magnitude", magnitude);
    f("clipDatas", clipDatas);
}

}  // namespace Kestrune::BakedSkinMesh
