/*
 * Turns a save tree into plain text that can be compared exactly with a listing printed by another
 * program. CanonicalListing walks the tree recursively through List, which writes a line for each
 * entry and then the entries of a nested dictionary under its path. Text goes through Hex and
 * floating-point numbers through Bits, so nothing is rounded or escaped. SortedLines comes last,
 * and listings from elsewhere must pass through it too before they are compared.
 */
#include "Canonical.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

using namespace Kestrune::DataStorage;

namespace {

// Hex digits cannot contain the tab, newline or slash that separate fields, lines and path parts.
// Reading bytes as unsigned matters: 0xe5 gives "e5", whereas a sign-extended char would be cut to
// "ff".
std::string Hex(std::string_view s) {
    std::string out;
    char b[3];
    for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02x", c);
        out += b;
    }
    return out;
}

// Bit patterns keep what a decimal print or == would blur: 0.0f is 00000000 and -0.0f is 80000000,
// and equal NaN patterns compare equal as text.
std::string Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    char b[16];
    std::snprintf(b, sizeof b, "%08" PRIx32, u);
    return b;
}

std::string Bits(double d) {
    uint64_t u;
    std::memcpy(&u, &d, 8);
    char b[24];
    std::snprintf(b, sizeof b, "%016" PRIx64, u);
    return b;
}

// any_cast matches the exact stored type, so an int32 is never listed as an int64. A child holding
// x = 1 gives the path 6368696c64 with "dict" and 1, then 6368696c64/78 with "int32" and 1.
void List(const PersistentData& p, const std::string& prefix, std::string& out) {
    for (const auto& [key, v] : p.data) {
        const std::string path = prefix + Hex(key);
        std::string line;
        if (!v.has_value())
            line = "null\t";
        else if (auto* x = std::any_cast<bool>(&v))
            line = std::string("bool\t") + (*x ? "1" : "0");
        else if (auto* x = std::any_cast<int32_t>(&v))
            line = "int32\t" + std::to_string(*x);
        else if (auto* x = std::any_cast<int64_t>(&v))
            line = "int64\t" + std::to_string(*x);
        else if (auto* x = std::any_cast<float>(&v))
            line = "float\t" + Bits(*x);
        else if (auto* x = std::any_cast<double>(&v))
            line = "double\t" + Bits(*x);
        else if (auto* x = std::any_cast<std::string>(&v))
            line = "string\t" + Hex(*x);
        else if (auto* x = std::any_cast<EnumValue>(&v))
            line = "enum " + x->typeName + "\t" + std::to_string(x->value);
        else if (auto* x = std::any_cast<Kestrune::DataTypes::ShortDouble>(&v))
            line = "ShortDouble\t" + Bits(x->value);
        else if (auto* x = std::any_cast<SVector2>(&v))
            line = "SVector2\t" + Bits(x->x) + "," + Bits(x->y);
        else if (auto* x = std::any_cast<SVector3>(&v))
            line = "SVector3\t" + Bits(x->x) + "," + Bits(x->y) + "," + Bits(x->z);
        else if (auto* x = std::any_cast<PersistentData>(&v)) {
            // The dictionary gets a line of its own with its count, otherwise an empty child would
            // leave no trace in the listing.
            line = "dict\t" + std::to_string(x->Count());
            List(*x, path + "/", out);
        } else
            line = "unknown " + KindName(v) + "\t";
        out.append(path).append("\t").append(line).append("\n");
    }
}

}  // namespace

std::string CanonicalListing(const PersistentData& root) {
    std::string out;
    List(root, "", out);
    return SortedLines(out);
}

// Blank lines are dropped, duplicates are kept and each remaining line ends in a newline, so an
// empty listing stays "".
std::string SortedLines(const std::string& listing) {
    std::vector<std::string> lines;
    std::istringstream in(listing);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) lines.push_back(l);
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (auto& l : lines) out += l + "\n";
    return out;
}
