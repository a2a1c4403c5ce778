#include "engine/render/BuiltinShaders.h"

#include <array>
#include <memory>

#include "engine/render/EffectShaders.h"

namespace Engine {

namespace {
const char* LitVertex = R"(
uniform vec4 _MainTex_ST;
out vec3 v_normal; out vec3 v_world; out vec2 v_uv; out vec4 v_color;
void main() {
    mat4 m = cw_ObjectToWorld();
    vec4 w = m * vec4(a_position, 1.0);
    v_world = w.xyz;
    v_normal = mat3(m) * a_normal;
    v_uv = a_uv0 * _MainTex_ST.xy + _MainTex_ST.zw;
    v_color = a_color * cw_InstanceColor();
    gl_Position = cw_ViewProj * w;
}
)";

const char* LitCommon = R"(
uniform vec3 cw_LightDir; uniform vec4 cw_LightColor; uniform vec4 cw_Ambient;
uniform vec4 cw_Blobs[16]; uniform int cw_BlobCount;
uniform highp uvec4 cw_BlobTiles[128]; uniform vec4 cw_BlobGrid;
// The blobs that can reach this pixel: the camera pass lists them per screen tile
// (cw_BlobGrid: 1 / tile size, tiles per row; no tiles: every blob).
highp uint BlobMask() {
    highp uint all = (1u << uint(cw_BlobCount)) - 1u;
    if (cw_BlobGrid.x <= 0.0) return all;
    ivec2 t = ivec2(gl_FragCoord.xy * cw_BlobGrid.x);
    int idx = t.y * int(cw_BlobGrid.y) + t.x;
    highp uint word = cw_BlobTiles[idx >> 3][(idx >> 1) & 3];
    return (word >> uint((idx & 1) * 16)) & all;
}
// Soft round shadows under casters: strongest right below, fading with height and radius.
float BlobShadow(vec3 p) {
    float s = 0.0;
    highp uint mask = BlobMask();
    while (mask != 0u) {
        highp uint bit = mask & (~mask + 1u);
        mask ^= bit;
        // bit is a power of two: its log is exact up to the rounding.
        vec4 b = cw_Blobs[int(log2(float(bit)) + 0.5)];
        float h = b.y - p.y + 0.05;
        float r = b.w * 1.15 + h * 0.25;
        vec2 d = p.xz - b.xz;
        float dd = dot(d, d);
        // Outside the radius (or above the caster) the falloff is zero: most pixels lie
        // outside most shadows, so only those inside pay for the root and the reciprocal.
        if (h > 0.0 && dd < r * r) {
            // smoothstep(0.3 r, r, |d|), written out so the divide becomes one reciprocal.
            float t = clamp((sqrt(dd) - 0.3 * r) * (1.0 / (0.7 * r)), 0.0, 1.0);
            float k = 1.0 - t * t * (3.0 - 2.0 * t);
            s = max(s, k * clamp(1.0 - h * (1.0 / 3.0), 0.0, 1.0));
        }
    }
    return s;
}
vec3 Shade(vec3 albedo, vec3 n, vec3 world) {
    float ndl = max(dot(normalize(n), cw_LightDir), 0.0);
    float sh = BlobShadow(world) * cw_Ambient.w;
    return albedo * (cw_Ambient.rgb + cw_LightColor.rgb * ndl * (1.0 - sh)) * (1.0 - 0.5 * sh);
}
)";

const char* LitFragment = R"(
uniform sampler2D _MainTex; uniform vec4 _Color;
in vec3 v_normal; in vec3 v_world; in vec2 v_uv; in vec4 v_color;
out vec4 o_color;
void main() {
    vec4 albedo = texture(_MainTex, v_uv) * _Color;
#ifdef CW_VERTEX_COLOR
    albedo *= v_color;
#endif
    vec3 c = Shade(albedo.rgb, v_normal, v_world);
#ifdef CW_FOG
    float seen = texture(_FOWTex, gl_FragCoord.xy * cw_ScreenParams.zw).r;
    c *= mix(_FOWColor.rgb, vec3(1.0), seen);
#endif
    o_color = vec4(c, albedo.a);
}
)";

const char* UnlitVertex = R"(
uniform vec4 _MainTex_ST;
out vec2 v_uv; out vec4 v_color;
void main() {
    v_uv = a_uv0 * _MainTex_ST.xy + _MainTex_ST.zw;
    v_color = a_color * cw_InstanceColor();
    gl_Position = cw_ViewProj * (cw_ObjectToWorld() * vec4(a_position, 1.0));
}
)";
const char* UnlitFragment = R"(
uniform sampler2D _MainTex; uniform vec4 _Color;
in vec2 v_uv; in vec4 v_color;
out vec4 o_color;
void main() { o_color = texture(_MainTex, v_uv) * _Color; }
)";

