/*
 * Lays out text with inline sprites and turns the result into quads for the canvas. Two caches
 * work in a row: the inherited version counter decides when quads are rebuilt, and Layout compares
 * text and settings to decide whether the costlier layout must run again. SyncSprites runs before
 * settings_ is copied, since it writes the sprite proportions there. Populate then adds colours
 * and texture coordinates to the laid-out quads.
 */
#include "engine/ui/Label.h"

#include <set>
#include <utility>

#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"

namespace Engine::UI {

namespace T = Engine::Text;

void Label::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    ++version_;
}

namespace {
// Assigns and reports a change, so setters called every frame with the same value cost
// nothing downstream.
template <class V>
bool Assign(V& field, const V& value) {
    if (field == value) return false;
    field = value;
    return true;
}
}  // namespace

void Label::SetFontSize(float size) {
    if (Assign(settings_.fontSize, size)) ++version_;
}
void Label::SetAlignment(T::HorizontalAlign h, T::VerticalAlign v) {
    bool a = Assign(settings_.horizontal, h);
    // Assign stands to the left of ||, so it runs even if the horizontal value changed. With the
    // operands swapped, short-circuiting would skip storing v.
    if (Assign(settings_.vertical, v) || a) ++version_;
}
void Label::SetWrap(bool wrap) {
    if (Assign(settings_.wrap, wrap)) ++version_;
}
void Label::SetOverflow(T::Overflow o) {
    if (Assign(settings_.overflow, o)) ++version_;
}
void Label::SetAutoSize(bool on, float minSize, float maxSize) {
    bool a = Assign(settings_.autoSize, on);
    bool b = Assign(settings_.minSize, minSize);
    if (Assign(settings_.maxSize, maxSize) || a || b) ++version_;
}
void Label::SetRichText(bool on) {
    if (Assign(settings_.richText, on)) ++version_;
}
void Label::SetBold(bool on) {
    if (Assign(settings_.bold, on)) ++version_;
}
void Label::SetLineSpacing(float v) {
    if (Assign(settings_.lineSpacing, v)) ++version_;
}
void Label::SetSpriteSheet(const SpriteSheet* sheet) {
    if (sheet == sheet_) return;
    sheet_ = sheet;
    SyncSprites();
    // Raised here too, because SyncSprites returns early when the active sheet stays the same.
    ++version_;
}

void Label::SetSpriteAsset(SpriteSheetAsset* asset) {
    if (asset == spriteAsset_) return;
    spriteAsset_ = asset;
    SyncSprites();
    ++version_;
}

// A sheet set directly wins over the asset, and the asset over the shared default. The result is
// null when there is none of them.
const SpriteSheet* Label::ActiveSpriteSheet() const {
    if (sheet_) return sheet_;
    SpriteSheetAsset* asset = spriteAsset_ ? spriteAsset_ : SpriteSheetAsset::TextDefault();
    return asset ? &asset->Sheet() : nullptr;
}

void Label::SyncSprites() {
    const SpriteSheet* sheet = ActiveSpriteSheet();
    const size_t n = sheet ? sheet->sprites.size() : 0;
    // Address and sprite count identify the set, so a sheet that gains sprites in place is noticed
    // on the next layout.
    if (sheet == aspectsOf_ && n == aspectsCount_) return;
    aspectsOf_ = sheet;
    aspectsCount_ = n;
    settings_.spriteAspects.clear();
    if (sheet)
        for (const auto& s : sheet->sprites)
            settings_.spriteAspects.push_back(s.size.y > 0 ? s.size.x / s.size.y : 1.f);
    ++version_;
}

void Label::ReportMissingSprite(int index, const SpriteSheet* sheet) const {
    // Once per set and index: a price shown on every card must not flood the log.
    static std::set<std::pair<const SpriteSheet*, int>> reported;
    // emplace reports false for a pair already in the set. The set is static, so all labels share
    // it.
    if (!reported.emplace(sheet, index).second) return;
    const std::string where = Owner().Name();
    if (!sheet)
        Log::Warning("<sprite=" + std::to_string(index) +
                         "> draws nothing: the label has no sprite set and there is no default",
                     where);
    else
        Log::Warning("<sprite=" + std::to_string(index) +
                         "> draws nothing: the sprite set has no image " + std::to_string(index) +
                         " (it has " + std::to_string(sheet->sprites.size()) + ")",
                     where);
}

