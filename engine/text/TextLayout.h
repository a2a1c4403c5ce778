// Text layout: rich text -> positioned glyph and sprite quads inside a rectangle.
// Characters take the first face of the chain that covers them, then whatever fontconfig
// finds; runs of one face are shaped by HarfBuzz; lines break at spaces and between CJK
// characters (a word longer than the line breaks where it must). Coordinates are canvas
// units with the rectangle spanning (0, 0) to `size`, y up.
#pragma once

#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/GlyphAtlas.h"

namespace Engine::Text {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };
// Overflow: lines run past the rectangle. Truncate: lines whose bottom leaves it are dropped.
enum class Overflow { Overflow, Truncate };

struct TextSettings {
    float fontSize = 24.f;
    Color color = Color::White();
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
    bool wrap = true;
    Overflow overflow = Overflow::Overflow;
    // Largest size in [minSize, maxSize] at which the text fits the rectangle.
    bool autoSize = false;
    float minSize = 10.f, maxSize = 72.f;
    float lineSpacing = 1.f;
    bool richText = true;
    bool bold = false;
    Vector2 size{0.f, 0.f};            // the rectangle; a width of 0 never wraps
    float pixelsPerUnit = 1.f;         // canvas scale: glyphs rasterise at size x this
    std::vector<FaceId> faces;         // empty: the default chain
    std::vector<float> spriteAspects;  // width / height of inline sprite N (missing: 1)
    bool operator==(const TextSettings&) const = default;
};

struct GlyphQuad {
    Rect rect;                           // canvas units inside the text rectangle
    int page = 0;                        // atlas page; unused for sprites
    int ax = 0, ay = 0, aw = 0, ah = 0;  // atlas pixels
    Color color;                         // the tag's colour, else the settings' colour
    bool tagged = false;                 // coloured by a <color> tag
    int sprite = -1;                     // inline sprite index, or -1 for a glyph
    int source = 0;                      // index of the character (tags removed) it draws
    bool placeholder = false;
};

struct TextLine {
    float baseline = 0.f, top = 0.f, bottom = 0.f, left = 0.f, right = 0.f;
    int firstChar = 0, endChar = 0;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    std::vector<TextLine> lines;
    // Caret stops: caretX[i] / caretLine[i] is where a caret before character i sits
    // (i == characters: after the last one).
    std::vector<float> caretX;
    std::vector<int> caretLine;
    size_t characters = 0;
    Vector2 textSize{0.f, 0.f};       // extent of the laid-out lines
    Vector2 preferredSize{0.f, 0.f};  // unwrapped width x height at the base size
    float fontSize = 0.f;             // the size used (differs from the base with autoSize)
};

void LayoutText(std::string_view text, const TextSettings& settings, TextLayout& out,
                GlyphAtlas& atlas = GlyphAtlas::Shared());

// True for characters between which a line may break without a space (CJK and kana).
bool IsBreakAnywhere(char32_t cp);

}  // namespace Engine::Text
