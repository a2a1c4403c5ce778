// Custom numeric formats, after .NET's two passes over the chosen section: the first pass
// measures the picture (digit placeholders, decimal point, group and scaling commas,
// percent, exponent), the number is rounded to what the picture shows, and the second pass
// writes the picture with the digits poured in.
#include <climits>

#include "engine/format/Digits.h"

namespace Engine::FormatDetail {
namespace {

// Start of section `wanted` (0 positive, 1 negative, 2 zero); an absent or empty section
// falls back to the first.
size_t FindSection(std::string_view f, int wanted) {
    if (wanted == 0) return 0;
    size_t i = 0;
    int section = 0;
    while (i < f.size()) {
        char c = f[i++];
        // Quoted text and escaped characters are stepped over, so a semicolon inside them does not
        // end a section.
        if (c == '\'' || c == '"') {
            while (i < f.size() && f[i] != c) ++i;
            if (i < f.size()) ++i;
        } else if (c == '\\') {
            if (i < f.size()) ++i;
        } else if (c == ';') {
            if (++section == wanted) {
                // In "0;;z" section 1 is empty and yields 0, the first section, while section 2
                // yields 3, where the z stands.
                if (i < f.size() && f[i] != ';') return i;
                return 0;
            }
        }
    }
    return 0;
}

// What the first pass learns about a section. Positions count digit placeholders from the left:
// "#,##0.00" gives digitCount 6, decimalPos 4, firstDigit 3, lastDigit 6 and groups set.
struct Picture {
    int digitCount = 0;
    int decimalPos = -1;
    // INT_MAX means no '0' was seen, so no leading zeros are forced.
    int firstDigit = INT_MAX;
    int lastDigit = 0;
    int scaleAdjust = 0;
    bool groups = false;
    bool scientific = false;
};

bool StartsWith(std::string_view f, size_t i, std::string_view what) {
    return f.substr(i, what.size()) == what;
}

const std::string_view PerMille = "\xE2\x80\xB0";

Picture Measure(std::string_view f, size_t start) {
    Picture p;
    int groupPos = -1;
    int groupCount = 0;
    size_t i = start;
    while (i < f.size() && f[i] != ';') {
        char c = f[i++];
        switch (c) {
            case '#':
                ++p.digitCount;
                break;
            case '0':
                // firstDigit counts the placeholders before the first '0', and lastDigit those up
                // to and including the last one. Between them zeros must be written even where the
                // number has no digit.
                if (p.firstDigit == INT_MAX) p.firstDigit = p.digitCount;
                ++p.digitCount;
                p.lastDigit = p.digitCount;
                break;
            case '.':
                if (p.decimalPos < 0) p.decimalPos = p.digitCount;
                break;
            case ',':
                // A comma before the first placeholder or after the decimal point has no effect.
                if (p.digitCount > 0 && p.decimalPos < 0) {
                    if (groupPos >= 0) {
                        // Commas with no placeholder between them are counted together, as they
                        // may turn out to scale. Once a digit has come between, the earlier comma
                        // can only have meant grouping.
                        if (groupPos == p.digitCount) {
                            ++groupCount;
                            break;
                        }
                        p.groups = true;
                    }
                    groupPos = p.digitCount;
                    groupCount = 1;
                }
                break;
            case '%':
                p.scaleAdjust += 2;
                break;
            case '\'':
            case '"':
                while (i < f.size() && f[i] != c) ++i;
                if (i < f.size()) ++i;
                break;
            case '\\':
                if (i < f.size()) ++i;
                break;
            case 'E':
            case 'e':
                // An E is an exponent only when a zero, or a sign and a zero, follows; otherwise
                // it is plain text.
                if ((i < f.size() && f[i] == '0') ||
                    (i + 1 < f.size() && (f[i] == '+' || f[i] == '-') && f[i + 1] == '0')) {
                    // The first step passes the sign or the first zero, the following ones the
                    // remaining zeros, so none is counted as a placeholder.
                    while (++i < f.size() && f[i] == '0') {
                    }
                    p.scientific = true;
                }
                break;
            default:
                if (StartsWith(f, i - 1, PerMille)) {
                    p.scaleAdjust += 3;
                    // The index already stands past the first byte, so only the rest of the
                    // sequence is skipped.
                    i += PerMille.size() - 1;
                }
                break;
        }
    }
    if (p.decimalPos < 0) p.decimalPos = p.digitCount;
    if (groupPos >= 0) {
        // Commas right before the decimal point divide by 1000 each; elsewhere they group.
        if (groupPos == p.decimalPos) {
            // "0,," scales by -6, so 1234567 is written as 1.
            p.scaleAdjust -= groupCount * 3;
        } else {
            p.groups = true;
        }
    }
    return p;
}

}  // namespace

// The digits are taken by value because scaling and rounding change them here. No digits means
// zero, which asks for the third section; a negative number asks for the second.
void AppendCustom(std::string& out, Digits d, std::string_view f) {
    size_t section = FindSection(f, d.digits.empty() ? 2 : d.negative ? 1 : 0);
    Picture p = Measure(f, section);
    if (!d.digits.empty()) {
        // Moving the scale multiplies by a power of ten without touching the digits: 0.25 with a
        // percent sign goes from scale 0 to 2 and reads 25.
        d.scale += p.scaleAdjust;
        // The number of significant digits to keep. For 1.256 under "0.00" that is 1 + 3 - 1 = 3,
        // so 1256 becomes 126 and prints as 1.26. Scientific pictures fill every placeholder, so
        // there it is the placeholder count.
        int pos = p.scientific ? p.digitCount : d.scale + p.digitCount - p.decimalPos;
        Round(d, pos);
        // A value that rounds to zero is written by the zero section, when there is one.
        if (d.digits.empty()) {
            size_t zero = FindSection(f, 2);
            if (zero != section) {
                section = zero;
                // The new section has its own picture. Its scaling need not be applied, since
                // rounding to zero has reset the scale.
                p = Measure(f, section);
            }
        }
    }

    // From here positions are relative to the decimal point: units are 1, tens 2, the first
    // decimal 0, the second -1. "#,##0.00" gives firstDigit 1 and lastDigit -2.
    int firstDigit = p.firstDigit < p.decimalPos ? p.decimalPos - p.firstDigit : 0;
    int lastDigit = p.lastDigit > p.decimalPos ? p.decimalPos - p.lastDigit : 0;
    int digPos, adjust;
    if (p.scientific) {
        digPos = p.decimalPos;
        adjust = 0;
    } else {
        // digPos is the position about to be written and counts down. A positive adjust is the
        // surplus of integer digits over placeholders, a negative one the surplus of placeholders:
        // 7 under "000" starts at digPos 3 with adjust -2 and prints 007.
        digPos = d.scale > p.decimalPos ? d.scale : p.decimalPos;
        adjust = d.scale - p.decimalPos;
    }

    // Only the first section carries the sign; the others spell their own.
    if (d.negative && section == 0 && !d.digits.empty()) out.push_back('-');

    size_t next = 0;
    // Returns a null character once the digits run out, which callers turn into a zero or into
    // nothing.
    auto digit = [&]() -> char { return next < d.digits.size() ? d.digits[next++] : '\0'; };
    auto group = [&]() {
        // Must run before digPos is lowered. After the thousands digit digPos is 4, and (4 - 1) %
        // 3 is 0, so a comma follows; after the units digit none does.
        if (p.groups && digPos > 1 && (digPos - 1) % 3 == 0) out.push_back(',');
    };
    bool decimalWritten = false;
    bool scientific = p.scientific;
    size_t i = section;
    while (i < f.size() && f[i] != ';') {
        char c = f[i++];
        if (adjust > 0 && (c == '#' || c == '0' || c == '.')) {
            // The number has more integer digits than the picture: write them all here.
            while (adjust > 0) {
                char ch = digit();
                out.push_back(ch ? ch : '0');
                group();
                --digPos;
                --adjust;
            }
        }
        switch (c) {
            case '#':
            case '0': {
                char ch;
                if (adjust < 0) {
                    ++adjust;
                    // The number has no digit this far left, so only placeholders at or after the
                    // first '0' write one.
                    ch = digPos <= firstDigit ? '0' : '\0';
                } else {
                    ch = digit();
                    // Past the last digit, zeros go on as far as the last '0': 1.5 gives 1.50
                    // under "0.00" but 1.5 under "0.0#".
                    if (!ch) ch = digPos > lastDigit ? '0' : '\0';
                }
                if (ch) {
                    out.push_back(ch);
                    group();
                }
                --digPos;
                break;
            }
            case '.':
                if (digPos != 0 || decimalWritten) break;
                // The point is written only if a decimal is sure to follow, so 5 under "0.##"
                // prints 5 without a trailing point.
                if (lastDigit < 0 || (p.decimalPos < p.digitCount && next < d.digits.size())) {
                    out.push_back('.');
                    decimalWritten = true;
                }
                break;
            // Commas took effect while measuring and print nothing themselves.
            case ',':
                break;
            case '%':
                out.push_back('%');
                break;
            case '\'':
            case '"':
                while (i < f.size() && f[i] != c) out.push_back(f[i++]);
                if (i < f.size()) ++i;
                break;
            case '\\':
                if (i < f.size()) out.push_back(f[i++]);
                break;
            case 'E':
            case 'e': {
                bool plus = false;
                if (scientific &&
                    ((i < f.size() && f[i] == '0') ||
                     (i + 1 < f.size() && (f[i] == '+' || f[i] == '-') && f[i + 1] == '0'))) {
                    if (f[i] == '+') plus = true;
                    if (f[i] != '0') ++i;
                    int zeros = 0;
                    while (i < f.size() && f[i] == '0') {
                        ++zeros;
                        ++i;
                    }
                    if (zeros > 10) zeros = 10;
                    // 12345 under "0.00E+0" has scale 5 and one integer placeholder, so the
                    // exponent is 4 and the result 1.23E+4.
                    int exponent = d.digits.empty() ? 0 : d.scale - p.decimalPos;
                    AppendExponent(out, exponent, c, zeros, plus);
                    // Only the first exponent is filled in; a later one is copied as text.
                    scientific = false;
                } else {
                    out.push_back(c);
                    // The sign and zeros are copied along with the letter, so the zeros are not
                    // filled as digit placeholders.
                    if (i < f.size() && (f[i] == '+' || f[i] == '-')) out.push_back(f[i++]);
                    while (i < f.size() && f[i] == '0') out.push_back(f[i++]);
                }
                break;
            }
            default:
                out.push_back(c);
                break;
        }
    }
}

}  // namespace Engine::FormatDetail