float Label::PixelsPerUnit() const {
    Canvas* c = GetCanvas();
    return c ? c->ScaleFactor() : 1.f;
}

const T::TextLayout& Label::Layout() {
    SyncSprites();
    // Compared in a kept copy: assigning into it reuses its storage, so an unchanged label
    // allocates nothing. Colour is applied per quad: fades never re-layout.
    T::TextSettings& s = scratch_;
    s = settings_;
    // Size and scale are read afresh on each call, so a resized rectangle or a new canvas scale
    // leads to a new layout without a setter being called.
    s.size = Rect().Size();
    s.pixelsPerUnit = PixelsPerUnit();
    if (!hasLayout_ || s != laidOut_ || text_ != laidOutText_) {
        T::LayoutText(text_, s, layout_);
        laidOut_ = s;
        laidOutText_ = text_;
        hasLayout_ = true;
        ++layouts_;
    }
    return layout_;
}

Vector2 Label::PreferredSize() {
    // Unwrapped, at the base size: what a layout group or fitter should make room for.
    SyncSprites();
    T::TextSettings& s = scratch_;
    s = settings_;
    // Clearing these makes the result independent of the current rectangle, so a layout group that
    // resizes the label by it does not change the answer. The measurement goes into measured_ and
    // leaves layout_ intact.
    s.size = Vector2(0.f);
    s.wrap = false;
    s.autoSize = false;
    if (!hasPreferred_ || preferredText_ != text_ || !(preferredSettings_ == s)) {
        T::LayoutText(text_, s, measured_);
        preferred_ = measured_.preferredSize;
        preferredText_ = text_;
        preferredSettings_ = s;
        hasPreferred_ = true;
    }
    return preferred_;
}

void Label::Populate(std::vector<UIQuad>& out, const RectTransform& rt) {
    const T::TextLayout& l = Layout();
    Engine::Rect r = rt.GetRect();
    auto& atlas = T::GlyphAtlas::Shared();
    const SpriteSheet* sheet = ActiveSpriteSheet();
    for (const auto& q : l.quads) {
        Engine::Rect pr{r.x + q.rect.x, r.y + q.rect.y, q.rect.width, q.rect.height};
        // A colour tag replaces the label's colour, but its alpha is multiplied with the label's:
        // 0.5 in both gives 0.25, so tagged text fades along with the rest.
        Color base = q.tagged ? q.color : color_;
        Color m = material_ ? material_->color : Color::White();
        float a = (q.tagged ? q.color.a : 1.f) * color_.a * tint_.a * m.a;
        Color c{base.r * tint_.r * m.r, base.g * tint_.g * m.g, base.b * tint_.b * m.b, a};
        if (q.sprite >= 0) {
            // The index comes from the text and may exceed the sheet. Such a sprite is reported
            // and skipped, and the remaining quads are still drawn.
            if (!sheet || q.sprite >= static_cast<int>(sheet->sprites.size())) {
                ReportMissingSprite(q.sprite, sheet);
                continue;
            }
            const Sprite& s = sheet->sprites[q.sprite];
            // Sprites keep their own colours; only the alpha follows the text.
            AddQuad(out, pr, s.uv, {tint_.r, tint_.g, tint_.b, c.a}, s.texture);
            continue;
        }
        const T::AtlasPage& page = atlas.Page(q.page);
        float w = static_cast<float>(page.width), h = static_cast<float>(page.height);
        // Atlas rows run top to bottom: v = 0 is the top row.
        Engine::Rect uv{q.ax / w, (q.ay + q.ah) / h, q.aw / w, -q.ah / h};
        AddQuad(out, pr, uv, c, AtlasTexture(q.page), UIShader::Text);
    }
}

}  // namespace Engine::UI
