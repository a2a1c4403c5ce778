// Shaders: one or more passes of GLSL ES 3.00 source (the same text runs on desktop GL 3.3
// core: only the #version line differs), each with a render state whose values are fixed or
// read from a named material property (so materials drive blend, depth and stencil).
// Keyword sets select variants, compiled on first use with one #define per keyword.
//
// Uniforms: a material property named X feeds `uniform ... X`; a texture X also feeds
// `uniform vec4 X_ST` (scale xy, offset zw). The engine supplies cw_Model, cw_View,
// cw_Projection, cw_ViewProj, cw_CameraPos, cw_Time, cw_ScreenParams (width, height, 1/w,
// 1/h), cw_LightDir, cw_LightColor, cw_Ambient, cw_Blobs[] and cw_BlobCount.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Properties.h"

namespace Engine {

// Engine numbering, also the integer values materials store.
enum class CompareFunction {
    Disabled = 0,
    Never,
    Less,
    Equal,
    LessEqual,
    Greater,
    NotEqual,
    GreaterEqual,
    Always
};
enum class StencilOp {
    Keep = 0,
    Zero,
    Replace,
    IncrementSaturate,
    DecrementSaturate,
    Invert,
    IncrementWrap,
    DecrementWrap
};
enum class BlendFactor {
    Zero = 0,
    One,
    DstColor,
    SrcColor,
    OneMinusDstColor,
    SrcAlpha,
    OneMinusSrcColor,
    DstAlpha,
    OneMinusDstAlpha,
    SrcAlphaSaturate,
    OneMinusSrcAlpha
};
enum class CullMode { Off = 0, Front, Back };

// A fixed number, or the number a material property holds (falling back to `value`).
struct StateValue {
    float value = 0.f;
    PropertyId property = -1;
    StateValue() = default;
    StateValue(float v) : value(v) {}
    StateValue(int v) : value(static_cast<float>(v)) {}
    template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
    StateValue(E e) : value(static_cast<float>(e)) {}
    static StateValue FromProperty(std::string_view name, float fallback) {
        StateValue s(fallback);
        s.property = PropertyToId(name);
        return s;
    }
};

struct RenderState {
    StateValue cull = CullMode::Back;
    StateValue zWrite = 1;
    StateValue zTest = CompareFunction::LessEqual;
    StateValue blendSrc = BlendFactor::One;
    StateValue blendDst = BlendFactor::Zero;
    StateValue colorMask = 15;  // RGBA bits 8,4,2,1; 0 writes no colour (stencil-only passes)
    StateValue stencilRef = 0;
    StateValue stencilReadMask = 255;
    StateValue stencilWriteMask = 255;
    StateValue stencilComp = CompareFunction::Disabled;  // Disabled: stencil test off
    StateValue stencilPass = StencilOp::Keep;
    StateValue stencilFail = StencilOp::Keep;
    StateValue stencilZFail = StencilOp::Keep;
};

struct ShaderPass {
    std::string name;
    std::string vertex;    // GLSL ES 3.00 body without #version
    std::string fragment;  // likewise
    RenderState state;
};

// Render queue order: lower first; from Transparent on, back to front.
namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

class ShaderProgram;

// A post-process shader tagged PostProcess = InPlace draws over the camera's own image and
// blends with it (a multiply, say) instead of reading a copy: the camera then draws straight
// into its output, with no image of its own and no copy pass.
inline constexpr const char* PostProcessTag = "PostProcess";
inline constexpr const char* PostProcessInPlace = "InPlace";

class Shader : public Object {
public:
    Shader(std::string name, std::vector<ShaderPass> passes,
           int renderQueue = RenderQueue::Geometry);
    ~Shader() override;

    const std::string& Name() const { return name_; }
    const std::vector<ShaderPass>& Passes() const { return passes_; }
    int RenderQueue() const { return queue_; }
    // Tags such as "RenderType" → "Opaque", used by replacement shaders.
    void SetTag(std::string key, std::string value) { tags_[std::move(key)] = std::move(value); }
    std::string Tag(const std::string& key) const;
    // Values used when neither the renderer's block nor the material sets a property.
    PropertySet& Defaults() { return defaults_; }
    const PropertySet& Defaults() const { return defaults_; }

    // Compiled variant of a pass for the sorted keyword list (nullptr on failure or no GL;
    // a failure is logged once per variant).
    ShaderProgram* Program(size_t pass, const std::vector<std::string>& keywords, bool instanced);
    // Forgets compiled programs (their GL objects are deleted while a context exists).
    void ReleasePrograms() { programs_.clear(); }

private:
    std::string name_;
    std::vector<ShaderPass> passes_;
    int queue_;
    std::map<std::string, std::string> tags_;
    PropertySet defaults_;
    std::unordered_map<std::string, std::unique_ptr<ShaderProgram>> programs_;
    unsigned glGeneration_ = 0;
};

// A linked GL program with its uniforms mapped to property ids.
class ShaderProgram {
public:
    struct Uniform {
        PropertyId property;
        int location;
        uint32_t type;  // GL type enum
        bool st;        // a texture's scale/offset (defaults to 1, 1, 0, 0)
    };
    ~ShaderProgram();
    uint32_t handle = 0;
    unsigned glGeneration = 0;
    bool failed = false;
    std::vector<Uniform> uniforms;  // material-driven
    // Engine uniforms (-1 when unused).
    int model = -1, view = -1, projection = -1, viewProj = -1, cameraPos = -1, time = -1,
        screen = -1, lightDir = -1, lightColor = -1, ambient = -1, blobs = -1, blobCount = -1,
        blobTiles = -1, blobGrid = -1;
    // The FrameUniforms::blobStamp whose blobs and tiles the program holds (uniforms persist
    // in a program: a pass's tiles go up once per program, not once per draw).
    mutable uint64_t blobStamp = 0;
};

// Compiles a program from bodies and #defines; returns false and the log on failure.
bool CompileProgram(const std::string& vertex, const std::string& fragment,
                    const std::string& defines, ShaderProgram& out, std::string& log);

}  // namespace Engine
