/*
 * Turns tagged text into a flat list of code points that each carry their own style, and also
 * escapes or strips such text. ParseRichTextInto does the work in one pass: it tries a tag at each
 * '<', and whatever is not a tag is decoded as UTF-8 and stamped with the style open at that
 * point. Colours and sizes are stacks and bold is a counter, so the innermost open colour or size
 * decides. The stacks are shared by the calls on a thread and emptied at the start of each.
 */
#include "engine/text/RichText.h"

#include <charconv>

#include "engine/text/Utf8.h"

namespace Engine::Text {

namespace {

struct Style {
    bool hasColor = false;
    Color color;
};

// Folds ASCII letters only, so the bytes of multi-byte UTF-8 characters pass through unchanged.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Strips one matching pair of quotes; a lone quote or a mismatched pair stays in the value.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The whole view must be consumed, so "12px" fails although from_chars reads 12 from it.
bool ParseNumber(std::string_view v, float& out) {
    auto r = std::from_chars(v.data(), v.data() + v.size(), out);
    return r.ec == std::errc() && r.ptr == v.data() + v.size();
}

// Negative values fail because a sprite of -1 marks an ordinary character.
bool ParseInt(std::string_view v, int& out) {
    auto r = std::from_chars(v.data(), v.data() + v.size(), out);
    return r.ec == std::errc() && r.ptr == v.data() + v.size() && out >= 0;
}

}  // namespace

bool NamedColor(std::string_view name, Color& out) {
    struct Named {
        const char* name;
        Color c;
    };
    static const Named kNames[] = {
        {"black", {0, 0, 0, 1}},         {"white", {1, 1, 1, 1}},
        {"red", {1, 0, 0, 1}},           {"green", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}},
        {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},
        {"orange", {1, 0.5f, 0, 1}},     {"purple", {0.63f, 0.13f, 0.94f, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
    };
    std::string n = Lower(name);
    for (const auto& e : kNames) {
        if (n == e.name) {
            out = e.c;
            return true;
        }
    }
    return false;
}

std::vector<StyledChar> ParseRichText(std::string_view text, bool rich) {
    std::vector<StyledChar> out;
    ParseRichTextInto(text, rich, out);
    return out;
}

void ParseRichTextInto(std::string_view text, bool rich, std::vector<StyledChar>& out) {
    out.clear();
    // Enough for any input, since each emitted character uses up at least one byte of text.
    out.reserve(text.size());
    // Tag stacks, kept per thread: text that changes every frame parses without allocating.
    thread_local std::vector<Color> colors;
    thread_local std::vector<std::pair<float, float>> sizes;  // (absolute size, scale)
    colors.clear();
    sizes.clear();
    int bold = 0;

    // Copies the style into the character at once, so tags that open or close later do not affect
    // it.
    auto emit = [&](char32_t cp, int sprite) {
        StyledChar c;
        c.cp = cp;
        c.sprite = sprite;
        c.bold = bold > 0;
        if (!colors.empty()) {
            c.hasColor = true;
            c.color = colors.back();
        }
        if (!sizes.empty()) {
            c.size = sizes.back().first;
            c.sizeScale = sizes.back().second;
        }
        out.push_back(c);
    };

    // Tries the tag whose body (between '<' and '>') is `body`; false leaves it as text.
    auto applyTag = [&](std::string_view body) {
        std::string_view name = body, value;
        if (auto eq = body.find('='); eq != std::string_view::npos) {
            name = body.substr(0, eq);
            value = Unquote(body.substr(eq + 1));
        }
        std::string n = Lower(name);
        if (n == "color" && !value.empty()) {
            Color c;
            // A '#' value that fails goes on to NamedColor, whose table has no such name, so the
            // tag stays as text.
            if ((value[0] == '#' && Color::FromHex(value, c)) || NamedColor(value, c)) {
                colors.push_back(c);
                return true;
            }
            return false;
        }
        if (n == "/color" && value.empty() && !colors.empty()) {
            colors.pop_back();
            return true;
        }
        if (n == "b" && value.empty()) {
            // A counter rather than a flag, so in <b><b>x</b>y</b> the y is still bold.
            ++bold;
            return true;
        }
        if (n == "/b" && value.empty() && bold > 0) {
            --bold;
            return true;
        }
        if (n == "size" && !value.empty()) {
            float v = 0.f;
            if (value.back() == '%') {
                if (!ParseNumber(value.substr(0, value.size() - 1), v) || v <= 0.f) return false;
                // Only the top entry is read, so nested sizes replace each other: 50% inside
                // <size=40> is half the base size, not 20.
                sizes.emplace_back(0.f, v / 100.f);
            } else {
                if (!ParseNumber(value, v) || v <= 0.f) return false;
                sizes.emplace_back(v, 1.f);
            }
            return true;
        }
        if (n == "/size" && value.empty() && !sizes.empty()) {
            sizes.pop_back();
            return true;
        }
        if (n == "lt" && value.empty()) {
            emit(U'<', -1);
            return true;
        }
        if (n == "sprite" && !value.empty()) {
            int index = 0;
            if (!ParseInt(value, index)) return false;
            emit(0, index);
            return true;
        }
        // Closing tags with nothing open also end up here.
        return false;
    };

    for (size_t p = 0; p < text.size();) {
        if (rich && text[p] == '<') {
            size_t close = text.find('>', p + 1);
            // Another '<' before the '>' means this one opens no tag: in "<3 <b>hi</b>" the first
            // '<' is drawn and <b> still applies.
            size_t nextOpen = text.find('<', p + 1);
            if (close != std::string_view::npos &&
                (nextOpen == std::string_view::npos || nextOpen > close)) {
                if (applyTag(text.substr(p + 1, close - p - 1))) {
                    p = close + 1;
                    continue;
                }
            }
        }
        // Moves p by at least one byte even on malformed input, so the loop ends. After a rejected
        // tag it consumes just the '<'.
        emit(DecodeUtf8(text, p), -1);
    }
}

// A '>' can stay because the parser starts tags only at '<'. Apply this once: a second pass makes
// <lt>lt>, which displays as <lt>.
std::string EscapeRichText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            out += "<lt>";
        else
            out += c;
    }
    return out;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    for (const auto& c : ParseRichText(text)) AppendUtf8(out, c.sprite >= 0 ? 0xFFFC : c.cp);
    return out;
}

}  // namespace Engine::Text
