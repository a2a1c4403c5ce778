// Graphic: anything a canvas draws. A graphic builds quads in its rectangle's local space
// when it is dirty (dirty flag pattern); the canvas moves them into canvas space and
// batches them. Image draws a sprite (simple, nine-sliced or filled), RawImage a whole
// texture or render texture.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"

namespace Engine::UI {

class Canvas;

struct UIQuad {
    Vector2 pos[4];  // lower-left, upper-left, upper-right, lower-right
    Vector2 uv[4];
    Color color;
    TextureId texture = kWhiteTexture;
    UIShader shader = UIShader::Default;
};

class Graphic : public Component {
public:
    Color GetColor() const { return color_; }
    void SetColor(Color c);
    void SetAlpha(float a);
    // Multiplied into the colour (selectable state tints) without touching it.
    Color Tint() const { return tint_; }
    void SetTint(Color c);
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v) { raycastTarget_ = v; }
    const UIMaterial* Material() const { return material_; }
    void SetMaterial(const UIMaterial* m);

    RectTransform& Rect() const;
    Canvas* GetCanvas() const;

    // Forces the quads to be rebuilt before the next draw.
    void SetAllDirty() { ++version_; }
    uint64_t Version() const { return version_; }
    // Rebuilds the local quads if anything changed since the last call.
    const std::vector<UIQuad>& LocalQuads();

    // Layout input: the size this graphic would like (0 when it has no opinion).
    virtual Vector2 PreferredSize() { return {0.f, 0.f}; }

    // Authored: color, raycastTarget (sprites and materials are given by code).
    void Fields(FieldVisitor& f) override;

protected:
    void Awake() override;
    virtual void Populate(std::vector<UIQuad>& out, const RectTransform& rt) = 0;
    // Adds an axis-aligned quad.
    void AddQuad(std::vector<UIQuad>& out, Engine::Rect r, Engine::Rect uv, Color c, TextureId tex,
                 UIShader shader = UIShader::Default) const;
    Color FinalColor() const;
    UIShader ShaderFor(UIShader base) const;

    Color color_ = Color::White();
    Color tint_ = Color::White();
    bool raycastTarget_ = true;
    const UIMaterial* material_ = nullptr;
    uint64_t version_ = 1;

private:
    friend class Canvas;
    mutable Ref<RectTransform> rect_;
    std::vector<UIQuad> quads_;
    uint64_t builtVersion_ = 0;
    uint64_t builtRect_ = UINT64_MAX;
    uint64_t quadsSerial_ = 0;  // bumped on every rebuild of quads_
    // Canvas-space vertices, kept while placement, alpha and clip stay the same.
    std::vector<UIVertex> canvasVerts_;
    std::vector<std::pair<TextureId, UIShader>> canvasTex_;  // per quad
    Matrix4 cachedMatrix_{0.f};
    float cachedAlpha_ = -1.f;
    Engine::Rect cachedClip_{};
    bool cachedHasClip_ = false;
    uint64_t cachedSerial_ = 0;
};

class SpriteSheetAsset;

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    const Sprite* GetSprite() const { return sprite_; }
    void SetSprite(const Sprite* s);
    // A frame of a sprite sheet (an authored sheet animates through its frames).
    SpriteSheetAsset* SpriteSheet() const { return sheet_; }
    void SetSpriteSheet(SpriteSheetAsset* sheet, int frame = 0);
    int SpriteFrame() const { return frame_; }
    void SetSpriteFrame(int frame);
    ImageType Type() const { return type_; }
    void SetType(ImageType t);
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m);
    // 0: left/bottom/top (radial: from the top, clockwise); 1: right/top.
    void SetFillOrigin(int origin);
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float v);  // clamped to [0, 1]
    void SetPreserveAspect(bool v);
    // Size of the rectangle = the sprite's pixel size.
    void SetNativeSize();
    Vector2 PreferredSize() override;
    // Authored: imageType, fillMethod, fillOrigin, fillAmount, preserveAspect, spriteSheet
    // (an asset id) and spriteFrame.
    void Fields(FieldVisitor& f) override;

protected:
    void Populate(std::vector<UIQuad>& out, const RectTransform& rt) override;

private:
    void Sliced(std::vector<UIQuad>& out, Engine::Rect r) const;
    void Filled(std::vector<UIQuad>& out, Engine::Rect r) const;
    const Sprite* sprite_ = nullptr;
    SpriteSheetAsset* sheet_ = nullptr;
    int frame_ = 0;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    float fillAmount_ = 1.f;
    bool preserveAspect_ = false;
};

class RawImage : public Graphic {
public:
    TextureId Texture() const { return texture_; }
    void SetTexture(TextureId t, Vector2 pixelSize = {0.f, 0.f});
    void SetUVRect(Engine::Rect uv);
    Vector2 PreferredSize() override { return textureSize_; }
    // Authored: uvRect (the texture is given by code).
    void Fields(FieldVisitor& f) override;

protected:
    void Populate(std::vector<UIQuad>& out, const RectTransform& rt) override;

private:
    TextureId texture_ = kWhiteTexture;
    Vector2 textureSize_{0.f};
    Engine::Rect uvRect_{0.f, 0.f, 1.f, 1.f};
};

}  // namespace Engine::UI
