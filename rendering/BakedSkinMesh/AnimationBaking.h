// Baking skinned clips into vertex-animation textures: AnimationToTexture samples every clip
// of every model frame by frame (each sample = the skinned mesh's vertices in the model's
// frame, rotated, scaled and offset), normalises each model by its own magnitude, packs all
// models into one texture (rows one after another), and builds the baked meshes whose second
// UV channel addresses the texture. TransformToTexture bakes a synthetic clip in which a
// posed model turns from one orientation to another. Both are tools: the command-line baker
// drives them to completion in one call and writes their output into content.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "framework/core/BaseMono.h"
#include "rendering/BakedSkinMesh/BakedAnimationData.h"

namespace Kestrune::BakedSkinMesh {

struct Frame {
    std::vector<Engine::Vector3> vertices;
};

struct SampledMeshData {
    std::vector<Frame> frames;

    // Vertex count of the first frame (the data must not be empty).
    int VertexCount() const;
    // Dropped with an error when its count differs from the first frame's.
    void AddFrame(std::vector<Engine::Vector3> vertices);
    void Append(const SampledMeshData& other);
    // Maps every coordinate c to c / magnitude + 0.5 and returns the magnitude (twice the
    // largest absolute coordinate).
    float Normalized();
};

struct AnimationClipData {
    const Engine::AnimationClip* clip = nullptr;
    float speed = 1.f;
    bool isDefault = false;
};

struct AnimData {
    std::string dataName;
    Engine::Ref<Engine::SceneObject> target;
    float scale = 1.f;
    float meshScale = 1.f;
    Engine::Vector3 posOffset{0.f};
    Engine::Vector3 rotOffset{0.f};  // Euler degrees
    std::vector<AnimationClipData> clips;
    // Set by the bake.
    std::vector<ClipData> clipDatas;
    SampledMeshData data;
    float magnitude = 1.f;
};

// The smallest power of two >= n (1 for n <= 1).
int NextPowerOfTwo(int n);
// The shared texture's size: width for the largest model's vertices, height for all frames.
struct TextureSize {
    int width;
    int height;
};
TextureSize AnimationTextureSize(int maxVertices, int totalFrames);

// What one bake produced: the shared texture, and per model its mesh and data asset.
struct BakeOutput {
    std::unique_ptr<Engine::Texture> texture;
    struct Model {
        std::string dataName;
        std::unique_ptr<Engine::Mesh> mesh;
        std::unique_ptr<BakedAnimationData> data;
    };
    std::vector<Model> models;
};

class AnimationToTexture : public Core::BaseMono {
public:
    Engine::Ref<Engine::MeshFilter> mirror;
    std::string appendName;
    int framesPerSecond = 60;
    std::vector<AnimData> animDatas;

    // Asset locations below the output folder ({0}: dataName).
    static std::string MeshPath(const std::string& dataName);
    static std::string DataPath(const std::string& dataName);
    std::string TEXTURE_PATH() const;

    // Runs the whole bake.
    BakeOutput Do();
    void SampleClip(Engine::SceneObject& target, const AnimationClipData& clipData,
                    Engine::SkinnedMeshRenderer& mesh, SampledMeshData& data,
                    std::vector<ClipData>& clipDatas, int prevOffset,
                    const Engine::Vector3& posOffset, const Engine::Vector3& rotOffset,
                    float scale);
    static std::unique_ptr<Engine::Texture> CreateTexture(const SampledMeshData& data, int w,
                                                          int h);
    static std::vector<Engine::Vector2> CreateUV2(const Frame& frame, int w);
    static std::unique_ptr<Engine::Mesh> CreateMesh(const Engine::SkinnedMeshRenderer& renderer,
                                                    const std::vector<Engine::Vector2>& uv2,
                                                    const std::string& dataName, float meshScale,
                                                    const Engine::Vector3& rotOffset);
    // The frame range of a clip appended after `clipDatas` (first clip: after prevOffset - 1).
    static ClipData NextClip(const std::vector<ClipData>& clipDatas, int prevOffset,
                             std::string name, float duration, int frames, float speed, bool loop,
                             bool isDefault);

    // Writes the texture PNG, the mesh and the data assets as content JSON into `dir`; ids
    // are "baked_anim_mesh_{0}" and "baked_anim_data_{0}". False (logged) on an I/O failure.
    bool Write(const BakeOutput& output, const std::string& dir) const;

private:
    static void Show(Engine::MeshFilter* mirror, const Engine::Mesh& posed);
    // Every object below a target as it was when first baked (its rest pose): each sample
    // starts from it, so a bone that a clip does not key keeps its rest pose instead of
    // whatever the previous clip left.
    struct RestPose {
        std::vector<Engine::SceneObject*> objects;
        std::vector<Engine::Vector3> positions, scales;
        std::vector<Engine::Quaternion> rotations;
    };
    void Rest(Engine::SceneObject& target);
    std::map<const Engine::SceneObject*, RestPose> rest_;
    Engine::Mesh mirrorMesh_;
};

class TransformToTexture : public Core::BaseMono {
public:
    Engine::Ref<Engine::MeshFilter> mirror;
    std::string dataName;
    Engine::Ref<Engine::SceneObject> target;
    Engine::Ref<Engine::SceneObject> targetTo;
    const Engine::AnimationClip* clipFrom = nullptr;
    const Engine::AnimationClip* clipTo = nullptr;
    int framesPerSecond = 60;
    float duration = 1.f;
    Engine::Ref<Engine::SceneObject> from;
    Engine::Ref<Engine::SceneObject> to;

    void Pose();
    void Sample(SampledMeshData& data, std::vector<ClipData>& clipDatas, int prevOffset);
    void SampleTransform(Engine::SkinnedMeshRenderer& mesh, SampledMeshData& data,
                         std::vector<ClipData>& clipDatas, int prevOffset);
};

}  // namespace Kestrune::BakedSkinMesh
