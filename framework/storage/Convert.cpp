#include "framework/storage/Convert.h"

#include <cxxabi.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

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
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty() || s[0] == '+') ThrowFormat(text, to);
    I out{};
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    if (r.ec == std::errc::result_out_of_range) ThrowOverflow(in, to);
    if (r.ec != std::errc{} || r.ptr != s.data() + s.size()) ThrowFormat(text, to);
    return out;
}

// Float styles: sign, digits with ',' group separators before the point, exponent, and
// the invariant symbols NaN / Infinity. Out-of-range magnitudes become infinities.
double ParseDouble(const std::string& text, std::string_view to) {
    std::string_view s = Trim(text);
    if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (s == "Infinity" || s == "+Infinity") return std::numeric_limits<double>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
    std::string clean;
    bool seenPoint = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '.' || c == 'e' || c == 'E') seenPoint = true;
        if (c == ',' && !seenPoint && i > 0) continue;
        if (c == '+' && i == 0) continue;
        clean += c;
    }
    if (clean.empty() || clean[0] == '+') ThrowFormat(text, to);
    double out = 0;
    auto r =
        std::from_chars(clean.data(), clean.data() + clean.size(), out, std::chars_format::general);
    if (r.ptr != clean.data() + clean.size()) ThrowFormat(text, to);
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars reports both overflow and underflow; tell them apart by the exponent.
        const double approx = std::strtod(clean.c_str(), nullptr);
        return approx;
    }
    if (r.ec != std::errc{}) ThrowFormat(text, to);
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
    if (auto* v = std::any_cast<std::string>(&in)) return ParseDouble(*v, "double");
    ThrowCannotConvert(in, "double");
}

float ToFloat(const std::any& in) {
    if (auto* v = std::any_cast<float>(&in)) return *v;
    if (auto* v = std::any_cast<std::string>(&in)) return NarrowToFloat(ParseDouble(*v, "float"));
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
    if (auto* v = std::any_cast<EnumValue>(&in)) return std::to_string(v->value);
    ThrowCannotConvert(in, "string");
}

}  // namespace detail
}  // namespace Kestrune::DataStorage
