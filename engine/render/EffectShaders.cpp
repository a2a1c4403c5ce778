/*
 * Holds the GLSL of three material effects and turns it into Shader objects on demand. Find looks
 * in a table that lives as long as the process and calls Make on a miss, so repeated lookups give
 * the same pointer. Make puts SimpleLight in front of the fragment sources that call Light, since
 * they do not define it themselves. ReleaseGpu drops the compiled programs but keeps the Shader
 * objects, so pointers handed out by Find stay valid.
 */
#include "engine/render/EffectShaders.h"

#include <map>
#include <memory>
#include <string>

namespace Engine {

namespace {
// cw_LightDir has to be unit length and point towards the light: a normal along it gets the full
// light colour, one facing away only the ambient. The normal is normalized here because
// interpolation across a triangle shortens it.
const char* SimpleLight = R"(
uniform vec3 cw_LightDir; uniform vec4 cw_LightColor; uniform vec4 cw_Ambient;
vec3 Light(vec3 albedo, vec3 n) {
    float ndl = max(dot(normalize(n), cw_LightDir), 0.0);
    return albedo * (cw_Ambient.rgb + cw_LightColor.rgb * ndl);
}
)";

// The 0.001 added in BakedPose keeps a v computed as row / height from falling into the row below
// through rounding, and the clamp maps v = 1 to the last row. An ordinary model matrix has 1 in
// m[3][3], so 2 or more marks packed values. The tint is four 6-bit numbers in p: 63 * 262144 + 63
// = 16515135 unpacks to (1, 0, 0, 1), red at full strength. The bottom row must go back to 0, 0,
// 0, 1 before m transforms the pose, or w would be wrong.
const char* BakedVertex = R"(
uniform sampler2D _AnimTex; uniform float _Magnitude;
uniform float _OffsetY1; uniform float _OffsetY2; uniform float _OffsetYLerp;
uniform vec4 _Color; uniform float _ColorStrength; uniform vec4 _MainTex_ST;
out vec3 v_world; out vec2 v_uv; out vec4 v_tint;
vec3 BakedPose(int column, float v, ivec2 size) {
    int row = clamp(int(floor(v * float(size.y) + 0.001)), 0, size.y - 1);
    return (texelFetch(_AnimTex, ivec2(column, row), 0).rgb - 0.5) * _Magnitude;
}
void main() {
    mat4 m = cw_ObjectToWorld();
    float y1 = _OffsetY1, y2 = _OffsetY2, k = _OffsetYLerp;
    vec4 tint = vec4(_Color.rgb, _ColorStrength);
    // Per-copy values packed in the bottom row by the baked renderer (corner >= 2).
    if (m[3][3] >= 2.0) {
        y1 = m[0][3]; y2 = m[1][3]; k = m[2][3];
        float p = floor(m[3][3] - 2.0 + 0.5);
        tint = vec4(floor(p / 262144.0), mod(floor(p / 4096.0), 64.0),
                    mod(floor(p / 64.0), 64.0), mod(p, 64.0)) / 63.0;
        m[0][3] = 0.0; m[1][3] = 0.0; m[2][3] = 0.0; m[3][3] = 1.0;
    }
    ivec2 size = textureSize(_AnimTex, 0);
    int column = clamp(int(a_uv1.x * float(size.x) + 0.5), 0, size.x - 1);
    vec3 pose = mix(BakedPose(column, y1, size), BakedPose(column, y2, size), k);
    vec4 w = m * vec4(pose, 1.0);
    v_world = w.xyz;
    v_uv = a_uv0 * _MainTex_ST.xy + _MainTex_ST.zw;
    v_tint = tint;
    gl_Position = cw_ViewProj * w;
}
)";
// v_tint.a is the strength of the tint, not opacity: 0 keeps the texture colour and 1 replaces it.
// Output alpha comes from the albedo alone.
const char* BakedFragment = R"(
uniform sampler2D _MainTex; uniform vec4 _BaseColor;
in vec3 v_world; in vec2 v_uv; in vec4 v_tint;
out vec4 o_color;
void main() {
    // The baked pose moves every vertex: face normals from the surface itself.
    vec3 n = normalize(cross(dFdx(v_world), dFdy(v_world)));
    vec4 albedo = texture(_MainTex, v_uv) * _BaseColor;
    vec3 c = mix(albedo.rgb, v_tint.rgb, v_tint.a);
    o_color = vec4(Light(c, n), albedo.a);
}
)";