const char* ConeFragment = R"(
uniform vec4 _Color;
in vec2 v_uv; in vec4 v_color;
out vec4 o_color;
void main() {
    float rim = 1.0 - smoothstep(0.75, 1.0, v_uv.y);
    o_color = vec4(_Color.rgb, _Color.a * rim);
}
)";

const char* SilhouetteFragment = R"(
uniform vec4 _SilhouetteColor;
in vec3 v_normal; in vec3 v_world; in vec2 v_uv; in vec4 v_color;
out vec4 o_color;
void main() { o_color = _SilhouetteColor; }
)";

const char* FullscreenVertex = R"(
out vec2 v_uv;
void main() { v_uv = a_uv0; gl_Position = vec4(a_position.xy, 0.0, 1.0); }
)";
// Full-screen passes read one texel per pixel when an image matches the output: fetching it
// gives the same value as filtering at the texel's centre, for less work per pixel.
const char* ReadPixel = R"(
vec4 ReadPixel(sampler2D t, vec2 uv) {
    ivec2 size = textureSize(t, 0);
    if (size == ivec2(cw_ScreenParams.xy)) return texelFetch(t, ivec2(gl_FragCoord.xy), 0);
    return texture(t, uv);
}
)";
const char* BlitBody = R"(
uniform sampler2D _MainTex;
in vec2 v_uv; out vec4 o_color;
void main() { o_color = ReadPixel(_MainTex, v_uv); }
)";
// Darkens the camera's image where it is drawn, without a copy of it: the blend multiplies
// what is there by this pass's colour (the mask is filtered up from its own size).
const char* FogOfWarBody = R"(
uniform sampler2D _FOWTex; uniform vec4 _FOWColor;
in vec2 v_uv; out vec4 o_color;
void main() {
    float seen = texture(_FOWTex, v_uv).r;
    o_color = vec4(mix(_FOWColor.rgb, vec3(1.0), seen), 1.0);
}
)";

const char* ParticleVertex = R"(
uniform vec4 _MainTex_ST;
out vec2 v_uv; out vec4 v_color;
void main() {
    // a_position: particle centre in world space; a_uv1: corner offset in view units.
    vec4 view = cw_View * vec4(a_position, 1.0);
    view.xy += a_uv1;
    v_uv = a_uv0 * _MainTex_ST.xy + _MainTex_ST.zw;
    v_color = a_color;
    gl_Position = cw_Projection * view;
}
)";
const char* ParticleFragment = R"(
uniform sampler2D _MainTex; uniform vec4 _TintColor;
in vec2 v_uv; in vec4 v_color; out vec4 o_color;
void main() {
    vec4 c = texture(_MainTex, v_uv) * v_color * _TintColor;
    o_color = vec4(c.rgb * c.a, c.a);
}
)";

const char* LineVertex = R"(
uniform vec4 _MainTex_ST;
out vec2 v_uv; out vec4 v_color;
void main() {
    // a_position: a point on the line; a_normal: its direction; a_uv1.x: signed half width.
    vec3 toCam = cw_CameraPos - a_position;
    vec3 side = cross(a_normal, toCam);
    float len = length(side);
    side = len > 1e-6 ? side / len : vec3(1.0, 0.0, 0.0);
    vec3 p = a_position + side * a_uv1.x;
    v_uv = a_uv0 * _MainTex_ST.xy + _MainTex_ST.zw;
    v_color = a_color;
    gl_Position = cw_ViewProj * vec4(p, 1.0);
}
)";
const char* LineFragment = R"(
uniform sampler2D _MainTex; uniform vec4 _Color;
in vec2 v_uv; in vec4 v_color; out vec4 o_color;
void main() { o_color = texture(_MainTex, v_uv) * v_color * _Color; }
)";

const char* UIVertex = R"(
out vec2 v_uv; out vec4 v_color;
void main() {
    v_uv = a_uv0;
    v_color = a_color;
    gl_Position = vec4(a_position.xy * cw_ScreenParams.zw * 2.0 - 1.0, a_position.z, 1.0);
}
)";
const char* UIFragment = R"(
uniform sampler2D _MainTex; uniform vec4 _Color;
in vec2 v_uv; in vec4 v_color; out vec4 o_color;
void main() {
    vec4 t = texture(_MainTex, v_uv);
#ifdef CW_ALPHA8
    t = vec4(1.0, 1.0, 1.0, t.r);
#endif
    vec4 c = t * v_color * _Color;
#ifdef CW_GREY
    float g = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
    c = vec4(g, g, g, c.a);
#endif
    o_color = c;
}
)";

