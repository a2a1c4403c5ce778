/*
 * Converts between UTF-8 bytes and code points and moves through strings by whole characters.
 * Counting, boundary and offset functions all step with DecodeUtf8, so they agree with each other
 * even on malformed input.
 */
#include "engine/text/Utf8.h"

namespace Engine::Text {

namespace {
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
}  // namespace

// pos must lie inside s. It moves past one character, or by a single byte when the sequence is
// bad, so decoding can resume at the very next byte. E2 82 AC builds up as 0x2, 0x82, 0x20AC.
char32_t DecodeUtf8(std::string_view s, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char c = byte(pos);
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || pos + len > s.size()) {
        ++pos;
        return 0xFFFD;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int i = 1; i < len; ++i) {
        unsigned char d = byte(pos + i);
        if (!IsContinuation(d)) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms and surrogates are not text.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, below the two-byte minimum of 0x80, and so ends up as two U+FFFD, one
    // per byte.
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += len;
    return cp;
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t p = 0; p < s.size();) out.push_back(DecodeUtf8(s, p));
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Replaced before encoding, so the bytes written are valid UTF-8 for any cp.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string EncodeUtf8(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) AppendUtf8(out, c);
    return out;
}

size_t NextBoundary(std::string_view s, size_t pos) {
    if (pos >= s.size()) return s.size();
    DecodeUtf8(s, pos);
    return pos;
}

// A sequence has at most four bytes, so stepping can start near pos - 4. In 61 E2 82 AC, pos 4
// walks from 0 and returns 1; pos 2, inside the character, returns 1 too.
size_t PrevBoundary(std::string_view s, size_t pos) {
    if (pos == 0) return 0;
    if (pos > s.size()) return s.size();
    // Walk forward from a safe start so malformed bytes step exactly as decoding does.
    size_t start = pos >= 4 ? pos - 4 : 0;
    while (start > 0 && IsContinuation(static_cast<unsigned char>(s[start]))) --start;
    size_t prev = start;
    for (size_t p = start; p < pos;) {
        prev = p;
        DecodeUtf8(s, p);
    }
    return prev;
}

// Equals the character count of a layout of the same text with rich text off.
size_t CodePointCount(std::string_view s) {
    size_t n = 0;
    for (size_t p = 0; p < s.size(); ++n) DecodeUtf8(s, p);
    return n;
}

// An index past the end gives s.size().
size_t ByteOffsetOfIndex(std::string_view s, size_t index) {
    size_t p = 0;
    for (size_t i = 0; i < index && p < s.size(); ++i) DecodeUtf8(s, p);
    return p;
}

// An offset inside a character counts that character: offset 2 in 61 E2 82 AC gives 2.
size_t IndexOfByteOffset(std::string_view s, size_t offset) {
    size_t n = 0;
    for (size_t p = 0; p < s.size() && p < offset; ++n) DecodeUtf8(s, p);
    return n;
}

}  // namespace Engine::Text