// Normals go through the model matrix itself, which keeps them perpendicular under rotation and
// uniform scale.
const char* LitVertex = R"(
out vec3 v_normal; out vec3 v_local;
void main() {
    mat4 m = cw_ObjectToWorld();
    v_normal = mat3(m) * a_normal;
    v_local = a_position;
    gl_Position = cw_ViewProj * (m * vec4(a_position, 1.0));
}
)";
const char* LitFragment = R"(
uniform vec4 _Color;
in vec3 v_normal; in vec3 v_local; out vec4 o_color;
void main() { o_color = vec4(Light(_Color.rgb, v_normal), _Color.a); }
)";
// The push happens after the model transform and along a normalized normal, so the rim has the
// same world thickness whatever the object's scale.
const char* HullVertex = R"(
uniform float _Outline;
void main() {
    mat4 m = cw_ObjectToWorld();
    vec4 w = m * vec4(a_position, 1.0);
    w.xyz += normalize(mat3(m) * a_normal) * _Outline;
    gl_Position = cw_ViewProj * w;
}
)";
const char* HullFragment = R"(
uniform vec4 _OutlineColor; out vec4 o_color;
void main() { o_color = _OutlineColor; }
)";

// Only the translation is taken out of rel, so v_fill keeps the object's scale and is measured
// along world axes. A point at rel (0.5, 0.1, 0) with _WobbleX 0.2 gets 0.1 + 0.1 = 0.2 and is cut
// away once _FillAmount is lower than that.
const char* LiquidVertex = R"(
uniform float _WobbleX; uniform float _WobbleZ;
out vec3 v_normal; out float v_fill;
void main() {
    mat4 m = cw_ObjectToWorld();
    vec4 w = m * vec4(a_position, 1.0);
    // Height above the centre on a surface tilted by the wobble (world axes, like the slosh).
    vec3 rel = w.xyz - m[3].xyz;
    v_fill = rel.y + rel.x * _WobbleX + rel.z * _WobbleZ;
    v_normal = mat3(m) * a_normal;
    gl_Position = cw_ViewProj * w;
}
)";
// Cutting the top off exposes the inside of the far wall. Those back faces are painted in one
// unlit colour, so they read as a flat liquid surface.
const char* LiquidFragment = R"(
uniform vec4 _Color; uniform vec4 _TopColor; uniform float _FillAmount;
in vec3 v_normal; in float v_fill; out vec4 o_color;
void main() {
    if (v_fill > _FillAmount) discard;
    if (gl_FrontFacing) o_color = vec4(Light(_Color.rgb, v_normal), _Color.a);
    else o_color = _TopColor;
}
)";

std::unique_ptr<Shader> Make(std::string_view name) {
    std::string light = SimpleLight;
    if (name == "BakedVertex") {
        auto s = std::make_unique<Shader>(
            "BakedVertex",
            std::vector<ShaderPass>{{"baked", BakedVertex, light + BakedFragment, {}}});
        s->SetTag("RenderType", "BakedVertex");
        s->Defaults().SetColor("_BaseColor", Color::White());
        s->Defaults().SetFloat("_Magnitude", 1.f);
        return s;
    }
    if (name == "Outline") {
        RenderState hull;
        // With front faces culled only the far side of the hull is drawn, so the model hides it
        // except for the rim that sticks out.
        hull.cull = CullMode::Front;
        auto s = std::make_unique<Shader>(
            "Outline", std::vector<ShaderPass>{{"lit", LitVertex, light + LitFragment, {}},
                                               {"outline", HullVertex, HullFragment, hull}});
        s->SetTag("RenderType", "Opaque");
        s->Defaults().SetFloat("_Outline", 0.01f);
        s->Defaults().SetColor("_OutlineColor", Color(1.f, 0.85f, 0.1f, 1.f));
        return s;
    }
    if (name == "LiquidWobble") {
        RenderState st;
        // The liquid's surface is made of back faces, so culling them would leave a hole at the
        // cut.
        st.cull = CullMode::Off;
        auto s = std::make_unique<Shader>(
            "LiquidWobble",
            std::vector<ShaderPass>{{"liquid", LiquidVertex, light + LiquidFragment, st}});
        s->SetTag("RenderType", "Opaque");
        // Zero puts the cut at the object's origin, so a centred container starts half full.
        s->Defaults().SetFloat("_FillAmount", 0.f);
        s->Defaults().SetColor("_TopColor", Color(0.6f, 0.9f, 1.f, 1.f));
        return s;
    }
    return nullptr;
}

// std::less<> lets Find search with a string_view without building a string. The unique_ptr keeps
// each Shader at a fixed address while the map grows.
std::map<std::string, std::unique_ptr<Shader>, std::less<>>& Table() {
    static std::map<std::string, std::unique_ptr<Shader>, std::less<>> t;
    return t;
}
}  // namespace

Shader* EffectShaders::Find(std::string_view name) {
    auto& t = Table();
    if (auto it = t.find(name); it != t.end()) return it->second.get();
    auto s = Make(name);
    // Unknown names are not stored, so each lookup of one runs Make again.
    if (!s) return nullptr;
    Shader* raw = s.get();
    t.emplace(std::string(name), std::move(s));
    return raw;
}

void EffectShaders::ReleaseGpu() {
    for (auto& [name, s] : Table()) s->ReleasePrograms();
}

}  // namespace Engine
