#include "framework/storage/Convert.h"

#include <cxxabi.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <unordered_map>

#include "framework/datatypes/NumberText.h"
#include "framework/storage/PersistentData.h"

namespace Kestrune::DataStorage {

using DataTypes::ShortDouble;

std::string KindName(const std::any& v) {
    if (!v.has_value()) return "null";
    if (v.type() == typeid(bool)) return "bool";
    if (v.type() == typeid(int32_t)) return "int32";
    if (v.type() == typeid(int64_t)) return "int64";
    if (v.type() == typeid(float)) return "float";
    if (v.type() == typeid(double)) return "double";
    if (v.type() == typeid(std::string)) return "string";
    if (auto* e = std::any_cast<EnumValue>(&v)) return e->typeName;
    if (v.type() == typeid(ShortDouble)) return "ShortDouble";
    if (v.type() == typeid(SVector2)) return "SVector2";
    if (v.type() == typeid(SVector3)) return "SVector3";
    if (v.type() == typeid(PersistentData)) return "PersistentData";
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(v.type().name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(v.type().name());
}

namespace {

std::unordered_map<std::string, std::unordered_map<int32_t, std::string>>& EnumNames() {
    static std::unordered_map<std::string, std::unordered_map<int32_t, std::string>> names;
    return names;
}

}  // namespace

void NameEnumMembers(const std::string& typeName,
                     std::initializer_list<std::pair<int32_t, std::string_view>> members) {
    auto& table = EnumNames()[typeName];
    for (const auto& [value, name] : members) table.emplace(value, std::string(name));
}

std::string EnumMemberName(const EnumValue& value) {
    const auto& names = EnumNames();
    auto type = names.find(value.typeName);
    if (type == names.end()) return {};
    auto member = type->second.find(value.value);
    return member == type->second.end() ? std::string() : member->second;
}

namespace detail {
namespace {

std::string_view Trim(std::string_view s) {
    const char* ws = " \t\n\r\v\f";
    const size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

[[noreturn]] void ThrowFormat(std::string_view text, std::string_view to) {
    throw ConversionError("cannot convert the text \"" + std::string(text) + "\" to " +
                          std::string(to) + ": not in a correct format");
}

[[noreturn]] void ThrowOverflow(const std::any& in, std::string_view to) {
    throw ConversionError("value " + ToText(in) + " (" + KindName(in) +
                          ") is too large or too small for " + std::string(to));
}

// Optional sign and decimal digits, surrounding white space allowed.
template <class I>
I ParseInteger(const std::string& text, const std::any& in, std::string_view to) {
    std::string_view s = Trim(text);
    // One optional sign, then digits only: "+-5" and "--5" are not numbers.
    const bool plus = !s.empty() && s[0] == '+';
    if (plus) s.remove_prefix(1);
    const size_t firstDigit = !plus && !s.empty() && s[0] == '-' ? 1 : 0;
    if (s.size() <= firstDigit || !std::isdigit(static_cast<unsigned char>(s[firstDigit])))
        ThrowFormat(text, to);
    I out{};
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    if (r.ec == std::errc::result_out_of_range) ThrowOverflow(in, to);
    if (r.ec != std::errc{} || r.ptr != s.data() + s.size()) ThrowFormat(text, to);
    return out;
}

// Float styles of the invariant culture: one optional sign, digits with ',' group separators
// before the point, an optional fraction and exponent, and the exact symbols "NaN",
// "Infinity" and "-Infinity". Nothing else is a number ("inf", "nan", "infinity", "+-5", hex).
// A magnitude beyond the double range is an overflow error, one too small becomes zero.
double ParseDouble(const std::string& text, const std::any& in, std::string_view to) {
    std::string_view s = Trim(text);
    if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (s == "Infinity" || s == "+Infinity") return std::numeric_limits<double>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
    std::string clean;
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') clean += '-';
        ++i;
    }
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits = true;
            clean += c;
        } else if (c == ',' && !point && digits) {
            continue;  // group separator
        } else if (c == '.' && !point) {
            point = true;
            clean += c;
        } else {
            break;
        }
    }
    if (!digits) ThrowFormat(text, to);
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        clean += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean += s[i++];
        const size_t expStart = i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) clean += s[i++];
        if (i == expStart) ThrowFormat(text, to);
    }
    if (i != s.size()) ThrowFormat(text, to);
    const double out = std::strtod(clean.c_str(), nullptr);
    if (std::isinf(out)) ThrowOverflow(in, to);
    return out;
}

// Nearest integer with ties to even, failing outside [lo, hi]: the standard conversion of a
// float to an integer kind.
template <class I>
I RoundToInteger(double v, const std::any& in, std::string_view to) {
    const double lo = static_cast<double>(std::numeric_limits<I>::min());
    const double hiExclusive = -lo;  // 2^31 or 2^63, exactly representable
    const double r = std::nearbyint(v);
    if (!(r >= lo && r < hiExclusive)) ThrowOverflow(in, to);
    return static_cast<I>(r);
}

float NarrowToFloat(double d);

// Text to a float overflows where the float range ends, not the double's.
float ParseFloat(const std::string& text, const std::any& in) {
    const double d = ParseDouble(text, in, "float");
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
        ThrowOverflow(in, "float");
    return static_cast<float>(d);
}

