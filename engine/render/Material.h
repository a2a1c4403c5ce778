// Materials: a shader plus named property values and enabled keywords. Render state
// (blend, depth, stencil) is read from the properties the shader's passes name, so changing
// "_StencilOp1" on a shared material changes every object that uses it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Properties.h"
#include "engine/render/Shader.h"

namespace Engine {

class Material : public Object {
public:
    explicit Material(Shader* shader, std::string name = "material");
    // A copy with its own values (the per-object instance a renderer makes).
    Material(const Material& other);
    ~Material() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    Shader* GetShader() const { return shader_.Get(); }
    void SetShader(Shader* s) { shader_.Reset(s); }
    // Own value, else the shader's default; -1 means the shader decides.
    int RenderQueue() const;
    void SetRenderQueue(int q) { queue_ = q; }

    PropertySet& Properties() { return props_; }
    const PropertySet& Properties() const { return props_; }
    void SetFloat(std::string_view n, float v) { props_.SetFloat(n, v); }
    void SetInt(std::string_view n, int v) { props_.SetInt(n, v); }
    void SetVector(std::string_view n, const Vector4& v) { props_.SetVector(n, v); }
    void SetColor(std::string_view n, const Color& c) { props_.SetColor(n, c); }
    void SetTexture(std::string_view n, Texture* t) { props_.SetTexture(n, t); }
    // "_MainTex_ST"-style scale and offset of texture `n`.
    void SetTextureScale(std::string_view n, const Vector2& s);
    void SetTextureOffset(std::string_view n, const Vector2& o);
    // Material value, else the shader default, else `fallback`.
    float GetFloat(std::string_view n, float fallback = 0.f) const;
    int GetInt(std::string_view n, int fallback = 0) const;
    Color GetColor(std::string_view n, const Color& fallback = Color::White()) const;
    Vector4 GetVector(std::string_view n, const Vector4& fallback = Vector4(0.f)) const;
    Texture* GetTexture(std::string_view n) const;
    bool HasProperty(std::string_view n) const;

    void EnableKeyword(const std::string& k);
    void DisableKeyword(const std::string& k);
    bool IsKeywordEnabled(const std::string& k) const;
    const std::vector<std::string>& Keywords() const { return keywords_; }  // sorted

private:
    std::string name_;
    Ref<Shader> shader_;
    int queue_ = -1;
    PropertySet props_;
    std::vector<std::string> keywords_;
};

}  // namespace Engine
