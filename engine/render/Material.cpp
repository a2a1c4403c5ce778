/*
 * Resolves what a shader is fed: each getter looks among the material's own values first and then
 * among the shader's defaults, and gives the caller's fallback when neither has a value of the
 * right kind. Setters write only to the material's own set, so shader defaults stay untouched.
 * Keywords are kept as a sorted list without duplicates.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace Engine {

Material::Material(Shader* shader, std::string name) : name_(std::move(name)), shader_(shader) {}

// The copy shares the shader but owns its values and keywords, so later edits on either side do
// not reach the other. Object is default-constructed rather than copied.
Material::Material(const Material& other)
    : Object(),
      name_(other.name_ + " (Instance)"),
      shader_(other.shader_),
      queue_(other.queue_),
      props_(other.props_),
      keywords_(other.keywords_) {}

Material::~Material() = default;

int Material::RenderQueue() const {
    // Any negative queue defers to the shader, and without a shader the geometry queue is used.
    if (queue_ >= 0) return queue_;
    auto* s = shader_.Get();
    return s ? s->RenderQueue() : RenderQueue::Geometry;
}

void Material::SetTextureScale(std::string_view n, const Vector2& s) {
    std::string key = std::string(n) + "_ST";
    // Scale sits in x and y, offset in z and w, so the half not being set is read back first.
    // After an offset of (0.5, 0), a scale of (2, 2) stores (2, 2, 0.5, 0).
    Vector4 st = props_.GetVector(key, Vector4(1, 1, 0, 0));
    props_.SetVector(key, Vector4(s.x, s.y, st.z, st.w));
}

void Material::SetTextureOffset(std::string_view n, const Vector2& o) {
    std::string key = std::string(n) + "_ST";
    Vector4 st = props_.GetVector(key, Vector4(1, 1, 0, 0));
    props_.SetVector(key, Vector4(st.x, st.y, o.x, o.y));
}

namespace {
const PropertyValue* Lookup(const PropertySet& own, const Shader* s, std::string_view n) {
    PropertyId id = PropertyToId(n);
    // An own value hides the default even if its kind is wrong for the getter, which then returns
    // its fallback.
    if (auto* v = own.Find(id)) return v;
    return s ? s->Defaults().Find(id) : nullptr;
}
}  // namespace

float Material::GetFloat(std::string_view n, float fallback) const {
    auto* v = Lookup(props_, shader_.Get(), n);
    return v && v->kind != PropertyValue::Kind::Texture ? v->vector.x : fallback;
}
int Material::GetInt(std::string_view n, int fallback) const {
    auto* v = Lookup(props_, shader_.Get(), n);
    // Numbers are held as floats, so the cast cuts toward zero: 2.9 reads as 2.
    return v && v->kind != PropertyValue::Kind::Texture ? static_cast<int>(v->vector.x) : fallback;
}
Color Material::GetColor(std::string_view n, const Color& fallback) const {
    auto* v = Lookup(props_, shader_.Get(), n);
    if (!v || v->kind == PropertyValue::Kind::Texture) return fallback;
    return {v->vector.x, v->vector.y, v->vector.z, v->vector.w};
}
Vector4 Material::GetVector(std::string_view n, const Vector4& fallback) const {
    auto* v = Lookup(props_, shader_.Get(), n);
    return v && v->kind != PropertyValue::Kind::Texture ? v->vector : fallback;
}
Texture* Material::GetTexture(std::string_view n) const {
    auto* v = Lookup(props_, shader_.Get(), n);
    return v && v->kind == PropertyValue::Kind::Texture ? v->texture.Get() : nullptr;
}
bool Material::HasProperty(std::string_view n) const {
    return Lookup(props_, shader_.Get(), n) != nullptr;
}

void Material::EnableKeyword(const std::string& k) {
    auto it = std::lower_bound(keywords_.begin(), keywords_.end(), k);
    // Inserting at the lower bound keeps the order that the binary searches here depend on, and
    // enabling a keyword twice adds it once.
    if (it == keywords_.end() || *it != k) keywords_.insert(it, k);
}
void Material::DisableKeyword(const std::string& k) {
    auto it = std::lower_bound(keywords_.begin(), keywords_.end(), k);
    if (it != keywords_.end() && *it == k) keywords_.erase(it);
}
bool Material::IsKeywordEnabled(const std::string& k) const {
    return std::binary_search(keywords_.begin(), keywords_.end(), k);
}

}  // namespace Engine