float NarrowToFloat(double d) {
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
        return d > 0 ? std::numeric_limits<float>::infinity()
                     : -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

}  // namespace

void ThrowCannotConvert(const std::any& in, std::string_view to) {
    if (!in.has_value())
        throw ConversionError("a stored null cannot be converted to " + std::string(to));
    throw ConversionError("a stored " + KindName(in) + " cannot be converted to " +
                          std::string(to));
}

bool ToBool(const std::any& in) {
    if (auto* v = std::any_cast<bool>(&in)) return *v;
    if (auto* v = std::any_cast<int32_t>(&in)) return *v != 0;
    if (auto* v = std::any_cast<int64_t>(&in)) return *v != 0;
    if (auto* v = std::any_cast<float>(&in)) return *v != 0;
    if (auto* v = std::any_cast<double>(&in)) return *v != 0;
    if (auto* v = std::any_cast<EnumValue>(&in)) return v->value != 0;
    if (auto* v = std::any_cast<std::string>(&in)) {
        std::string_view t = Trim(*v);
        auto eq = [&](std::string_view w) {
            if (t.size() != w.size()) return false;
            for (size_t i = 0; i < t.size(); ++i)
                if (std::tolower(static_cast<unsigned char>(t[i])) != w[i]) return false;
            return true;
        };
        if (eq("true")) return true;
        if (eq("false")) return false;
        ThrowFormat(*v, "bool");
    }
    ThrowCannotConvert(in, "bool");
}

int32_t ToInt32(const std::any& in) {
    if (auto* v = std::any_cast<int32_t>(&in)) return *v;
    if (auto* v = std::any_cast<bool>(&in)) return *v ? 1 : 0;
    if (auto* v = std::any_cast<int64_t>(&in)) {
        if (*v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max())
            ThrowOverflow(in, "int32");
        return static_cast<int32_t>(*v);
    }
    if (auto* v = std::any_cast<float>(&in)) return RoundToInteger<int32_t>(*v, in, "int32");
    if (auto* v = std::any_cast<double>(&in)) return RoundToInteger<int32_t>(*v, in, "int32");
    if (auto* v = std::any_cast<EnumValue>(&in)) return v->value;
    if (auto* v = std::any_cast<std::string>(&in)) return ParseInteger<int32_t>(*v, in, "int32");
    ThrowCannotConvert(in, "int32");
}

int64_t ToInt64(const std::any& in) {
    if (auto* v = std::any_cast<int64_t>(&in)) return *v;
    if (auto* v = std::any_cast<int32_t>(&in)) return *v;
    if (auto* v = std::any_cast<bool>(&in)) return *v ? 1 : 0;
    if (auto* v = std::any_cast<float>(&in)) return RoundToInteger<int64_t>(*v, in, "int64");
    if (auto* v = std::any_cast<double>(&in)) return RoundToInteger<int64_t>(*v, in, "int64");
    if (auto* v = std::any_cast<EnumValue>(&in)) return v->value;
    if (auto* v = std::any_cast<std::string>(&in)) return ParseInteger<int64_t>(*v, in, "int64");
    ThrowCannotConvert(in, "int64");
}

double ToDouble(const std::any& in) {
    if (auto* v = std::any_cast<double>(&in)) return *v;
    if (auto* v = std::any_cast<float>(&in)) return *v;
    if (auto* v = std::any_cast<int32_t>(&in)) return *v;
    if (auto* v = std::any_cast<int64_t>(&in)) return static_cast<double>(*v);
    if (auto* v = std::any_cast<bool>(&in)) return *v ? 1 : 0;
    if (auto* v = std::any_cast<EnumValue>(&in)) return v->value;
    if (auto* v = std::any_cast<std::string>(&in)) return ParseDouble(*v, in, "double");
    ThrowCannotConvert(in, "double");
}

float ToFloat(const std::any& in) {
    if (auto* v = std::any_cast<float>(&in)) return *v;
    if (auto* v = std::any_cast<std::string>(&in)) return ParseFloat(*v, in);
    if (in.type() == typeid(int64_t)) return static_cast<float>(*std::any_cast<int64_t>(&in));
    return NarrowToFloat(ToDouble(in));
}

std::string ToText(const std::any& in) {
    if (!in.has_value()) return {};
    if (auto* v = std::any_cast<std::string>(&in)) return *v;
    if (auto* v = std::any_cast<bool>(&in)) return *v ? "True" : "False";
    if (auto* v = std::any_cast<int32_t>(&in)) return std::to_string(*v);
    if (auto* v = std::any_cast<int64_t>(&in)) return std::to_string(*v);
    if (auto* v = std::any_cast<float>(&in)) return DataTypes::FloatText(*v);
    if (auto* v = std::any_cast<double>(&in)) return DataTypes::DoubleText(*v);
    if (auto* v = std::any_cast<EnumValue>(&in)) {
        std::string name = EnumMemberName(*v);
        return name.empty() ? std::to_string(v->value) : name;
    }
    ThrowCannotConvert(in, "string");
}

}  // namespace detail
}  // namespace Kestrune::DataStorage
