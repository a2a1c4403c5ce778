/*
 * Expands composite format strings into text in one left-to-right pass. AppendFormatList copies
 * literal runs, parses each item with ReadNumber and SkipBlanks, and has the chosen FormatArg
 * append its text straight to the output. The width is applied afterwards, on the text just
 * written. FormatArg::AppendTo picks the writer by kind, and numbers go on to the functions of
 * NumberFormat.h. Faults travel as FormatError, and those from an argument are raised again with a
 * position in the whole string.
 */
#include "engine/format/Format.h"

#include <charconv>

#include "engine/format/NumberFormat.h"

namespace Engine {
namespace {

// Indices and widths are read digit by digit while the value is below this limit, so up to
// seven digits are taken; one digit more is malformed.
constexpr int MaxIndexOrWidth = 1'000'000;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Alignment counts UTF-16 units, as the platform's strings do: a character beyond U+FFFF
// (a four-byte UTF-8 sequence) takes two columns.
size_t Utf16Units(std::string_view s) {
    // Continuation bytes (10xxxxxx) add nothing and lead bytes carry the count: a two-byte "é"
    // gives 1, a four-byte emoji gives 2.
    size_t n = 0;
    for (char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if ((b & 0xC0) != 0x80) n += b >= 0xF0 ? 2 : 1;
    }
    return n;
}

// Leaves `pos` on the first character after the number. At least one digit is required, so the
// result is never negative.
int ReadNumber(std::string_view f, size_t& pos, const char* what) {
    if (pos >= f.size() || !IsDigit(f[pos])) throw FormatError(what, pos, f);
    size_t start = pos;
    int value = 0;
    // The limit is tested before each multiplication, so the value reaches 9,999,999 at most and
    // cannot overflow an int.
    while (pos < f.size() && IsDigit(f[pos]) && value < MaxIndexOrWidth) {
        value = value * 10 + (f[pos] - '0');
        ++pos;
    }
    if (pos < f.size() && IsDigit(f[pos])) throw FormatError("number is too large", start, f);
    return value;
}

void SkipBlanks(std::string_view f, size_t& pos) {
    while (pos < f.size() && f[pos] == ' ') ++pos;
}

}  // namespace

// The reason is also stored on its own, so raising the error again with another position does not
// nest one full message inside another.
FormatError::FormatError(std::string_view what, size_t position, std::string_view format)
    : std::runtime_error("malformed format string at position " + std::to_string(position) + ": " +
                         std::string(what) + " in \"" + std::string(format) + "\""),
      position_(position),
      reason_(what) {}

void FormatArg::AppendTo(std::string& out, std::string_view format) const {
    switch (kind_) {
        case Kind::None:
            return;
        case Kind::Int32:
            // The original width goes along so that a negative narrow value shows only its own
            // bits under "X".
            AppendInteger(out, u_.i, format, bits_);
            return;
        case Kind::Int64:
            AppendInteger(out, u_.i, format, 64);
            return;
        case Kind::UInt64:
            AppendUnsigned(out, u_.u, format);
            return;
        case Kind::Float:
            AppendFloat(out, u_.f, format);
            return;
        case Kind::Double:
            AppendDouble(out, u_.d, format);
            return;
        case Kind::Bool:
            out.append(u_.b ? "True" : "False");
            return;
        case Kind::Char:
            out.push_back(u_.c);
            return;
        case Kind::String:
            out.append(text_);
            return;
        case Kind::Custom:
            // Calls through the stored pointer into the caller's object, which must still be alive
            // here.
            out.append(u_.custom.format(u_.custom.object, format));
            return;
    }
}

std::string FormatArg::Text(std::string_view format) const {
    std::string out;
    AppendTo(out, format);
    return out;
}

// Appends after whatever `out` already holds. If an item throws, the text written up to then stays
// in `out`.
void AppendFormatList(std::string& out, std::string_view f, std::span<const FormatArg> args) {
    size_t pos = 0;
    while (pos < f.size()) {
        char c = f[pos];
        if (c == '}') {
            if (pos + 1 < f.size() && f[pos + 1] == '}') {
                out.push_back('}');
                pos += 2;
                continue;
            }
            throw FormatError("'}' without a matching '{' (write \"}}\" for a brace)", pos, f);
        }
        if (c != '{') {
            size_t end = f.find_first_of("{}", pos);
            if (end == std::string_view::npos) end = f.size();
            out.append(f.substr(pos, end - pos));
            pos = end;
            continue;
        }
        if (pos + 1 < f.size() && f[pos + 1] == '{') {
            out.push_back('{');
            pos += 2;
            continue;
        }

        // Keeps the place of the '{' so that an unclosed item is reported where it opens.
        size_t start = pos++;
        int index = ReadNumber(f, pos, "expected an argument index after '{'");
        SkipBlanks(f, pos);
        int width = 0;
        bool left = false;
        if (pos < f.size() && f[pos] == ',') {
            ++pos;
            SkipBlanks(f, pos);
            if (pos < f.size() && f[pos] == '-') {
                left = true;
                ++pos;
            }
            width = ReadNumber(f, pos, "expected an alignment width after ','");
            SkipBlanks(f, pos);
        }
        std::string_view itemFormat;
        // Set even without a ':' so that the catch block below has a base for its offset.
        size_t formatStart = pos;
        if (pos < f.size() && f[pos] == ':') {
            formatStart = ++pos;
            // The item format runs to the first '}', quoted or not, so it cannot contain a brace.
            while (pos < f.size() && f[pos] != '}') {
                if (f[pos] == '{') throw FormatError("'{' inside a format item", pos, f);
                ++pos;
            }
            itemFormat = f.substr(formatStart, pos - formatStart);
        }
        if (pos >= f.size()) throw FormatError("format item is not closed with '}'", start, f);
        if (f[pos] != '}') throw FormatError("unexpected character in a format item", pos, f);
        ++pos;
        // Checked once the whole item is parsed, so a syntax fault is reported before a missing
        // argument.
        if (index >= static_cast<int>(args.size())) {
            throw FormatError("argument index " + std::to_string(index) + " is out of range (" +
                                  std::to_string(args.size()) + " given)",
                              start + 1, f);
        }

        // Marks where this item's text begins; measuring and padding below must leave earlier
        // output alone.
        size_t before = out.size();
        try {
            args[index].AppendTo(out, itemFormat);
        } catch (const FormatError& e) {
            // The argument counts positions within its own format. In "{0:Q}" with a number the
            // fault is at 0 there and the format starts at 3, so the error names 3.
            throw FormatError(e.Reason(), formatStart + e.Position(), f);
        }
        size_t len = Utf16Units(std::string_view(out).substr(before));
        // Longer text is kept whole, and the test also stops the unsigned subtraction from
        // wrapping. "{0,5}" with "ab" gives three blanks and then "ab".
        if (static_cast<size_t>(width) > len) {
            size_t pad = width - len;
            if (left) {
                out.append(pad, ' ');
            } else {
                out.insert(before, pad, ' ');
            }
        }
    }
}

std::string FormatList(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    AppendFormatList(out, format, args);
    return out;
}

}  // namespace Engine
