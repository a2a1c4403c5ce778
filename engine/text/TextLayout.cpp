/*
 * Turns a string into positioned quads, line boxes and caret stops. LayoutText parses the text
 * into styled characters, BuildItems shapes them once into items whose advances are per unit of
 * font size, and BreakLines and LineMetrics can then measure the same items at many scales without
 * shaping again. Auto-sizing relies on that to try sizes before the last measurement, whose lines
 * and metrics drive the placement. Character indexes run through all steps and tie items, quads
 * and carets to the parsed text. The working buffers belong to the thread, so one layout must
 * finish before the next starts on it.
 */
#include "engine/text/TextLayout.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <set>

#include "engine/log/Log.h"
#include "engine/text/RichText.h"

namespace Engine::Text {

namespace {

// A Newline item belongs to no line: it ends one, and is neither measured nor drawn.
enum class Kind { Glyph, Sprite, Placeholder, Newline };

// One shaped unit. Advances are per unit of font size, so any size is a multiplication.
struct Item {
    Kind kind = Kind::Glyph;
    FaceId face = kNoFace;
    uint32_t glyph = 0;
    float adv = 0.f, offX = 0.f, offY = 0.f;
    float size = 0.f;  // nominal size before auto-size scaling
    bool bold = false;
    Color color;
    bool tagged = false;
    int sprite = -1;
    // Index into the parsed characters; items share one when a cluster shapes to several glyphs.
    int charIndex = 0;
    bool breakAfter = false;  // a line may end after this item
    bool space = false;       // collapses at a line end
};

struct LineSpan {
    // Half-open: end is the newline that closed the line, the first item of the next wrapped line,
    // or items.size().
    size_t begin = 0, end = 0;  // items
    float width = 0.f;
};

// The set is shared by all threads under the mutex, so a label laid out every frame warns once per
// character, not once per frame.
void LogMissingOnce(char32_t cp) {
    static std::mutex m;
    static std::set<char32_t> seen;
    std::lock_guard lock(m);
    if (!seen.insert(cp).second) return;
    char buf[64];
    std::snprintf(buf, sizeof buf, "No installed font covers U+%04X; drawing a placeholder",
                  static_cast<unsigned>(cp));
    Log::Warning(buf);
}

// U+3000 is the ideographic space. The no-break space U+00A0 is not listed, so it is not trimmed
// at a wrapped line's end.
bool IsSpace(char32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0x3000;
}

struct Metrics {
    float asc = 0.f, desc = 0.f, height = 0.f;
};

// Working storage of a layout, kept per thread so a label whose text changes every frame
// lays out without allocating once the buffers have grown.
struct Scratch {
    std::vector<StyledChar> chars;
    std::vector<Item> items;
    std::u32string cps;
    std::vector<FaceId> faces;
    std::vector<ShapedGlyph> shaped;
    std::vector<LineSpan> lines;
    std::vector<Metrics> metrics;
    std::vector<char> caretSet;
};

// The buffers still hold the previous layout, so each step clears or reassigns the one it fills.
Scratch& ScratchBuffers() {
    thread_local Scratch s;
    return s;
}

// Works in two passes: first a face for each character, then neighbours of equal face and style
// are shaped together, because kerning and ligatures need the whole run. It appends to items,
// which the caller must have cleared.
void BuildItems(const std::vector<StyledChar>& chars, const TextSettings& s,
                const std::vector<FaceId>& chain, std::vector<Item>& items, Scratch& scratch) {
    FontLibrary& lib = FontLibrary::Instance();
    std::u32string& cps = scratch.cps;
    // cps and faces stay index for index with chars, so a cluster number is also a character
    // index. Sprites and newlines keep the filler space and no face.
    cps.assign(chars.size(), U' ');
    std::vector<FaceId>& faces = scratch.faces;
    faces.assign(chars.size(), kNoFace);
    for (size_t i = 0; i < chars.size(); ++i) {
        const auto& c = chars[i];
        if (c.sprite >= 0 || c.cp == '\n' || c.cp == '\r') continue;
        cps[i] = c.cp;
        faces[i] = lib.FaceFor(chain, c.cp);
        if (faces[i] == kNoFace) {
            // An uncovered space is shaped with the first face, so it does not show up as a
            // placeholder box.
            if (IsSpace(c.cp) && !chain.empty())
                faces[i] = chain.front();
            else
                LogMissingOnce(c.cp);
        }
    }
    auto sizeOf = [&](const StyledChar& c) {
        // A size of 0 means no absolute size is set: with a base of 24, <size=50%> gives 24 x 0.5
        // = 12, while <size=40> gives 40.
        return (c.size > 0.f ? c.size : s.fontSize) * c.sizeScale;
    };
    auto colorOf = [&](const StyledChar& c) { return c.hasColor ? c.color : s.color; };
    std::vector<ShapedGlyph>& shaped = scratch.shaped;
    for (size_t i = 0; i < chars.size();) {
        const auto& c = chars[i];
        Item base;
        base.size = sizeOf(c);
        base.bold = c.bold || s.bold;
        base.color = colorOf(c);
        base.tagged = c.hasColor;
        base.charIndex = static_cast<int>(i);
        if (c.sprite >= 0) {
            base.kind = Kind::Sprite;
            base.sprite = c.sprite;
            float aspect = c.sprite < static_cast<int>(s.spriteAspects.size())
                               ? s.spriteAspects[c.sprite]
                               : 1.f;
            base.adv = aspect * 1.1f;  // a little room either side of the image
            base.breakAfter = true;
            items.push_back(base);
            ++i;
            continue;
        }
        if (c.cp == '\n' || c.cp == '\r') {
            base.kind = Kind::Newline;
            items.push_back(base);
            ++i;
            continue;
        }
        if (faces[i] == kNoFace) {
            base.kind = Kind::Placeholder;
            base.adv = 0.62f;
            items.push_back(base);
            ++i;
            continue;
        }
        // A run: same face and style, up to the next sprite, newline or missing glyph.
        size_t j = i + 1;
        // Each glyph copies the style of the run's first character, so a change of size, weight or
        // colour has to end the run.
        while (j < chars.size() && faces[j] == faces[i] && chars[j].sprite < 0 &&
               chars[j].cp != '\n' && chars[j].cp != '\r' && sizeOf(chars[j]) == base.size &&
               (chars[j].bold || s.bold) == base.bold && colorOf(chars[j]) == base.color)
            ++j;
        shaped.clear();
        // Shaped at size 1; advances and offsets are multiplied by the item's size later. Clusters
        // index the whole of cps, not the run.
        lib.Shape(faces[i], 1.f, cps, i, j, shaped);
        for (size_t g = 0; g < shaped.size(); ++g) {
            Item it = base;
            it.face = faces[i];
            it.glyph = shaped[g].glyph;
            // Bold widens the advance by 1/24 of the size, which is one unit at size 24.
            it.adv = shaped[g].advance + (base.bold ? 1.f / 24.f : 0.f);
            it.offX = shaped[g].offsetX;
            it.offY = shaped[g].offsetY;
            it.charIndex = static_cast<int>(shaped[g].cluster);
            char32_t cp = cps[shaped[g].cluster];
            it.space = IsSpace(cp);
            // Allows a break between a Latin letter and a CJK character after it, where no space
            // is written.
            bool nextCjk = g + 1 < shaped.size() && IsBreakAnywhere(cps[shaped[g + 1].cluster]);
            it.breakAfter =
                it.space || cp == '-' || IsBreakAnywhere(cp) || nextCjk || g + 1 == shaped.size();
            items.push_back(it);
        }
        // Let a break happen before a run that starts with a CJK character.
        if (j < chars.size() && IsBreakAnywhere(cps[j]) && !items.empty())
            items.back().breakAfter = true;
        i = j;
    }
}

// Greedy line breaking at `scale`; widths are in canvas units.
void BreakLines(const std::vector<Item>& items, float scale, float maxWidth,
                std::vector<LineSpan>& lines) {
    lines.clear();
    LineSpan cur;
    float x = 0.f;
    size_t lastBreak = SIZE_MAX;  // items index after which we may break
    // Spaces at a wrapped line's end take no room; written ones at the end of the text or
    // before a newline do (authored strings pad with them, e.g. "目标 (x{0})   ").
    auto lineWidth = [&](size_t b, size_t e, bool wrapped) {
        float w = 0.f;
        for (size_t k = b; k < e; ++k) w += items[k].adv * items[k].size * scale;
        for (size_t k = e; wrapped && k > b && items[k - 1].space; --k)
            w -= items[k - 1].adv * items[k - 1].size * scale;
        return w;
    };
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        if (it.kind == Kind::Newline) {
            cur.end = i;
            cur.width = lineWidth(cur.begin, cur.end, false);
            lines.push_back(cur);
            cur = {i + 1, i + 1, 0.f};
            x = 0.f;
            lastBreak = SIZE_MAX;
            continue;
        }
        float w = it.adv * it.size * scale;
        // A space never starts a wrap: it hangs past the edge and lineWidth trims it. The i >
        // cur.begin test keeps an item wider than the rectangle from leaving an empty line before
        // it, and the small tolerance absorbs rounding.
        if (maxWidth > 0.f && x + w > maxWidth + 1e-3f && i > cur.begin && !it.space) {
            // Take "aaaa bbbb" with each item 12 wide and maxWidth 100: the last b would reach
            // 108. The break after the space gives cut = 5, the first line is 60 - 12 = 48 wide,
            // and x restarts at 36 for the three b's carried over. With no break point the word
            // itself is cut at i.
            size_t cut = lastBreak != SIZE_MAX ? lastBreak + 1 : i;
            cur.end = cut;
            cur.width = lineWidth(cur.begin, cur.end, true);
            lines.push_back(cur);
            cur = {cut, cut, 0.f};
            x = 0.f;
            for (size_t k = cut; k < i; ++k) x += items[k].adv * items[k].size * scale;
            lastBreak = SIZE_MAX;
        }
        x += w;
        if (it.breakAfter) lastBreak = i;
    }
    cur.end = items.size();
    cur.width = lineWidth(cur.begin, cur.end, false);
    // Pushed even when empty, so empty text and text ending in a newline still have a last line.
    lines.push_back(cur);
}

// Takes the largest extents on the line, so one enlarged character makes the whole line taller.
// Sprites and placeholders have no face and borrow the primary one at their own size. A line
// without items uses the base size, so blank lines keep their height.
Metrics LineMetrics(const std::vector<Item>& items, const LineSpan& l, float scale, FaceId primary,
                    float baseSize) {
    FontLibrary& lib = FontLibrary::Instance();
    Metrics m;
    bool any = false;
    for (size_t k = l.begin; k < l.end; ++k) {
        const Item& it = items[k];
        FaceId f = it.kind == Kind::Glyph ? it.face : primary;
        FaceMetrics fm = lib.Metrics(f, it.size * scale);
        m.asc = std::max(m.asc, fm.ascender);
        // Descenders are negative with y up, so the deepest one is the minimum.
        m.desc = std::min(m.desc, fm.descender);
        m.height = std::max(m.height, fm.lineHeight);
        any = true;
    }
    if (!any) {
        FaceMetrics fm = lib.Metrics(primary, baseSize * scale);
        m = {fm.ascender, fm.descender, fm.lineHeight};
    }
    return m;
}

}  // namespace

