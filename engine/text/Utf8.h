// UTF-8 helpers shared by text layout and text editing. Malformed bytes decode to U+FFFD
// one byte at a time, so a bad string still shows (and edits) without losing the rest.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::Text {

// Decodes the code point starting at `pos` and advances `pos` past it.
char32_t DecodeUtf8(std::string_view s, size_t& pos);
std::u32string DecodeUtf8(std::string_view s);
void AppendUtf8(std::string& out, char32_t cp);
std::string EncodeUtf8(std::u32string_view s);
// Byte offset of the code point boundary after / before `pos` (clamped to the string).
size_t NextBoundary(std::string_view s, size_t pos);
size_t PrevBoundary(std::string_view s, size_t pos);
// Number of code points.
size_t CodePointCount(std::string_view s);
// Byte offset of the code point with index `index` (or the end).
size_t ByteOffsetOfIndex(std::string_view s, size_t index);
size_t IndexOfByteOffset(std::string_view s, size_t offset);

}  // namespace Engine::Text
