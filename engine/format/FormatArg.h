// FormatArg: one argument of a composite format, a small tagged view over the value.
// Numbers, bools, characters and text are held directly; any other type takes part when it
// provides `std::string ToString(std::string_view format) const` (implementing IFormattable
// is one way), so modules above the engine format their own types without the engine
// knowing them. A FormatArg refers to the caller's value: build it for one call only.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace Engine {

// A value that formats itself; `format` is the text after ':' in a format item (may be empty).
class IFormattable {
public:
    virtual ~IFormattable() = default;
    virtual std::string ToString(std::string_view format) const = 0;
};

template <class T>
concept SelfFormatting = requires(const T& v, std::string_view f) {
    { v.ToString(f) } -> std::convertible_to<std::string>;
};

class FormatArg {
public:
    enum class Kind { None, Int32, Int64, UInt64, Float, Double, Bool, Char, String, Custom };

    // No value: formats as the empty text.
    FormatArg() = default;
    FormatArg(std::nullptr_t) {}
    FormatArg(bool v) : kind_(Kind::Bool) { u_.b = v; }
    FormatArg(char v) : kind_(Kind::Char) { u_.c = v; }
    // Narrow signed kinds keep their width for the two's-complement "X" (-1 is "FF", "FFFF").
    FormatArg(signed char v) : FormatArg(static_cast<int>(v)) { bits_ = 8; }
    FormatArg(short v) : FormatArg(static_cast<int>(v)) { bits_ = 16; }
    FormatArg(int v) : kind_(Kind::Int32) { u_.i = v; }
    FormatArg(long v) : kind_(Kind::Int64) { u_.i = v; }
    FormatArg(long long v) : kind_(Kind::Int64) { u_.i = v; }
    FormatArg(unsigned char v) : FormatArg(static_cast<long long>(v)) {}
    FormatArg(unsigned short v) : FormatArg(static_cast<long long>(v)) {}
    FormatArg(unsigned int v) : FormatArg(static_cast<long long>(v)) {}
    FormatArg(unsigned long v) : kind_(Kind::UInt64) { u_.u = v; }
    FormatArg(unsigned long long v) : kind_(Kind::UInt64) { u_.u = v; }
    FormatArg(float v) : kind_(Kind::Float) { u_.f = v; }
    FormatArg(double v) : kind_(Kind::Double) { u_.d = v; }
    FormatArg(long double v) : FormatArg(static_cast<double>(v)) {}
    // A null pointer is no value.
    FormatArg(const char* v) : kind_(v ? Kind::String : Kind::None), text_(v ? v : "") {}
    FormatArg(std::string_view v) : kind_(Kind::String), text_(v) {}
    FormatArg(const std::string& v) : kind_(Kind::String), text_(v) {}

    template <class T>
    requires(SelfFormatting<T> && !std::is_arithmetic_v<T> &&
             !std::is_convertible_v<const T&, std::string_view>) FormatArg(const T& v)
        : kind_(Kind::Custom) {
        u_.custom = {&v, [](const void* p, std::string_view f) -> std::string {
                         return static_cast<const T*>(p)->ToString(f);
                     }};
    }

    Kind GetKind() const { return kind_; }
    bool IsNone() const { return kind_ == Kind::None; }

    // The value's text under `format` (empty: the standard text). Throws FormatError for a
    // numeric format that is not valid for the value; bools, characters and text ignore it.
    std::string Text(std::string_view format = {}) const;
    // Appends the same text to `out`.
    void AppendTo(std::string& out, std::string_view format = {}) const;

private:
    struct Custom {
        const void* object;
        std::string (*format)(const void*, std::string_view);
    };
    Kind kind_ = Kind::None;
    unsigned char bits_ = 32;  // width of a signed Int32 value's original type
    union U {
        long long i;
        unsigned long long u;
        float f;
        double d;
        bool b;
        char c;
        Custom custom;
    } u_{};
    std::string_view text_;
};

}  // namespace Engine
