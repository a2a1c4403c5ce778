/*
 * Turns UI graphics into lists of coloured, textured quads in the local space of their rectangle.
 * A setter that alters the picture compares first and raises version_ on a real change. LocalQuads
 * checks that counter and the rectangle's revision against the last build and, when either
 * differs, clears quads_ and has the subclass's Populate refill it. Populate works out positions
 * and texture coordinates, while FinalColor and ShaderFor fold in the tint and material.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/SpriteSheetAsset.h"

namespace Engine::UI {

void Graphic::Awake() {
    rect_.Reset(&RectOf(Owner()));
}

// When the cached reference yields null, looks the transform up again and stores it. rect_ is
// mutable so that this works from const callers.
RectTransform& Graphic::Rect() const {
    if (RectTransform* r = rect_.Get()) return *r;
    RectTransform& r = RectOf(Owner());
    rect_.Reset(&r);
    return r;
}

Canvas* Graphic::GetCanvas() const {
    return Owner().GetComponentInParent<Canvas>();
}

void Graphic::SetColor(Color c) {
    if (c == color_) return;
    color_ = c;
    ++version_;
}

// Goes through SetColor, so setting the same alpha every frame, as InputField does with its hidden
// caret, causes no rebuild.
void Graphic::SetAlpha(float a) {
    Color c = color_;
    c.a = a;
    SetColor(c);
}

void Graphic::SetTint(Color c) {
    if (c == tint_) return;
    tint_ = c;
    ++version_;
}

// The pointer is what gets compared, and it is not owned. A colour edited inside the same material
// does not raise version_; SetAllDirty does that.
void Graphic::SetMaterial(const UIMaterial* m) {
    if (m == material_) return;
    material_ = m;
    ++version_;
}

// Multiplies per channel: a colour alpha of 0.5 with a tint alpha of 0.5 and no material gives
// 0.25.
Color Graphic::FinalColor() const {
    Color m = material_ ? material_->color : Color::White();
    return {color_.r * tint_.r * m.r, color_.g * tint_.g * m.g, color_.b * tint_.b * m.b,
            color_.a * tint_.a * m.a};
}

// Either greyscale shader on the material selects the greyscale partner of base, so one material
// greys both images and text. Other material shaders leave base unchanged.
UIShader Graphic::ShaderFor(UIShader base) const {
    bool grey = material_ && (material_->shader == UIShader::Grayscale ||
                              material_->shader == UIShader::TextGrayscale);
    if (!grey) return base;
    return base == UIShader::Text ? UIShader::TextGrayscale : UIShader::Grayscale;
}

// The first call builds because version_ starts at 1 and builtVersion_ at 0. The returned
// reference is to quads_, which the next rebuild overwrites.
const std::vector<UIQuad>& Graphic::LocalQuads() {
    const RectTransform& rt = Rect();
    if (builtVersion_ != version_ || builtRect_ != rt.Revision()) {
        quads_.clear();
        Populate(quads_, rt);
        ++quadsSerial_;
        // Read after Populate, because Populate may raise version_ itself: a Label does so when
        // its sprite set changed. A value saved beforehand would cause a second, needless rebuild.
        builtVersion_ = version_;
        builtRect_ = rt.Revision();
    }
    return quads_;
}

void Graphic::AddQuad(std::vector<UIQuad>& out, Engine::Rect r, Engine::Rect uv, Color c,
                      TextureId tex, UIShader shader) const {
    UIQuad q;
    q.pos[0] = {r.x, r.y};
    q.pos[1] = {r.x, r.y + r.height};
    q.pos[2] = {r.x + r.width, r.y + r.height};
    q.pos[3] = {r.x + r.width, r.y};
    // Follows the corner order of pos. A negative uv height is allowed and flips the picture
    // vertically, which Label uses for glyphs.
    q.uv[0] = {uv.x, uv.y};
    q.uv[1] = {uv.x, uv.y + uv.height};
    q.uv[2] = {uv.x + uv.width, uv.y + uv.height};
    q.uv[3] = {uv.x + uv.width, uv.y};
    q.color = c;
    q.texture = tex;
    q.shader = ShaderFor(shader);
    out.push_back(q);
}

// ---- Image

void Image::SetSprite(const Sprite* s) {
    if (s == sprite_) return;
    sprite_ = s;
    ++version_;
}
// The frame is resolved to a sprite right here, and the version rises only if that sprite differs
// from the current one. A null sheet clears the sprite.
void Image::SetSpriteSheet(SpriteSheetAsset* sheet, int frame) {
    sheet_ = sheet;
    frame_ = frame;
    SetSprite(sheet ? sheet->Frame(frame) : nullptr);
}
void Image::SetSpriteFrame(int frame) {
    frame_ = frame;
    if (sheet_) SetSprite(sheet_->Frame(frame));
}
void Image::SetType(ImageType t) {
    if (type_ == t) return;
    type_ = t;
    ++version_;
}
void Image::SetFillMethod(FillMethod m) {
    if (fillMethod_ == m) return;
    fillMethod_ = m;
    ++version_;
}
void Image::SetFillOrigin(int origin) {
    if (fillOrigin_ == origin) return;
    fillOrigin_ = origin;
    ++version_;
}
void Image::SetFillAmount(float v) {
    // Clamped before the comparison, so passing 1.5 to a full image counts as no change.
    v = Clamp01(v);
    if (v == fillAmount_) return;
    fillAmount_ = v;
    ++version_;
}
void Image::SetPreserveAspect(bool v) {
    if (preserveAspect_ == v) return;
    preserveAspect_ = v;
    ++version_;
}

Vector2 Image::PreferredSize() {
    return sprite_ ? sprite_->size : Vector2(0.f);
}

void Image::SetNativeSize() {
    if (!sprite_) return;
    RectTransform& rt = Rect();
    rt.SetSizeWithCurrentAnchors(Axis::Horizontal, sprite_->size.x);
    rt.SetSizeWithCurrentAnchors(Axis::Vertical, sprite_->size.y);
}

void Image::Populate(std::vector<UIQuad>& out, const RectTransform& rt) {
    Engine::Rect r = rt.GetRect();
    // Shrinks the rectangle to the sprite's proportions and centres it. A square sprite in a 200 x
    // 100 rectangle has aspect 1 against 2, so the width becomes 100 and x moves right by 50. The
    // size checks keep the divisions away from zero.
    if (preserveAspect_ && sprite_ && sprite_->size.x > 0 && sprite_->size.y > 0) {
        float aspect = sprite_->size.x / sprite_->size.y;
        if (r.width / std::max(r.height, 1e-6f) > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    // A sliced image without a sprite or borders falls through to the plain quad.
    if (type_ == ImageType::Sliced && sprite_ && sprite_->border != Vector4(0.f))
        Sliced(out, r);
    else if (type_ == ImageType::Filled)
        Filled(out, r);
    else
        AddQuad(out, r, sprite_ ? sprite_->uv : Engine::Rect{0, 0, 1, 1}, FinalColor(),
                sprite_ ? sprite_->texture : kWhiteTexture);
}

// Needs a sprite; Populate checks that before calling.
void Image::Sliced(std::vector<UIQuad>& out, Engine::Rect r) const {
    const Sprite& s = *sprite_;
    // Borders in rect units (1 sprite pixel = 1 unit), shrunk when the rect is too small.
    float l = s.border.x, b = s.border.y, rr = s.border.z, t = s.border.w;
    // With borders of 20 + 20 in a width of 30, kx is 0.75: each border takes 15 and the middle
    // column vanishes.
    float kx = l + rr > r.width ? r.width / (l + rr) : 1.f;
    float ky = b + t > r.height ? r.height / (b + t) : 1.f;
    float xs[4] = {r.x, r.x + l * kx, r.x + r.width - rr * kx, r.x + r.width};
    float ys[4] = {r.y, r.y + b * ky, r.y + r.height - t * ky, r.y + r.height};
    // The texture cuts use the unshrunk borders, so a squeezed corner still shows its whole
    // artwork.
    float us[4] = {s.uv.x, s.uv.x + s.uv.width * l / s.size.x,
                   s.uv.x + s.uv.width * (1.f - rr / s.size.x), s.uv.x + s.uv.width};
    float vs[4] = {s.uv.y, s.uv.y + s.uv.height * b / s.size.y,
                   s.uv.y + s.uv.height * (1.f - t / s.size.y), s.uv.y + s.uv.height};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            // Drops cells without area, such as the middle of a squeezed image or the side of a
            // zero border.
            if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
            AddQuad(out, {xs[x], ys[y], xs[x + 1] - xs[x], ys[y + 1] - ys[y]},
                    {us[x], vs[y], us[x + 1] - us[x], vs[y + 1] - vs[y]}, FinalColor(), s.texture);
        }
}

void Image::Filled(std::vector<UIQuad>& out, Engine::Rect r) const {
    if (fillAmount_ <= 0.f) return;
    Engine::Rect uv = sprite_ ? sprite_->uv : Engine::Rect{0, 0, 1, 1};
    TextureId tex = sprite_ ? sprite_->texture : kWhiteTexture;
    float f = fillAmount_;
    // Rectangle and uv are cut by the same fraction, so the picture is cropped and not squashed.
    // At 0.25 with origin 1, a 100 wide image keeps its right 25 units, starting at x + 75.
    if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
        bool h = fillMethod_ == FillMethod::Horizontal;
        Engine::Rect pr = r, pu = uv;
        if (h) {
            pr.width *= f;
            pu.width *= f;
            if (fillOrigin_ == 1) {
                pr.x = r.x + r.width - pr.width;
                pu.x = uv.x + uv.width - pu.width;
            }
        } else {
            pr.height *= f;
            pu.height *= f;
            if (fillOrigin_ == 1) {
                pr.y = r.y + r.height - pr.height;
                pu.y = uv.y + uv.height - pu.height;
            }
        }
        AddQuad(out, pr, pu, FinalColor(), tex);
        return;
    }
    // Radial: a fan from the centre, clockwise from the top, each step a degenerate quad.
    Vector2 c = r.Center();
    // Finds where a ray from the centre leaves the rectangle: the nearer of its crossings with the
    // vertical and horizontal sides. Angle 0 points up; 1e9 stands in for a side the ray runs
    // parallel to.
    auto edge = [&](float angle) {
        Vector2 d{std::sin(angle), std::cos(angle)};
        float sx = std::abs(d.x) > 1e-6f ? (r.width * 0.5f) / std::abs(d.x) : 1e9f;
        float sy = std::abs(d.y) > 1e-6f ? (r.height * 0.5f) / std::abs(d.y) : 1e9f;
        return c + d * std::min(sx, sy);
    };
    auto uvOf = [&](Vector2 p) {
        return Vector2{uv.x + uv.width * (p.x - r.x) / r.width,
                       uv.y + uv.height * (p.y - r.y) / r.height};
    };
    constexpr float kTwoPi = 6.28318530718f;
    // A full circle takes 64 steps and a quarter 16, so a step spans at most 1/64 of a turn.
    int steps = std::max(1, static_cast<int>(std::ceil(64.f * f)));
    for (int i = 0; i < steps; ++i) {
        // The end angle of one step is computed like the start angle of the next, so neighbouring
        // triangles share an edge without a gap.
        float a0 = kTwoPi * f * i / steps, a1 = kTwoPi * f * (i + 1) / steps;
        Vector2 p0 = edge(a0), p1 = edge(a1);
        UIQuad q;
        q.pos[0] = c;
        q.pos[1] = p0;
        q.pos[2] = p1;
        q.pos[3] = c;
        for (int k = 0; k < 4; ++k) q.uv[k] = uvOf(q.pos[k]);
        q.color = FinalColor();
        q.texture = tex;
        q.shader = ShaderFor(UIShader::Default);
        out.push_back(q);
    }
}

// ---- RawImage

void RawImage::SetTexture(TextureId t, Vector2 pixelSize) {
    // pixelSize feeds PreferredSize; the quad itself is sized by the rectangle.
    if (t == texture_ && pixelSize == textureSize_) return;
    texture_ = t;
    textureSize_ = pixelSize;
    ++version_;
}

void RawImage::SetUVRect(Engine::Rect uv) {
    if (uv == uvRect_) return;
    uvRect_ = uv;
    ++version_;
}

void RawImage::Populate(std::vector<UIQuad>& out, const RectTransform& rt) {
    AddQuad(out, rt.GetRect(), uvRect_, FinalColor(), texture_);
}

}  // namespace Engine::UI