const char* NormalsVertex = R"(
out vec3 v_normal;
void main() {
    mat4 m = cw_ObjectToWorld();
    v_normal = mat3(cw_View) * (mat3(m) * a_normal);
    gl_Position = cw_ViewProj * (m * vec4(a_position, 1.0));
}
)";
const char* NormalsFragment = R"(
in vec3 v_normal; out vec4 o_color;
void main() { o_color = vec4(normalize(v_normal) * 0.5 + 0.5, 1.0); }
)";

// Opaque by default; a material picks another blend, depth write or culling through
// "_SrcBlend", "_DstBlend" (BlendFactor numbers), "_ZWrite" (0/1) and "_Cull" (CullMode).
RenderState Configurable() {
    RenderState s;
    s.blendSrc = StateValue::FromProperty("_SrcBlend", static_cast<float>(BlendFactor::One));
    s.blendDst = StateValue::FromProperty("_DstBlend", static_cast<float>(BlendFactor::Zero));
    s.zWrite = StateValue::FromProperty("_ZWrite", 1);
    s.cull = StateValue::FromProperty("_Cull", static_cast<float>(CullMode::Back));
    return s;
}

RenderState Transparent(BlendFactor src, BlendFactor dst) {
    RenderState s;
    s.zWrite = 0;
    s.blendSrc = src;
    s.blendDst = dst;
    s.cull = CullMode::Off;
    return s;
}

std::unique_ptr<Shader> Make(BuiltinShader which) {
    std::string lit = std::string(LitCommon) + LitFragment;
    switch (which) {
        case BuiltinShader::Unlit: {
            auto s = std::make_unique<Shader>(
                "Unlit",
                std::vector<ShaderPass>{{"unlit", UnlitVertex, UnlitFragment, Configurable()}});
            s->SetTag("RenderType", "Opaque");
            return s;
        }
        case BuiltinShader::Lit: {
            auto s = std::make_unique<Shader>(
                "Lit", std::vector<ShaderPass>{{"lit", LitVertex, lit, Configurable()}});
            s->SetTag("RenderType", "Opaque");
            return s;
        }
        case BuiltinShader::VertexColor: {
            auto s = std::make_unique<Shader>(
                "VertexColor",
                std::vector<ShaderPass>{
                    {"lit", LitVertex, "#define CW_VERTEX_COLOR 1\n" + lit, Configurable()}});
            s->SetTag("RenderType", "Opaque");
            return s;
        }
        case BuiltinShader::FogGround: {
            std::string frag =
                "#define CW_FOG 1\nuniform sampler2D _FOWTex; uniform vec4 _FOWColor;\n" + lit;
            auto s = std::make_unique<Shader>(
                "FogGround", std::vector<ShaderPass>{{"lit", LitVertex, frag, Configurable()}});
            s->SetTag("RenderType", "Opaque");
            s->Defaults().SetColor("_FOWColor", Color(0.3f, 0.3f, 0.38f, 1.f));
            return s;
        }
        case BuiltinShader::FogOfWar: {
            RenderState st;
            st.zTest = CompareFunction::Always;
            st.zWrite = 0;
            st.cull = CullMode::Off;
            st.blendSrc = BlendFactor::DstColor;
            st.blendDst = BlendFactor::Zero;
            auto s = std::make_unique<Shader>(
                "FogOfWar", std::vector<ShaderPass>{{"fog", FullscreenVertex, FogOfWarBody, st}});
            s->SetTag(PostProcessTag, PostProcessInPlace);
            s->Defaults().SetColor("_FOWColor", Color(0.3f, 0.3f, 0.38f, 1.f));
            return s;
        }
        case BuiltinShader::VisionCone: {
            RenderState st = Transparent(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha);
            st.stencilRef = StateValue::FromProperty("_StencilRef", 1);
            st.stencilComp = StateValue::FromProperty(
                "_StencilComp", static_cast<float>(CompareFunction::NotEqual));
            st.stencilPass =
                StateValue::FromProperty("_StencilOp", static_cast<float>(StencilOp::Replace));
            auto s = std::make_unique<Shader>(
                "VisionCone", std::vector<ShaderPass>{{"cone", UnlitVertex, ConeFragment, st}},
                RenderQueue::Transparent);
            s->Defaults().SetColor("_Color", Color(1.f, 0.95f, 0.6f, 0.35f));
            return s;
        }
        case BuiltinShader::StencilMask: {
            RenderState st;
            st.colorMask = 0;
            st.zWrite = 0;
            st.cull = CullMode::Off;
            st.stencilRef = StateValue::FromProperty("_StencilRef", 1);
            st.stencilComp = CompareFunction::Always;
            st.stencilPass = StencilOp::Replace;
            return std::make_unique<Shader>(
                "StencilMask", std::vector<ShaderPass>{{"mask", UnlitVertex, UnlitFragment, st}},
                RenderQueue::Geometry - 100);
        }
        case BuiltinShader::StencilMasked: {
            std::vector<ShaderPass> passes;
            for (int i = 1; i <= 3; ++i) {
                RenderState st;
                st.stencilRef = StateValue::FromProperty("_StencilRef", 1);
                st.stencilComp =
                    StateValue::FromProperty("_CompareFunction" + std::to_string(i), 0);
                st.stencilPass = StateValue::FromProperty("_StencilOp" + std::to_string(i), 0);
                std::string frag = lit;
                if (i == 3) {
                    st.zTest = CompareFunction::Greater;
                    st.zWrite = 0;
                    st.blendSrc = BlendFactor::SrcAlpha;
                    st.blendDst = BlendFactor::OneMinusSrcAlpha;
                    frag = SilhouetteFragment;
                }
                passes.push_back({"pass" + std::to_string(i), LitVertex, frag, st});
            }
            auto s = std::make_unique<Shader>("StencilMasked", std::move(passes));
            s->SetTag("RenderType", "Opaque");
            s->Defaults().SetColor("_SilhouetteColor", Color(1.f, 0.3f, 0.3f, 0.6f));
            return s;
        }
        case BuiltinShader::Particles: {
            auto s = std::make_unique<Shader>(
                "Particles",
                std::vector<ShaderPass>{{"add", ParticleVertex, ParticleFragment,
                                         Transparent(BlendFactor::One, BlendFactor::One)}},
                RenderQueue::Transparent);
            s->Defaults().SetColor("_TintColor", Color::White());
            return s;
        }
        case BuiltinShader::Line:
            return std::make_unique<Shader>(
                "Line",
                std::vector<ShaderPass>{
                    {"line", LineVertex, LineFragment,
                     Transparent(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha)}},
                RenderQueue::Transparent);
        case BuiltinShader::UI: {
            RenderState st = Transparent(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha);
            st.zTest = CompareFunction::Always;
            return std::make_unique<Shader>(
                "UI", std::vector<ShaderPass>{{"ui", UIVertex, UIFragment, st}},
                RenderQueue::Overlay);
        }
        case BuiltinShader::Blit: {
            RenderState st;
            st.zTest = CompareFunction::Always;
            st.zWrite = 0;
            st.cull = CullMode::Off;
            return std::make_unique<Shader>(
                "Blit", std::vector<ShaderPass>{
                            {"copy", FullscreenVertex, std::string(ReadPixel) + BlitBody, st}});
        }
        case BuiltinShader::Normals: {
            auto s = std::make_unique<Shader>(
                "Normals",
                std::vector<ShaderPass>{{"normals", NormalsVertex, NormalsFragment, {}}});
            s->SetTag("RenderType", "Opaque");
            return s;
        }
        case BuiltinShader::UIDepth: {
            RenderState st = Transparent(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha);
            st.zTest = CompareFunction::LessEqual;
            st.zWrite = 0;
            st.cull = CullMode::Off;
            return std::make_unique<Shader>(
                "UIDepth", std::vector<ShaderPass>{{"ui", UIVertex, UIFragment, st}},
                RenderQueue::Transparent);
        }
        case BuiltinShader::Count:
            break;
    }
    return nullptr;
}

