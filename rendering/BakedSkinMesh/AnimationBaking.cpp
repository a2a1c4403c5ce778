/*
 * Bakes skinned animation into one RGB texture with a row per frame and a column per vertex. Do
 * poses each target clip by clip, collects the posed vertices as frames, scales them into 0 to 1
 * and stacks all models in the texture; a second pass builds the meshes, whose second UV set gives
 * the vertex column, and the clip tables, which give the rows. Write saves that output as a PNG
 * and two JSON files per model. TransformToTexture fills the same frame and clip lists from a turn
 * between two rotations.
 */
#include "rendering/BakedSkinMesh/AnimationBaking.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/animation/ClipSampler.h"
#include "engine/log/Log.h"

namespace Kestrune::BakedSkinMesh {

using namespace Engine;

namespace {
// Fills the first {0} only; a pattern without one comes back unchanged.
std::string Replace0(std::string pattern, const std::string& value) {
    auto at = pattern.find("{0}");
    if (at != std::string::npos) pattern.replace(at, 3, value);
    return pattern;
}

// Rounded so that the files stay small and identical from bake to bake.
double Round(float v) {
    return std::round(static_cast<double>(v) * 100000.0) / 100000.0;
}
}  // namespace

// The first frame speaks for the rest, since AddFrame turns away a frame of another size. This
// does not hold once Append has joined different models.
int SampledMeshData::VertexCount() const {
    return frames.empty() ? 0 : static_cast<int>(frames.front().vertices.size());
}

void SampledMeshData::AddFrame(std::vector<Vector3> vertices) {
    if (!frames.empty() && vertices.size() != frames.front().vertices.size()) {
        Log::Error("Vertices length inconsistent " +
                   std::to_string(frames.front().vertices.size()) + " vs " +
                   std::to_string(vertices.size()));
        return;
    }
    frames.push_back(Frame{std::move(vertices)});
}

// Vertex counts are not compared here, unlike in AddFrame: Do joins models of different sizes and
// tracks the widest one in maxVertices.
void SampledMeshData::Append(const SampledMeshData& other) {
    frames.insert(frames.end(), other.frames.begin(), other.frames.end());
}

// Rescales the coordinates in place and returns the factor that undoes it: original = (stored -
// 0.5) * magnitude. With coordinates from -1 to 3 the magnitude is 6, so -1 becomes 0.333, 0
// becomes 0.5 and 3 becomes 1. One factor serves all axes and frames. A second call would rescale
// values already scaled.
float SampledMeshData::Normalized() {
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (const Frame& f : frames)
        for (const Vector3& v : f.vertices)
            for (int i = 0; i < 3; ++i) {
                lo = std::min(lo, v[i]);
                hi = std::max(hi, v[i]);
            }
    // Without vertices lo and hi still hold the float limits, and doubling those would overflow.
    if (frames.empty() || VertexCount() == 0) lo = hi = 0.f;
    Log::Info("Min " + std::to_string(lo) + ", Max " + std::to_string(hi));
    float magnitude = 2.f * std::max(std::abs(lo), std::abs(hi));
    // An all-zero model would divide by zero; any magnitude decodes it exactly.
    if (magnitude <= 0.f) magnitude = 1.f;
    bool wrong = false;
    for (Frame& f : frames)
        for (Vector3& v : f.vertices)
            for (int i = 0; i < 3; ++i) {
                v[i] = v[i] / magnitude + 0.5f;
                if (v[i] < 0.f || v[i] > 1.f) wrong = true;
            }
    if (wrong) Log::Error("Normalize wrong");
    return magnitude;
}

// The smallest power of two not below n: 300 gives 512, 256 stays 256, zero or less gives 1.
int NextPowerOfTwo(int n) {
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

// The width fits the largest model and the height the frames of all models: 300 vertices and 50
// frames give 512 by 64. When nothing was sampled, -1 and 0 still give a 1 by 1 texture.
TextureSize AnimationTextureSize(int maxVertices, int totalFrames) {
    return {NextPowerOfTwo(maxVertices), NextPowerOfTwo(totalFrames)};
}

std::string AnimationToTexture::MeshPath(const std::string& dataName) {
    return Replace0("baked_anim_mesh_{0}.json", dataName);
}
std::string AnimationToTexture::DataPath(const std::string& dataName) {
    return Replace0("baked_anim_data_{0}.json", dataName);
}
// Carries no data name because the models of one bake share the texture.
std::string AnimationToTexture::TEXTURE_PATH() const {
    return "baked_anim_texture" + appendName + ".png";
}

// Gives a clip the rows after the last one listed, both ends included, so it spans frames + 1
// rows, as many as the samplers add. With prevOffset 0 and 10 frames the first clip gets rows 0 to
// 10, and a next one with 5 frames gets 11 to 16. prevOffset, the rows taken by earlier models,
// counts only while the list is empty.
ClipData AnimationToTexture::NextClip(const std::vector<ClipData>& clipDatas, int prevOffset,
                                      std::string name, float duration, int frames, float speed,
                                      bool loop, bool isDefault) {
    int e = clipDatas.empty() ? prevOffset - 1 : clipDatas.back().frameEnd;
    return ClipData(std::move(name), duration, e + 1, e + frames + 1, speed, loop, isDefault);
}

void AnimationToTexture::Show(MeshFilter* mirror, const Mesh& posed) {
    if (mirror) mirror->SetSharedMesh(const_cast<Mesh*>(&posed));
}

// The first call for a target records the local pose of its descendants; later calls put it back.
// The first must therefore come before any clip has posed the target. The target's own transform
// is not recorded and so is not restored.
void AnimationToTexture::Rest(SceneObject& target) {
    auto [it, fresh] = rest_.try_emplace(&target);
    RestPose& r = it->second;
    if (fresh) {
        std::vector<SceneObject*> stack{&target};
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            if (o != &target) {
                r.objects.push_back(o);
                r.positions.push_back(o->LocalPosition());
                r.rotations.push_back(o->LocalRotation());
                r.scales.push_back(o->LocalScale());
            }
            for (const auto& c : o->Children()) stack.push_back(c.get());
        }
        return;
    }
    for (size_t i = 0; i < r.objects.size(); ++i) {
        r.objects[i]->SetLocalPosition(r.positions[i]);
        r.objects[i]->SetLocalRotation(r.rotations[i]);
        r.objects[i]->SetLocalScale(r.scales[i]);
    }
}

void AnimationToTexture::SampleClip(SceneObject& target, const AnimationClipData& clipData,
                                    SkinnedMeshRenderer& mesh, SampledMeshData& data,
                                    std::vector<ClipData>& clipDatas, int prevOffset,
                                    const Vector3& posOffset, const Vector3& rotOffset,
                                    float scale) {
    if (!clipData.clip) {
        Log::Error("AnimationToTexture: a clip entry names no clip");
        return;
    }
    const AnimationClip& clip = *clipData.clip;
    float duration = clip.length;
    // The product is cut to a whole number and the time step stretched to fit, so the last sample
    // lands on the clip's end: 1.25 s at 30 per second gives 37 steps of about 0.0338 s, hence 38
    // rows.
    int frames = static_cast<int>(duration * static_cast<float>(framesPerSecond));
    Quaternion rot = Euler(rotOffset);
    for (int i = 0; i <= frames; ++i) {
        Log::Info("Bake clip " + clip.name + " - frame " + std::to_string(i) + "/" +
                  std::to_string(frames));
        float t = frames > 0 ? duration / static_cast<float>(frames) * static_cast<float>(i) : 0.f;
        // Without this reset, an object the clip does not drive would keep the pose left by an
        // earlier clip.
        Rest(target);
        Engine::SampleClip(clip, t, target);
        mesh.BakeMesh(mirrorMesh_);
        Show(mirror.Get(), mirrorMesh_);
        std::vector<Vector3> v = mirrorMesh_.Vertices();
        // Turned, then scaled, then moved, so posOffset is itself neither turned nor scaled.
        for (Vector3& p : v) p = rot * p * scale + posOffset;
        data.AddFrame(std::move(v));
    }
    clipDatas.push_back(NextClip(clipDatas, prevOffset, clip.name, duration, frames, clipData.speed,
                                 clip.loop, clipData.isDefault));
}

// Vertex j of frame i goes to column j of row i, with x, y and z in its three bytes. At width 512,
// vertex 5 of frame 2 starts at byte (2 * 512 + 5) * 3 = 3087. The coordinates must already be
// normalized.
std::unique_ptr<Texture> AnimationToTexture::CreateTexture(const SampledMeshData& data, int w,
                                                           int h) {
    auto tex = std::make_unique<Texture>(w, h, TextureFormat::RGB8, "baked animation");
    tex->Fill(Color(0.f, 0.f, 0.f, 1.f));
    // Neighbouring columns belong to different vertices, so a lookup must not blend them.
    tex->SetFilter(FilterMode::Point);
    std::vector<uint8_t>& px = tex->Pixels();
    for (size_t i = 0; i < data.frames.size() && static_cast<int>(i) < h; ++i) {
        const auto& verts = data.frames[i].vertices;
        for (size_t j = 0; j < verts.size() && static_cast<int>(j) < w; ++j)
            for (int c = 0; c < 3; ++c)
                px[(i * static_cast<size_t>(w) + j) * 3 + static_cast<size_t>(c)] =
                    EncodeCoordinate(verts[j][c]);
    }
    tex->Apply();
    return tex;
}

// Column of each vertex as a fraction of the width: vertex 3 at width 512 gets 0.005859375. The
// second coordinate stays 0, since the row depends on the frame and not on the vertex.
std::vector<Vector2> AnimationToTexture::CreateUV2(const Frame& frame, int w) {
    std::vector<Vector2> uv2;
    uv2.reserve(frame.vertices.size());
    for (size_t i = 0; i < frame.vertices.size(); ++i)
        uv2.emplace_back(static_cast<float>(i) / static_cast<float>(w), 0.f);
    return uv2;
}

// Copies the source mesh, turned like the baked frames but sized by meshScale and without
// posOffset. The vertex order must stay as it is, because uv2 and the texture columns go by index.
// A renderer without a mesh yields an empty one.
std::unique_ptr<Mesh> AnimationToTexture::CreateMesh(const SkinnedMeshRenderer& renderer,
                                                     const std::vector<Vector2>& uv2,
                                                     const std::string& dataName, float meshScale,
                                                     const Vector3& rotOffset) {
    auto out = std::make_unique<Mesh>(dataName + " baked mesh");
    const Mesh* src = renderer.SharedMesh();
    if (!src) return out;
    Quaternion rot = Euler(rotOffset);
    std::vector<Vector3> v = src->Vertices(), n = src->Normals();
    for (Vector3& p : v) p = rot * p * meshScale;
    // Normals are directions, so they are turned but not scaled.
    for (Vector3& p : n) p = rot * p;
    out->SetVertices(v);
    out->SetNormals(n);
    out->SetUVs(0, src->UVs(0));
    out->SetUVs(1, uv2);
    out->SetSubMeshCount(std::max(1, src->SubMeshCount()));
    for (int i = 0; i < src->SubMeshCount(); ++i) out->SetTriangles(src->Triangles(i), i);
    out->RecalculateBounds();
    return out;
}

BakeOutput AnimationToTexture::Do() {
    BakeOutput out;
    SampledMeshData totalData;
    int maxVertices = -1;
    std::vector<SkinnedMeshRenderer*> renderers;
    for (AnimData& a : animDatas) {
        SkinnedMeshRenderer* r =
            a.target ? a.target->GetComponentInChildren<SkinnedMeshRenderer>(true) : nullptr;
        // Pushed even when null, so that renderers[i] still matches animDatas[i] in the second
        // pass.
        renderers.push_back(r);
        // Clips left from an earlier call would make NextClip continue after their rows.
        a.clipDatas.clear();
        a.data = {};
        if (!r) {
            Log::Error("AnimationToTexture: \"" + a.dataName + "\" has no skinned mesh");
            continue;
        }
        for (const AnimationClipData& c : a.clips)
            SampleClip(*a.target, c, *r, a.data, a.clipDatas,
                       static_cast<int>(totalData.frames.size()), a.posOffset, a.rotOffset,
                       a.scale);
        if (a.data.frames.empty()) continue;
        // Scaled before it is appended, so the texture receives values in 0 to 1, and model by
        // model, so a small model keeps the full byte range beside a large one.
        a.magnitude = a.data.Normalized();
        totalData.Append(a.data);
        maxVertices = std::max(maxVertices, a.data.VertexCount());
    }
    TextureSize size = AnimationTextureSize(maxVertices, static_cast<int>(totalData.frames.size()));
    int width = size.width, height = size.height;
    out.texture = CreateTexture(totalData, width, height);
    // Meshes wait for this second pass because their column fractions divide by the final width,
    // known only after every model has been counted.
    for (size_t i = 0; i < animDatas.size(); ++i) {
        AnimData& a = animDatas[i];
        if (!renderers[i] || a.data.frames.empty()) continue;
        BakeOutput::Model m;
        m.dataName = a.dataName;
        m.mesh = CreateMesh(*renderers[i], CreateUV2(a.data.frames.front(), width), a.dataName,
                            a.meshScale, a.rotOffset);
        m.data = std::make_unique<BakedAnimationData>();
        m.data->SetAssetName(Replace0("baked_anim_data_{0}", a.dataName));
        // Works on a copy, so a.clipDatas keeps its authored flags. The first clip becomes a
        // default here even if another is marked too.
        std::vector<ClipData> clips = a.clipDatas;
        if (!clips.empty()) clips.front().SetDefault(true);
        // The data gets plain pointers to the mesh and texture that the output owns. Moving m or
        // out moves only the owners, so the addresses stay valid as long as the output lives.
        m.data->SetData(m.mesh.get(), out.texture.get(), std::move(clips), a.magnitude);
        out.models.push_back(std::move(m));
    }
    return out;
}

// Writes the texture first, then each model's mesh and data file, and returns false at the first
// failure it meets, leaving earlier files in place. The output must hold a texture, as the result
// of Do does.
bool AnimationToTexture::Write(const BakeOutput& output, const std::string& dir) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        Log::Error("cannot create \"" + dir + "\": " + ec.message());
        return false;
    }
    const Texture& tex = *output.texture;
    std::string texFile = (fs::path(dir) / TEXTURE_PATH()).string();
    if (!stbi_write_png(texFile.c_str(), tex.Width(), tex.Height(), 3, tex.Pixels().data(),
                        tex.Width() * 3)) {
        Log::Error("cannot write \"" + texFile + "\"");
        return false;
    }
    auto writeJson = [](const fs::path& path, const nlohmann::ordered_json& j) {
        // One line per field: readable diffs without one line per number.
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f << "{\n";
        size_t i = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++i)
            f << " " << nlohmann::ordered_json(it.key()).dump() << ": " << it.value().dump()
              << (i + 1 < j.size() ? ",\n" : "\n");
        f << "}\n";
        if (!f) Log::Error("cannot write \"" + path.string() + "\"");
        return static_cast<bool>(f);
    };
    auto vec3 = [](const Vector3& v) {
        return nlohmann::ordered_json::array({Round(v.x), Round(v.y), Round(v.z)});
    };
    auto vec2 = [](const Vector2& v) {
        return nlohmann::ordered_json::array({Round(v.x), Round(v.y)});
    };
    for (const BakeOutput::Model& m : output.models) {
        std::string meshId = Replace0("baked_anim_mesh_{0}", m.dataName);
        nlohmann::ordered_json mj;
        mj["type"] = "BakedMeshAsset";
        mj["id"] = meshId;
        for (auto [key, list] : {std::pair{"vertices", &m.mesh->Vertices()},
                                 std::pair{"normals", &m.mesh->Normals()}}) {
            // ordered_json stores its members in a vector, so adding a key can move the others;
            // each array is filled before the next key is added.
            auto& arr = mj[key] = nlohmann::ordered_json::array();
            for (const Vector3& v : *list) arr.push_back(vec3(v));
        }
        auto& uv = mj["uv"] = nlohmann::ordered_json::array();
        for (const Vector2& v : m.mesh->UVs(0)) uv.push_back(vec2(v));
        // Columns are index / power of two: exact in binary, so written unrounded.
        auto& uv2 = mj["uv2"] = nlohmann::ordered_json::array();
        for (const Vector2& v : m.mesh->UVs(1))
            uv2.push_back(nlohmann::ordered_json::array({v.x, v.y}));
        auto& subs = mj["subMeshes"] = nlohmann::ordered_json::array();
        for (int s = 0; s < std::max(1, m.mesh->SubMeshCount()); ++s)
            subs.push_back({{"indices", m.mesh->Triangles(s)}});
        if (!writeJson(fs::path(dir) / MeshPath(m.dataName), mj)) return false;

        nlohmann::ordered_json dj;
        dj["type"] = "BakedAnimationData";
        dj["id"] = Replace0("baked_anim_data_{0}", m.dataName);
        dj["mesh"] = meshId;
        // The reference names the baked folder whatever dir was passed.
        dj["texture"] = "baked/" + TEXTURE_PATH();
        dj["magnitude"] = Round(m.data->Magnitude());
        auto& clips = dj["clipDatas"] = nlohmann::ordered_json::array();
        for (const ClipData& c : m.data->clipDatas)
            clips.push_back({{"name", c.name},
                             {"duration", Round(c.duration)},
                             {"frameStart", c.frameStart},
                             {"frameEnd", c.frameEnd},
                             {"speed", Round(c.speed)},
                             {"loop", c.loop},
                             {"isDefault", c.isDefault}});
        if (!writeJson(fs::path(dir) / DataPath(m.dataName), dj)) return false;
    }
    return true;
}

