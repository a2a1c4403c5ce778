// Rich text: the tag subset the game's strings use, parsed into styled code points.
//   <color=#RRGGBB> <color=#RRGGBBAA> <color=name> ... </color>   (nested, a stack)
//   <b> ... </b>      bold
//   <size=N> ... </size>   size in canvas units (N may end in "%" of the base size)
//   <sprite=N>        inline image N of the text's sprite sheet
//   <lt>              a literal '<' (EscapeRichText writes it for text that must not parse)
// Anything else that looks like a tag, and closing tags with nothing open, is shown as
// written, so a player-typed name such as "<3" never disappears.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace Engine::Text {

struct StyledChar {
    char32_t cp = 0;  // 0 for an inline sprite
    int sprite = -1;  // sprite index, or -1 for a character
    bool bold = false;
    bool hasColor = false;  // false: the element's own colour
    Color color;
    float size = 0.f;       // 0: the element's base size
    float sizeScale = 1.f;  // from a percentage size tag
};

// Parses `text`; with `rich` false every byte is plain text.
std::vector<StyledChar> ParseRichText(std::string_view text, bool rich = true);
// The same into `out`, reusing its storage.
void ParseRichTextInto(std::string_view text, bool rich, std::vector<StyledChar>& out);
// The text with tags removed (sprites become U+FFFC).
std::string StripRichText(std::string_view text);
// `text` made safe to put into rich text: every '<' becomes <lt>, so nothing in it can open,
// close or imitate a tag (player and bot names in feeds, labels and boards).
std::string EscapeRichText(std::string_view text);
// Named colours accepted by <color=name>.
bool NamedColor(std::string_view name, Color& out);

}  // namespace Engine::Text
