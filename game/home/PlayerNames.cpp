/*
 * Builds default names, cleans typed ones and escapes them for labels; cleaning works on UTF-8
 * bytes but measures length in code points.
 */
#include "game/home/PlayerNames.h"

#include "engine/format/Format.h"
#include "engine/text/RichText.h"

namespace Cragwatch::UI {

std::string DefaultPlayerName(int64_t ticks) {
    int64_t n = ticks % 10000;
    // The remainder keeps the sign of the ticks: -12345 gives -2345, which becomes 7655.
    if (n < 0) n += 10000;
    return Engine::Format("player{0}", n);
}

namespace {
bool Space(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
// Byte length of the UTF-8 sequence that starts with `lead`.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    // A stray continuation byte or invalid lead counts as one byte, so the scan still advances.
    return 1;
}
}  // namespace

std::optional<std::string> CleanPlayerName(std::string_view typed) {
    size_t b = 0, e = typed.size();
    while (b < e && Space(static_cast<unsigned char>(typed[b]))) ++b;
    while (e > b && Space(static_cast<unsigned char>(typed[e - 1]))) --e;
    // Control characters would break a label's line; they go.
    std::string out;
    size_t points = 0;
    for (size_t i = b; i < e && points < MaxPlayerNameLength;) {
        // Clamped so that a sequence cut off at the end never reads past the trimmed text.
        size_t len = std::min(SequenceLength(static_cast<unsigned char>(typed[i])), e - i);
        unsigned char c = static_cast<unsigned char>(typed[i]);
        if (!(len == 1 && (c < 0x20 || c == 0x7F))) {
            out.append(typed.substr(i, len));
            ++points;
        }
        i += len;
    }
    while (!out.empty() && Space(static_cast<unsigned char>(out.back()))) out.pop_back();
    // The cut at 16 can leave a space last: fifteen letters, a space and more text come out as the
    // fifteen letters.
    if (out.empty()) return std::nullopt;
    return out;
}

std::string NameLabel(std::string_view name) {
    return Engine::Text::EscapeRichText(name);
}

}  // namespace Cragwatch::UI
