/*
 * Covers the two steps that run before layout: moving between UTF-8 bytes and code points, and
 * turning tagged text into styled characters. The parser's results are compared either through
 * Plain, which writes them back as a string, or field by field. Escaping is checked by a round
 * trip: an escaped name set inside a coloured line must come out as typed and leave the styling
 * around it alone.
 */
#include <gtest/gtest.h>

#include "engine/text/RichText.h"
#include "engine/text/Utf8.h"

using namespace Engine::Text;

TEST(Utf8, BoundariesStepWholeCodePoints) {
    const std::string s = "a加入!";  // 1 + 3 + 3 + 1 bytes
    struct Case {
        size_t pos, next, prev;
    };
    // At either end the position stays put: stepping back from 0 gives 0, and stepping on from 8,
    // the length, gives 8. From 4, between the ideographs, the neighbours are 7 and 1.
    const Case cases[] = {{0, 1, 0}, {1, 4, 0}, {4, 7, 1}, {7, 8, 4}, {8, 8, 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(NextBoundary(s, c.pos), c.next) << c.pos;
        EXPECT_EQ(PrevBoundary(s, c.pos), c.prev) << c.pos;
    }
    EXPECT_EQ(CodePointCount(s), 4u);
    EXPECT_EQ(ByteOffsetOfIndex(s, 2), 4u);
    EXPECT_EQ(IndexOfByteOffset(s, 7), 3u);
    EXPECT_EQ(EncodeUtf8(DecodeUtf8(s)), s);
}

TEST(Utf8, MalformedBytesDecodeAsReplacementOneByteAtATime) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    // The decoder gives one U+FFFD for a bad byte and resumes at the very next one, so the
    // three-byte surrogate yields three, and the y after \xFF survives.
    const Case cases[] = {
        {"\xE5\x8A", U"\uFFFD\uFFFD"},            // truncated sequence
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
        {"x\xFFy", U"x\uFFFDy"},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.bytes;
}

namespace {
// A sprite number of zero or more marks a sprite, shown as "[0]"; a negative one means an ordinary
// character.
std::string Plain(const std::vector<StyledChar>& cs) {
    std::string out;
    for (const auto& c : cs) {
        if (c.sprite >= 0)
            out += "[" + std::to_string(c.sprite) + "]";
        else
            AppendUtf8(out, c.cp);
    }
    return out;
}
}  // namespace

TEST(RichText, TagsStyleTheirSpanAndUnknownTagsStayVisible) {
    struct Case {
        std::string input;
        std::string plain;
    };
    const Case cases[] = {
        {"<color=#FE3C3C>Bob</color> 加入!", "Bob 加入!"},
        {"{0}<sprite=0>", "{0}[0]"},
        {"<b>bold</b><size=40>big</size>", "boldbig"},
        {"I <3 you", "I <3 you"},
        {"<i>x</i>", "<i>x</i>"},
        {"</color>stray", "</color>stray"},
        {"<color=nosuch>x", "<color=nosuch>x"},
        {"<sprite=-1>", "<sprite=-1>"},
        {"a<b", "a<b"},
    };
    for (const auto& c : cases) EXPECT_EQ(Plain(ParseRichText(c.input)), c.plain) << c.input;
    // With false as the second argument tags are not interpreted, so even a valid one stays text.
    EXPECT_EQ(Plain(ParseRichText("<b>x</b>", false)), "<b>x</b>");
}

// Open colours nest like a stack: closing blue returns to red, and closing red leaves no colour of
// its own.
TEST(RichText, ColorsNestAndPopBackToTheElementColour) {
    auto cs = ParseRichText("a<color=#FF0000>b<color=blue>c</color>d</color>e");
    ASSERT_EQ(Plain(cs), "abcde");
    EXPECT_FALSE(cs[0].hasColor);
    EXPECT_EQ(cs[1].color, Engine::Color(1, 0, 0, 1));
    EXPECT_EQ(cs[2].color, Engine::Color(0, 0, 1, 1));
    EXPECT_EQ(cs[3].color, Engine::Color(1, 0, 0, 1));
    EXPECT_FALSE(cs[4].hasColor);
}

TEST(RichText, SizeAndBoldApplyUntilClosed) {
    auto cs = ParseRichText("<size=40>a<b>b</b></size>c<size=50%>d");
    ASSERT_EQ(cs.size(), 4u);
    EXPECT_EQ(cs[0].size, 40.f);
    EXPECT_FALSE(cs[0].bold);
    EXPECT_TRUE(cs[1].bold);
    // A size of 0 means the character sets none. A percentage goes to sizeScale instead, so 50%
    // gives 0.5.
    EXPECT_EQ(cs[2].size, 0.f);
    EXPECT_EQ(cs[3].sizeScale, 0.5f);
}

TEST(RichText, EscapedTextShowsAsTypedAndCannotRestyleItsSurroundings) {
    const char* names[] = {"<sprite=0>", "<color=#00FF00>", "</color>", "<b>bold",
                           "<3 <<lt>",   "a<size=300>b",    "普通玩家", "<color=red"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::string line = "<color=#FE3C3C>" + EscapeRichText(name) + "</color> 被淘汰 ";
        auto chars = ParseRichText(line);
        EXPECT_EQ(StripRichText(line), std::string(name) + " 被淘汰 ");
        std::string shownName = StripRichText(EscapeRichText(name));
        // Parsing the stripped name with tags off counts its characters, not its bytes.
        // "<sprite=0>" counts 10.
        size_t nameLen = ParseRichText(shownName, false).size();
        // The five extra characters are the two spaces and three ideographs after the name.
        ASSERT_EQ(chars.size(), nameLen + 5);
        for (size_t i = 0; i < chars.size(); ++i) {
            EXPECT_EQ(chars[i].sprite, -1);
            EXPECT_FALSE(chars[i].bold);
            EXPECT_EQ(chars[i].size, 0.f);
            // Colour must end exactly with the name. A "</color>" in it taking effect would end
            // the colour early, and an unclosed tag would spill into the rest.
            EXPECT_EQ(chars[i].hasColor, i < nameLen) << i;
        }
    }
}