// Brings the renderer, not the target's root, to the world origin without rotation, then gives the
// other objects the target's placement. Sample stores world positions, so this placement shows in
// the baked vertices.
void TransformToTexture::Pose() {
    if (!target) return;
    auto* r = target->GetComponentInChildren<SkinnedMeshRenderer>(true);
    if (!r) return;
    SceneObject& ro = r->Owner();
    // Turning the root also moves a renderer below it, so the position is corrected afterwards,
    // from the renderer's new place.
    target->SetRotation(glm::inverse(ro.Rotation()) * target->Rotation());
    target->SetPosition(target->Position() - ro.Position());
    for (SceneObject* o : {from.Get(), to.Get(), targetTo.Get()})
        if (o) o->SetPositionAndRotation(target->Position(), target->Rotation());
    // The turn's objects take the last pose of clipFrom, while targetTo takes the first pose of
    // clipTo.
    if (clipFrom) {
        for (SceneObject* o : {target.Get(), from.Get(), to.Get()})
            if (o) Engine::SampleClip(*clipFrom, clipFrom->length, *o);
    }
    if (clipTo && targetTo) Engine::SampleClip(*clipTo, 0.f, *targetTo);
}

void TransformToTexture::Sample(SampledMeshData& data, std::vector<ClipData>& clipDatas,
                                int prevOffset) {
    auto* r = target ? target->GetComponentInChildren<SkinnedMeshRenderer>(true) : nullptr;
    if (!r) {
        Log::Error("TransformToTexture: no skinned mesh on the target");
        return;
    }
    SampleTransform(*r, data, clipDatas, prevOffset);
}

