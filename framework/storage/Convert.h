// Boxing of values into a store slot (std::any) and the conversion of a stored slot back to a
// requested kind, with the standard conversions between the primitive kinds.
//
// Stored kinds: bool, int32_t, int64_t, float, double, std::string, EnumValue, ShortDouble,
// SVector2, SVector3, PersistentData, and null (an empty std::any). Anything else can be put
// into memory but makes the next save fail.
#pragma once

#include <any>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "framework/datatypes/ConversionError.h"
#include "framework/datatypes/ShortDouble.h"
#include "framework/storage/EnumValue.h"
#include "framework/storage/SVector.h"

namespace Kestrune::DataStorage {

class PersistentData;

namespace detail {
bool ToBool(const std::any& in);
int32_t ToInt32(const std::any& in);
int64_t ToInt64(const std::any& in);
float ToFloat(const std::any& in);
double ToDouble(const std::any& in);
// A stored null becomes the empty text (a std::string cannot be null).
std::string ToText(const std::any& in);
[[noreturn]] void ThrowCannotConvert(const std::any& in, std::string_view to);
}  // namespace detail

// Member names of a stored enumeration, by its full type name, so that its text is the
// member's name (as the platform prints an enumeration) rather than its number. Unnamed
// numbers and unregistered types print as numbers.
void NameEnumMembers(const std::string& typeName,
                     std::initializer_list<std::pair<int32_t, std::string_view>> members);
// The member's name, or empty when the type or number has none.
std::string EnumMemberName(const EnumValue& value);

// The readable name of a stored kind ("int32", "string", "Cragwatch.PlayState", ...).
std::string KindName(const std::any& value);

template <class T>
constexpr std::string_view TargetName() {
    if constexpr (std::is_same_v<T, DataTypes::ShortDouble>)
        return "ShortDouble";
    else if constexpr (std::is_same_v<T, SVector2>)
        return "SVector2";
    else if constexpr (std::is_same_v<T, SVector3>)
        return "SVector3";
    else if constexpr (std::is_same_v<T, EnumValue>)
        return "enumeration";
    else if constexpr (std::is_same_v<T, PersistentData>)
        return "PersistentData";
    else
        return "the requested type";
}

// Puts a value into a slot as its own kind: text as std::string, 32- and 64-bit signed
// integers as int32_t / int64_t, enumerations as EnumValue.
template <class T>
std::any Box(T&& value) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, std::any>) {
        return std::forward<T>(value);
    } else if constexpr (std::is_same_v<U, std::nullptr_t>) {
        return {};
    } else if constexpr (std::is_convertible_v<U, std::string_view> &&
                         !std::is_same_v<U, std::string>) {
        if constexpr (std::is_pointer_v<U>) {
            if (value == nullptr) return {};
        }
        return std::string(std::string_view(value));
    } else if constexpr (std::is_enum_v<U>) {
        return EnumValue{std::string(PersistentEnum<U>::name), static_cast<int32_t>(value)};
    } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U> && sizeof(U) == 4) {
        return static_cast<int32_t>(value);
    } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U> && sizeof(U) == 8) {
        return static_cast<int64_t>(value);
    } else {
        return U(std::forward<T>(value));
    }
}

// The conversion of a stored slot to T. Enumerations go through their number; the primitive
// kinds convert into each other (integers round-to-even from floats and fail when out of
// range, text is parsed in the invariant culture); other kinds convert only to themselves.
// An unconvertible value throws ConversionError; the default only gives an enumeration's
// numeric default where the slot holds none.
template <class T>
T To(const std::any& in, const T& def = T{}) {
    if constexpr (std::is_enum_v<T>) {
        (void)def;  // a stored null fails like any value kind; the default is not a stand-in
        if (in.type() == typeid(EnumValue))
            return static_cast<T>(std::any_cast<const EnumValue&>(in).value);
        return static_cast<T>(detail::ToInt32(in));
    } else if constexpr (std::is_same_v<T, bool>) {
        return detail::ToBool(in);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) == 4) {
        return static_cast<T>(detail::ToInt32(in));  // int, long on 32-bit targets
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) == 8) {
        return static_cast<T>(detail::ToInt64(in));  // long, long long: the same 64 bits
    } else if constexpr (std::is_same_v<T, float>) {
        return detail::ToFloat(in);
    } else if constexpr (std::is_same_v<T, double>) {
        return detail::ToDouble(in);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return detail::ToText(in);
    } else if constexpr (std::is_same_v<T, std::any>) {
        return in;
    } else {
        if (const auto* v = std::any_cast<T>(&in)) return *v;
        if constexpr (std::is_same_v<T, PersistentData>) {
            if (!in.has_value()) return T{};  // a reference kind: null reads as empty
        }
        detail::ThrowCannotConvert(in, TargetName<T>());
    }
}

}  // namespace Kestrune::DataStorage
