// Label: the UI text element (rich text with colour, bold, size and inline sprite tags,
// Chinese and any other script through the font fallback chain). Lays out only when its
// text, settings, rectangle or canvas scale change; the glyphs come from the shared atlas.
// <sprite=N> draws image N of the label's sprite set: one given by code, else its authored
// "spriteAsset", else the content's default set (SpriteSheetAsset::TextDefault); an index
// the set does not have draws nothing and is logged once.
#pragma once

#include <string>

#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/SpriteSheetAsset.h"

namespace Engine::UI {

class Label : public Graphic {
public:
    const std::string& Text() const { return text_; }
    void SetText(std::string text);
    float FontSize() const { return settings_.fontSize; }
    void SetFontSize(float size);
    void SetAlignment(Engine::Text::HorizontalAlign h, Engine::Text::VerticalAlign v);
    void SetWrap(bool wrap);
    void SetOverflow(Engine::Text::Overflow o);
    void SetAutoSize(bool on, float minSize, float maxSize);
    void SetRichText(bool on);
    void SetBold(bool on);
    void SetLineSpacing(float v);
    // The images <sprite=N> draws; nullptr falls back to the sprite asset, then the default.
    void SetSpriteSheet(const SpriteSheet* sheet);
    void SetSpriteAsset(SpriteSheetAsset* asset);
    // The set <sprite=N> draws from now, or null when there is none.
    const SpriteSheet* ActiveSpriteSheet() const;
    const Engine::Text::TextSettings& Settings() const { return settings_; }

    // The current layout (laid out now if stale), in the rectangle's local space
    // offset so (0, 0) is the rectangle's lower-left corner.
    const Engine::Text::TextLayout& Layout();
    Vector2 PreferredSize() override;
    // Number of layouts done (tests and benchmarks see the cache working).
    uint64_t LayoutCount() const { return layouts_; }

    // Authored: text, fontSize, horizontalAlignment, verticalAlignment, wrap, overflow,
    // autoSize, minSize, maxSize, lineSpacing, richText, bold, spriteAsset.
    void Fields(FieldVisitor& f) override;

protected:
    void Populate(std::vector<UIQuad>& out, const RectTransform& rt) override;

private:
    float PixelsPerUnit() const;
    // Keeps the layout's sprite widths in step with the active set.
    void SyncSprites();
    void ReportMissingSprite(int index, const SpriteSheet* sheet) const;
    std::string text_;
    Engine::Text::TextSettings settings_;
    const SpriteSheet* sheet_ = nullptr;
    SpriteSheetAsset* spriteAsset_ = nullptr;
    const SpriteSheet* aspectsOf_ = nullptr;
    size_t aspectsCount_ = 0;
    Engine::Text::TextLayout layout_;
    Engine::Text::TextSettings laidOut_;
    Engine::Text::TextSettings scratch_;  // the settings being checked, storage kept
    std::string laidOutText_;
    bool hasLayout_ = false;
    uint64_t layouts_ = 0;
    Vector2 preferred_{0.f};
    std::string preferredText_;
    Engine::Text::TextLayout measured_;  // the unwrapped layout, storage kept
    Engine::Text::TextSettings preferredSettings_;
    bool hasPreferred_ = false;
};

}  // namespace Engine::UI