// Blends the target's rotation from one end to the other, both included: 4 steps sample t = 0,
// 0.25, 0.5, 0.75 and 1, five rows. A missing from counts as no rotation, and a missing to repeats
// the start, giving a still clip.
void TransformToTexture::SampleTransform(SkinnedMeshRenderer& mesh, SampledMeshData& data,
                                         std::vector<ClipData>& clipDatas, int prevOffset) {
    int frames = static_cast<int>(duration * static_cast<float>(framesPerSecond));
    Quaternion a = from ? from->Rotation() : Quaternion(1, 0, 0, 0);
    Quaternion b = to ? to->Rotation() : a;
    Mesh posed;
    for (int i = 0; i <= frames; ++i) {
        Log::Info("Bake frame " + std::to_string(i) + "/" + std::to_string(frames));
        float t = frames > 0 ? static_cast<float>(i) / static_cast<float>(frames) : 0.f;
        target->SetRotation(glm::slerp(a, b, t));
        mesh.BakeMesh(posed);
        if (mirror) mirror->SetSharedMesh(&posed);
        std::vector<Vector3> v = posed.Vertices();
        // The turn sits in the object's transform, not in the baked mesh, so the points go to
        // world space to carry it.
        for (Vector3& p : v) p = mesh.Owner().TransformPoint(p);
        data.AddFrame(std::move(v));
    }
    // posed ends with this call, so the mirror must not keep pointing at it.
    if (mirror) mirror->SetSharedMesh(nullptr);
    clipDatas.push_back(AnimationToTexture::NextClip(clipDatas, prevOffset, dataName, duration,
                                                     frames, 1.f, false, false));
}

}  // namespace Kestrune::BakedSkinMesh
