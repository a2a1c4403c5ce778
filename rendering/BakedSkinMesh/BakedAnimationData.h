// Baked vertex animation data: every frame of every clip of a model stored as vertex
// positions in one texture (row = frame, column = vertex, colour = position / magnitude +
// 0.5), the mesh whose second UV channel names each vertex's column, and the clip list.
// Written by the baking tool (AnimationToTexture) into content, read back as assets.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace Kestrune::BakedSkinMesh {

// One baked clip: texture rows frameStart..frameEnd (inclusive).
class ClipData {
public:
    ClipData() = default;
    ClipData(std::string name, float duration, int frameStart, int frameEnd, float speed, bool loop,
             bool isDefault)
        : name(std::move(name)),
          duration(duration),
          frameStart(frameStart),
          frameEnd(frameEnd),
          speed(speed),
          loop(loop),
          isDefault(isDefault) {}

    const std::string& Name() const { return name; }
    float Duration() const { return duration; }
    int FrameStart() const { return frameStart; }
    int FrameEnd() const { return frameEnd; }
    float Speed() const { return speed; }
    bool Loop() const { return loop; }
    bool IsDefault() const { return isDefault; }
    void SetDefault(bool value) { isDefault = value; }

    void Fields(Engine::FieldVisitor& f);

    std::string name;
    float duration = 0.f;
    int frameStart = 0;
    int frameEnd = 0;
    float speed = 1.f;
    bool loop = false;
    bool isDefault = false;
};

// The baked mesh as authored data: rest vertices, normals, UVs, the column channel and the
// triangles of each sub-mesh.
class BakedMeshAsset : public Engine::DataAsset {
public:
    std::vector<Engine::Vector3> vertices;
    std::vector<Engine::Vector3> normals;
    std::vector<Engine::Vector2> uv;
    std::vector<Engine::Vector2> uv2;
    struct SubMesh {
        std::vector<int> indices;
        void Fields(Engine::FieldVisitor& f);
    };
    std::vector<SubMesh> subMeshes;

    Engine::Mesh* Get();
    // Replaces the data with `m` (the baker's output).
    void SetFrom(const Engine::Mesh& m);
    void Fields(Engine::FieldVisitor& f) override;

private:
    std::unique_ptr<Engine::Mesh> mesh_;
};

class BakedAnimationData : public Engine::DataAsset {
public:
    // Authored: the mesh asset, the texture's PNG file (below the content root), the clips.
    BakedMeshAsset* mesh = nullptr;
    std::string texture;
    float magnitude = 1.f;
    std::vector<ClipData> clipDatas;

    Engine::Mesh* Mesh();
    // Loaded on first use from `texture` (point filtering, no mipmaps); a missing or broken
    // file logs once and gives a 1x1 mid-grey texture (every vertex at the origin).
    Engine::Texture* Texture();
    float Magnitude() const { return magnitude; }

    // Code-made data (the baker, tests): the texture is not owned.
    void SetData(Engine::Mesh* mesh, Engine::Texture* texture, std::vector<ClipData> clipDatas,
                 float magnitude);
    void CacheDict();
    // nullptr (and a log line) for an unknown name or index.
    const ClipData* GetClipData(const std::string& name);
    const ClipData* GetClipData(int index) const;
    int AnimCount() const { return static_cast<int>(clipDatas.size()); }
    const ClipData* DefaultClip() const;

    void Fields(Engine::FieldVisitor& f) override;

    // Where relative texture paths start (the content folder); the working folder by default.
    static void SetContentRoot(std::filesystem::path root);

    // The texture file format: row y of the image = frame y (top row first), RGB.
    static std::unique_ptr<Engine::Texture> LoadAnimationTexture(const std::string& path);

private:
    std::map<std::string, ClipData> dictData_;
    Engine::Mesh* meshOverride_ = nullptr;
    Engine::Texture* textureOverride_ = nullptr;
    std::unique_ptr<Engine::Texture> loaded_;
    bool loadFailed_ = false;
};

// Texel value of a coordinate and back (8 bits a channel).
uint8_t EncodeCoordinate(float normalized);
float DecodeCoordinate(uint8_t texel, float magnitude);

}  // namespace Kestrune::BakedSkinMesh