std::array<std::unique_ptr<Shader>, static_cast<size_t>(BuiltinShader::Count)>& Table() {
    static std::array<std::unique_ptr<Shader>, static_cast<size_t>(BuiltinShader::Count)> t;
    return t;
}

const char* const Names[] = {"Unlit",      "Lit",         "VertexColor",   "FogGround", "FogOfWar",
                             "VisionCone", "StencilMask", "StencilMasked", "Particles", "Line",
                             "UI",         "Blit",        "Normals",       "UIDepth"};
}  // namespace

Shader& BuiltinShaders::Get(BuiltinShader which) {
    auto& slot = Table()[static_cast<size_t>(which)];
    if (!slot) slot = Make(which);
    return *slot;
}

Shader* BuiltinShaders::Find(std::string_view name) {
    for (size_t i = 0; i < static_cast<size_t>(BuiltinShader::Count); ++i)
        if (name == Names[i]) return &Get(static_cast<BuiltinShader>(i));
    return EffectShaders::Find(name);
}

void BuiltinShaders::ReleaseGpu() {
    // Materials hold Refs to these shaders: keep the objects, rebuild only their programs.
    for (size_t i = 0; i < static_cast<size_t>(BuiltinShader::Count); ++i) {
        auto& slot = Table()[i];
        if (slot) slot->ReleasePrograms();
    }
    EffectShaders::ReleaseGpu();
}

}  // namespace Engine
