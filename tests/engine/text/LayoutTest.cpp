/*
 * Checks how text becomes positioned quads, from the choice of a font face to glyph pixels in an
 * atlas. Most tests fill a TextSettings through Box, run LayoutText and then inspect the quads,
 * lines and caret stops of the TextLayout. Positions are in the rectangle's own space, with x from
 * the left edge and y growing upwards from the bottom. Tests that look at glyph pixels use their
 * own GlyphAtlas, because a quad's page and box mean something only in the atlas it was laid out
 * with.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/log/Log.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextLayout.h"
using Engine::Vector2;

using namespace Engine::Text;

namespace {

// Share of inked pixels in a glyph's atlas box.
float Ink(const GlyphAtlas& atlas, const GlyphQuad& q) {
    const AtlasPage& p = atlas.Page(q.page);
    int inked = 0;
    // The page is one row-major byte array, so a glyph pixel sits at (ay + y) * width + ax + x.
    // Values of 64 or less, such as faint edges, do not count as ink.
    for (int y = 0; y < q.ah; ++y)
        for (int x = 0; x < q.aw; ++x) inked += p.pixels[(q.ay + y) * p.width + q.ax + x] > 64;
    // A quad with an empty box reports no ink instead of dividing by zero.
    return q.aw * q.ah > 0 ? static_cast<float>(inked) / (q.aw * q.ah) : 0.f;
}

// Settings beyond size and font size keep their defaults, so a test sets by hand whatever else it
// depends on.
TextSettings Box(float w, float h, float size = 24.f) {
    TextSettings s;
    s.size = {w, h};
    s.fontSize = size;
    return s;
}

}  // namespace

TEST(Fonts, ChineseFallsBackToACjkFaceFromTheDefaultChain) {
    auto& lib = FontLibrary::Instance();
    const auto& chain = lib.DefaultChain();
    ASSERT_FALSE(chain.empty());
    // Ranging over a string literal also visits its terminating zero, which the check below skips.
    for (char32_t cp : U"加入被淘汰目标") {
        if (!cp) continue;
        FaceId f = lib.FaceFor(chain, cp);
        ASSERT_NE(f, kNoFace) << static_cast<unsigned>(cp);
        EXPECT_TRUE(lib.HasGlyph(f, cp));
    }
    EXPECT_NE(lib.FaceFor(chain, U'A'), kNoFace);
}

TEST(Layout, GameStringsRenderEveryCharacterWithInk) {
    GlyphAtlas atlas;
    const std::string strings[] = {"加入!", "被淘汰 ", "目标 (x{0})   ", "player42"};
    for (const auto& str : strings) {
        TextLayout out;
        LayoutText(str, Box(400, 50), out, atlas);
        size_t visible = 0;
        // Counts characters from bytes: spaces have no quad, and UTF-8 continuation bytes
        // (10xxxxxx) belong to a character already counted. The three bytes of 加 count once, so
        // "加入!" expects 3 quads.
        for (char c : str) visible += c != ' ' && (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        ASSERT_EQ(out.quads.size(), visible) << str;
        for (const auto& q : out.quads) {
            EXPECT_FALSE(q.placeholder) << str;
            EXPECT_GT(Ink(atlas, q), 0.05f) << str << " char " << q.source;
            EXPECT_GT(q.rect.width, 0.f);
        }
        // Left to right on one line.
        for (size_t i = 1; i < out.quads.size(); ++i)
            EXPECT_GT(out.quads[i].rect.x, out.quads[i - 1].rect.x) << str;
    }
}

TEST(Layout, TaggedSpanTakesItsColourAndTheRestTheElementColour) {
    TextSettings s = Box(400, 50);
    s.color = Engine::Color::White();
    TextLayout out;
    LayoutText("<color=#FE3C3C>Bob</color> 加入!", s, out);
    // Bob gives three quads and 加入! another three; the tags and the space give none. That puts the
    // colour change at index 3.
    ASSERT_EQ(out.quads.size(), 6u);
    Engine::Color red;
    ASSERT_TRUE(Engine::Color::FromHex("#FE3C3C", red));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out.quads[i].color, red);
    for (int i = 3; i < 6; ++i) EXPECT_EQ(out.quads[i].color, Engine::Color::White());
}

TEST(Layout, InlineSpriteTakesRoomBetweenGlyphs) {
    TextSettings s = Box(400, 50);
    // An aspect is width over height. The sprite is as tall as the font size, 24, so aspect 2
    // makes it 48 wide.
    s.spriteAspects = {2.f};
    TextLayout out;
    LayoutText("12<sprite=0>x", s, out);
    ASSERT_EQ(out.quads.size(), 4u);
    const GlyphQuad& sprite = out.quads[2];
    EXPECT_EQ(sprite.sprite, 0);
    EXPECT_NEAR(sprite.rect.height, 24.f, 0.01f);
    EXPECT_NEAR(sprite.rect.width, 48.f, 0.01f);
    EXPECT_GE(sprite.rect.x, out.quads[1].rect.x + out.quads[1].rect.width - 0.5f);
    EXPECT_GE(out.quads[3].rect.x, sprite.rect.x + sprite.rect.width);
}

TEST(Layout, WrapsAtSpacesAndBetweenChineseCharacters) {
    struct Case {
        std::string text;
        float width;
        size_t lines;
    };
    // A count of 0 stands for "more than two lines", where the exact number depends on the font.
    // In the Chinese case two ideographs take 48 of the 60 units and a third would need 72, so
    // nine of them fill five lines.
    const Case cases[] = {
        {"alpha beta gamma", 1000, 1},   {"alpha beta gamma", 120, 3},
        {"被淘汰被淘汰被淘汰", 60, 5},    // two ideographs of 24 per line
        {"supercalifragilistic", 60, 0},  // forced breaks inside the word: several lines
        {"one\ntwo", 1000, 2},
    };
    for (const auto& c : cases) {
        TextLayout out;
        LayoutText(c.text, Box(c.width, 1000), out);
        if (c.lines) {
            EXPECT_EQ(out.lines.size(), c.lines) << c.text;
        } else {
            EXPECT_GT(out.lines.size(), 2u) << c.text;
        }
        for (const auto& l : out.lines) EXPECT_LE(l.right - l.left, c.width + 0.01f) << c.text;
    }
}

TEST(Layout, AlignmentPlacesLinesInTheRectangle) {
    struct Case {
        HorizontalAlign h;
        VerticalAlign v;
    };
    // Three cases are enough to try each horizontal and each vertical setting once, since the two
    // are checked separately below.
    const Case cases[] = {{HorizontalAlign::Left, VerticalAlign::Top},
                          {HorizontalAlign::Center, VerticalAlign::Middle},
                          {HorizontalAlign::Right, VerticalAlign::Bottom}};
    for (const auto& c : cases) {
        TextSettings s = Box(300, 200);
        s.horizontal = c.h;
        s.vertical = c.v;
        TextLayout out;
        LayoutText("Hi", s, out);
        ASSERT_EQ(out.lines.size(), 1u);
        const TextLine& l = out.lines[0];
        float w = l.right - l.left;
        if (c.h == HorizontalAlign::Left) {
            EXPECT_NEAR(l.left, 0.f, 0.01f);
        }
        if (c.h == HorizontalAlign::Center) {
            EXPECT_NEAR(l.left, (300 - w) / 2, 0.01f);
        }
        if (c.h == HorizontalAlign::Right) {
            EXPECT_NEAR(l.right, 300.f, 0.01f);
        }
        if (c.v == VerticalAlign::Top) {
            // With y upwards, the top of a 200-high rectangle is at 200 and its bottom at 0.
            EXPECT_NEAR(l.top, 200.f, 0.01f);
        }
        if (c.v == VerticalAlign::Middle) {
            EXPECT_NEAR((l.top + l.bottom) / 2, 100.f, 0.01f);
        }
        if (c.v == VerticalAlign::Bottom) {
            EXPECT_NEAR(l.bottom, 0.f, 0.01f);
        }
    }
}

TEST(Layout, AutoSizePicksTheLargestSizeThatFitsWithinItsBounds) {
    TextSettings s = Box(200, 40, 24);
    s.autoSize = true;
    s.minSize = 8;
    s.maxSize = 80;
    s.wrap = false;
    TextLayout out;
    LayoutText("Fit me", s, out);
    EXPECT_GT(out.fontSize, 8.f);
    EXPECT_LT(out.fontSize, 80.f);
    EXPECT_LE(out.textSize.y, 40.01f);
    EXPECT_LE(out.textSize.x, 200.01f);
    // Half a step larger would not fit.
    TextSettings bigger = s;
    // Laying out again at a fixed size, half a unit up, shows that the search stopped within that
    // distance of the largest fitting size, not merely at some size that fits.
    bigger.autoSize = false;
    bigger.fontSize = out.fontSize + 0.5f;
    TextLayout big;
    LayoutText("Fit me", bigger, big);
    EXPECT_TRUE(big.textSize.y > 40.f || big.textSize.x > 200.f);
    // A text that never fits stays at the minimum.
    s.size = {10, 5};
    // Auto-sizing is still on in s, and out is reused, so this also relies on LayoutText replacing
    // the earlier result.
    LayoutText("Fit me", s, out);
    EXPECT_EQ(out.fontSize, 8.f);
}

TEST(Layout, TruncateDropsLinesBelowTheRectangle) {
    // A height of 40 holds one line at size 24 but not two, so truncation keeps just the first of
    // the three, while the default overflow keeps them all.
    TextSettings s = Box(1000, 40);
    TextLayout over, cut;
    LayoutText("one\ntwo\nthree", s, over);
    s.overflow = Overflow::Truncate;
    LayoutText("one\ntwo\nthree", s, cut);
    EXPECT_EQ(over.lines.size(), 3u);
    EXPECT_EQ(cut.lines.size(), 1u);
    for (const auto& q : cut.quads) EXPECT_GE(q.rect.y, -0.01f);
}

TEST(Layout, UncoveredCharacterDrawsAPlaceholderAndLogsOnce) {
    Engine::LogCapture log;
    // The literal is split because a hex escape takes in as many hex digits as follow, and "b" is
    // one: written together, \xBD would swallow it.
    const std::string text =
        "a\xF4\x8F\xBF\xBD"
        "b";  // U+10FFFD, private use
    TextLayout out;
    LayoutText(text, Box(400, 50), out);
    // The second, identical layout shows that the warning is not repeated; the capture above spans
    // both calls.
    LayoutText(text, Box(400, 50), out);
    ASSERT_EQ(out.quads.size(), 3u);
    EXPECT_TRUE(out.quads[1].placeholder);
    EXPECT_GT(out.quads[1].rect.width, 0.f);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("U+10FFFD"));
}

TEST(Layout, CaretStopsAdvanceAcrossMultiByteCharacters) {
    TextLayout out;
    LayoutText("a加入", Box(400, 50), out);
    // There is one stop before each character and one after the last, so three characters give
    // four stops, although the text is seven bytes long.
    ASSERT_EQ(out.caretX.size(), 4u);
    for (size_t i = 1; i < out.caretX.size(); ++i) EXPECT_GT(out.caretX[i], out.caretX[i - 1]);
}

TEST(GlyphAtlas, GrowsAndOpensPagesWithoutLosingGlyphs) {
    // Pages start 64 wide and may grow to 128. Once a page is full at that size, further glyphs go
    // to a new one.
    GlyphAtlas atlas(64, 128);
    auto& lib = FontLibrary::Instance();
    FaceId cjk = lib.FaceFor(lib.DefaultChain(), U'加');
    ASSERT_NE(cjk, kNoFace);
    // Held as a copy, so the glyph's original place can still be compared after the atlas has
    // grown.
    const AtlasGlyph first = atlas.Get(cjk, 1000, 30, false);
    std::vector<uint8_t> before;
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x)
            before.push_back(
                atlas.Page(0).pixels[(first.y + y) * atlas.Page(0).width + first.x + x]);
    // These 59 further glyphs of size 30 are more than one 128-wide page can hold, which forces
    // both the growth and the second page.
    for (uint32_t g = 1001; g < 1060; ++g) atlas.Get(cjk, g, 30, false);
    EXPECT_GT(atlas.PageCount(), 1u);
    EXPECT_EQ(atlas.Page(0).width, 128);
    size_t i = 0;
    // Growing changes the page width and with it the offset of each row, so the index is worked
    // out again from the current width. The glyph must keep its x and y.
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x)
            ASSERT_EQ(atlas.Page(0).pixels[(first.y + y) * atlas.Page(0).width + first.x + x],
                      before[i++]);
    // A second request is the cached entry.
    size_t n = atlas.GlyphCount();
    atlas.Get(cjk, 1000, 30, false);
    EXPECT_EQ(atlas.GlyphCount(), n);
}

TEST(Layout, SizeAndBoldTagsChangeTheGlyphsTheyCover) {
    TextLayout plain, tagged;
    LayoutText("Aa", Box(400, 200), plain);
    LayoutText("<size=48>A</size><b>a</b>", Box(400, 200), tagged);
    ASSERT_EQ(plain.quads.size(), 2u);
    ASSERT_EQ(tagged.quads.size(), 2u);
    // 48 is twice the default 24 from Box. The tolerance leaves room for glyph boxes that do not
    // scale exactly.
    EXPECT_NEAR(tagged.quads[0].rect.height, plain.quads[0].rect.height * 2.f, 1.5f);
    EXPECT_GT(tagged.quads[1].rect.width, plain.quads[1].rect.width);  // emboldened
    EXPECT_GT(tagged.lines[0].top - tagged.lines[0].bottom,
              plain.lines[0].top - plain.lines[0].bottom);
}

TEST(Layout, DegenerateInputsLayOutWithoutFailing) {
    struct Case {
        std::string text;
        float size;
        Vector2 box;
        bool autoSize;
        size_t quads;
    };
    // A zero or negative size still yields a quad per character, an empty box does not stop
    // auto-sizing, line breaks alone give no quads, and 3000 unclosed "<" remain plain text.
    const Case cases[] = {
        {"", 24, {100, 50}, false, 0},
        {"abc", 0, {100, 50}, false, 3},
        {"abc", -10, {100, 50}, false, 3},
        {"abc", 24, {0, 0}, true, 3},
        {"a", 4000, {100, 50}, false, 1},
        {"\n\n\n", 24, {100, 50}, false, 0},
        {std::string(3000, '<'), 12, {100, 50}, false, 3000},
    };
    for (const auto& c : cases) {
        TextSettings s = Box(c.box.x, c.box.y, c.size);
        s.autoSize = c.autoSize;
        TextLayout out;
        LayoutText(c.text, s, out);
        EXPECT_EQ(out.quads.size(), c.quads) << c.text.substr(0, 10) << " @" << c.size;
        // Holds for empty text as well: no characters, one caret stop.
        EXPECT_EQ(out.caretX.size(), out.characters + 1);
        for (const auto& q : out.quads) {
            EXPECT_TRUE(std::isfinite(q.rect.x) && std::isfinite(q.rect.y));
            EXPECT_LE(q.aw, 600);  // never rasterised beyond the cap
        }
    }
}

TEST(Layout, WrittenTrailingSpacesTakeRoomAndWrappedOnesDoNot) {
    TextSettings s = Box(300, 50);
    s.horizontal = HorizontalAlign::Right;
    TextLayout padded, bare;
    LayoutText("目标 (x3)   ", s, padded);
    LayoutText("目标 (x3)", s, bare);
    ASSERT_EQ(padded.quads.size(), bare.quads.size());
    // Spaces have no quads, so the last quad is the closing bracket in both layouts and its shift
    // equals the room the spaces take. The bound asks for at least 0.2 of the font size per space,
    // 14.4 in all.
    float pad = bare.quads.back().rect.x - padded.quads.back().rect.x;
    EXPECT_GT(pad, 3 * 24 * 0.2f);  // three spaces push the text left
    // At a wrap the space before the break is not counted against the width.
    TextSettings w = Box(60, 200);
    TextLayout wrapped;
    LayoutText("ab cd", w, wrapped);
    ASSERT_EQ(wrapped.lines.size(), 2u);
    TextLayout ab;
    LayoutText("ab", w, ab);
    EXPECT_NEAR(wrapped.lines[0].right - wrapped.lines[0].left,
                ab.lines[0].right - ab.lines[0].left, 0.01f);
}