// Besides ideographs and kana, the ranges take in Hangul syllables (from U+AC00) and the fullwidth
// forms (from U+FF00).
bool IsBreakAnywhere(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x2FFFF);
}

void LayoutText(std::string_view text, const TextSettings& s, TextLayout& out, GlyphAtlas& atlas) {
    out.quads.clear();
    out.lines.clear();
    out.caretX.clear();
    out.caretLine.clear();
    FontLibrary& lib = FontLibrary::Instance();
    const std::vector<FaceId>& chain = s.faces.empty() ? lib.DefaultChain() : s.faces;
    FaceId primary = chain.empty() ? kNoFace : chain.front();

    Scratch& scratch = ScratchBuffers();
    std::vector<StyledChar>& chars = scratch.chars;
    ParseRichTextInto(text, s.richText, chars);
    out.characters = chars.size();
    std::vector<Item>& items = scratch.items;
    items.clear();
    items.reserve(chars.size());
    BuildItems(chars, s, chain, items, scratch);

    std::vector<LineSpan>& lines = scratch.lines;
    std::vector<Metrics>& metrics = scratch.metrics;
    // Refills lines and metrics, index for index, so they describe the last scale tried. The first
    // line counts from ascent to descent and later ones add their spaced height: with ascent 20,
    // descent -5 and height 30, two lines take 25 + 30 = 55.
    auto measure = [&](float scale, float maxWidth, Vector2& extent) {
        BreakLines(items, scale, maxWidth, lines);
        metrics.clear();
        float w = 0.f, h = 0.f;
        for (size_t i = 0; i < lines.size(); ++i) {
            metrics.push_back(LineMetrics(items, lines[i], scale, primary, s.fontSize));
            w = std::max(w, lines[i].width);
            h += i == 0 ? metrics[i].asc - metrics[i].desc : metrics[i].height * s.lineSpacing;
        }
        extent = {w, h};
    };

    float wrapWidth = s.wrap ? s.size.x : 0.f;
    Vector2 extent;
    // A width of 0 turns wrapping off, so here only written newlines split the text.
    measure(1.f, 0.f, extent);
    out.preferredSize = extent;

    float scale = 1.f;
    if (s.autoSize && s.fontSize > 0.f) {
        // Largest size (in half-unit steps) whose lines fit the rectangle.
        auto fits = [&](float size) {
            Vector2 e;
            measure(size / s.fontSize, wrapWidth, e);
            return e.y <= s.size.y + 1e-3f &&
                   (s.wrap || s.size.x <= 0.f || e.x <= s.size.x + 1e-3f);
        };
        // Going from 10 to 72 gives hi = 124, and the first probe is mid = 62, size 10 + 31 = 41.
        // The search takes it that when one size fits, the smaller ones do too.
        int lo = 0, hi = static_cast<int>(std::floor((s.maxSize - s.minSize) * 2.f));
        int best = 0;
        // If even minSize does not fit, best stays 0 and the text is laid out at minSize.
        if (fits(s.minSize)) {
            while (lo <= hi) {
                int mid = (lo + hi) / 2;
                if (fits(s.minSize + mid * 0.5f)) {
                    best = mid;
                    lo = mid + 1;
                } else {
                    hi = mid - 1;
                }
            }
        }
        // The ratio applies to tagged sizes as well: a base of 24 fitted at 36 gives 1.5, so
        // <size=40> is drawn at 60.
        scale = (s.minSize + best * 0.5f) / s.fontSize;
    }
    out.fontSize = s.fontSize * scale;
    // Needed after the search, whose last probe may have left the lines of a size that did not
    // fit.
    measure(scale, wrapWidth, extent);
    out.textSize = extent;

    // The top edge of the text block, y up. In a height of 100, text 55 high gets 77.5 for Middle,
    // which leaves 22.5 above and below.
    float top = s.size.y;
    if (s.vertical == VerticalAlign::Middle)
        top = (s.size.y + extent.y) * 0.5f;
    else if (s.vertical == VerticalAlign::Bottom)
        top = extent.y;

    out.caretX.assign(chars.size() + 1, 0.f);
    out.caretLine.assign(chars.size() + 1, 0);
    std::vector<char>& caretSet = scratch.caretSet;
    caretSet.assign(chars.size() + 1, 0);
    float baseline = top;
    float ppu = s.pixelsPerUnit > 0.f ? s.pixelsPerUnit : 1.f;
    for (size_t li = 0; li < lines.size(); ++li) {
        const LineSpan& l = lines[li];
        const Metrics& m = metrics[li];
        // The same steps as in measure, taken downwards, so the block fills the extent that the
        // alignment was computed from.
        baseline -= li == 0 ? m.asc : m.height * s.lineSpacing;
        float x = 0.f;
        if (s.horizontal == HorizontalAlign::Center)
            x = (s.size.x - l.width) * 0.5f;
        else if (s.horizontal == HorizontalAlign::Right)
            x = s.size.x - l.width;
        TextLine tl;
        tl.baseline = baseline;
        tl.top = baseline + m.asc;
        tl.bottom = baseline + m.desc;
        tl.left = x;
        tl.right = x + l.width;
        tl.firstChar =
            l.begin < items.size() ? items[l.begin].charIndex : static_cast<int>(chars.size());
        // Exclusive: the closing newline or the first character of the next wrapped line.
        tl.endChar = l.end < items.size() ? items[l.end].charIndex : static_cast<int>(chars.size());
        // The rectangle's bottom is y = 0, and the tolerance keeps a line that just touches it.
        bool dropped = s.overflow == Overflow::Truncate && tl.bottom < -1e-3f;
        for (size_t k = l.begin; k < l.end; ++k) {
            const Item& it = items[k];
            float size = it.size * scale;
            int ci = it.charIndex;
            // Only the first item of a character sets its caret, so further glyphs of a cluster do
            // not move it.
            if (!caretSet[ci]) {
                out.caretX[ci] = x;
                out.caretLine[ci] = static_cast<int>(li);
                caretSet[ci] = 1;
            }
            if (!dropped) {
                GlyphQuad q;
                q.color = it.color;
                q.tagged = it.tagged;
                q.source = ci;
                if (it.kind == Kind::Sprite) {
                    q.sprite = it.sprite;
                    // Undoes the 1.1 from BuildItems. A square image at size 20 advances 22 and is
                    // drawn 20 wide, starting 1 unit in.
                    float aspect = it.adv / 1.1f;
                    float h = size;
                    q.rect = {x + size * 0.05f, baseline + m.desc * 0.5f, aspect * h, h};
                    q.color = it.color;
                    out.quads.push_back(q);
                } else if (it.kind == Kind::Glyph || it.kind == Kind::Placeholder) {
                    // Rasterised at most this large; bigger text scales the bitmap up.
                    constexpr float kMaxRasterSize = 512.f;
                    float want = std::min(std::abs(size * ppu), kMaxRasterSize);
                    int px = std::max(1, static_cast<int>(std::lround(want)));
                    const AtlasGlyph& g = it.kind == Kind::Glyph
                                              ? atlas.Get(it.face, it.glyph, px, it.bold)
                                              : atlas.Placeholder(px);
                    // Blank glyphs such as spaces have no bitmap; they add no quad but still move
                    // the pen.
                    if (g.width > 0 && g.height > 0) {
                        // px is rounded and may be capped, and k brings the bitmap back to the
                        // exact size. Size 24 at 1.5 pixels per unit rasterises at 36 with k = 24
                        // / 36; size 600 at 1 uses 512 with k about 1.17.
                        float k = std::abs(size) / static_cast<float>(px);  // atlas px -> units
                        q.page = g.page;
                        q.ax = g.x;
                        q.ay = g.y;
                        q.aw = g.width;
                        q.ah = g.height;
                        q.placeholder = g.placeholder;
                        // bearingY runs from the baseline up to the bitmap's top, so taking off
                        // the height gives the bottom edge, where the rect starts.
                        q.rect = {x + it.offX * size + g.bearingX * k,
                                  baseline + it.offY * size + (g.bearingY - g.height) * k,
                                  g.width * k, g.height * k};
                        out.quads.push_back(q);
                    }
                }
            }
            x += it.adv * size;
        }
        if (dropped) continue;
        out.lines.push_back(tl);
        // Characters without a glyph of their own (inside a cluster, newlines) take the pen.
        if (l.end < items.size() && items[l.end].kind == Kind::Newline) {
            int ci = items[l.end].charIndex;
            out.caretX[ci] = x;
            out.caretLine[ci] = static_cast<int>(li);
            caretSet[ci] = 1;
        }
    }
    // Fill gaps: a character that produced no item sits where the next one starts, the end
    // after the last character.
    float lastX = lines.empty() ? 0.f : out.lines.empty() ? 0.f : out.lines.back().right;
    int lastLine = out.lines.empty() ? 0 : static_cast<int>(out.lines.size()) - 1;
    // After a trailing newline the end caret goes to the empty last line, at the x where a line of
    // width 0 starts.
    if (!items.empty() && items.back().kind == Kind::Newline) {
        lastLine = static_cast<int>(lines.size()) - 1;
        lastX = s.horizontal == HorizontalAlign::Left     ? 0.f
                : s.horizontal == HorizontalAlign::Center ? s.size.x * 0.5f
                                                          : s.size.x;
    }
    out.caretX[chars.size()] = lastX;
    out.caretLine[chars.size()] = lastLine;
    caretSet[chars.size()] = 1;
    // Runs backwards so that gaps chain: if "ffi" becomes one glyph at character 0, characters 1
    // and 2 both take the caret of character 3. The end stop set above gives the walk its first
    // value.
    for (size_t i = chars.size(); i-- > 0;) {
        if (!caretSet[i]) {
            out.caretX[i] = out.caretX[i + 1];
            out.caretLine[i] = out.caretLine[i + 1];
        }
    }
}

}  // namespace Engine::Text
