// Text of event values for the convertible listeners and variables, through the engine's
// composite formatting (invariant culture): the default text of a value and one-argument
// formats such as "{0}" or "{0:0.#}". ShortDouble formats by its own rules.
#pragma once

#include <string>
#include <string_view>

#include "engine/format/Format.h"

namespace Kestrune::Events {

template <class T>
concept Formattable = requires(const T& v) {
    Engine::FormatArg(v);
};

// The value's standard text ("True", "2.5", the string itself); a type with its own
// ToString() (ShortDouble: "0.#") uses that.
template <Formattable T>
std::string DefaultText(const T& v) {
    if constexpr (requires {
                      { v.ToString() } -> std::convertible_to<std::string>;
                  })
        return v.ToString();
    else
        return Engine::FormatArg(v).Text();
}

template <Formattable T>
std::string Format(std::string_view format, const T& value) {
    return Engine::Format(format, value);
}

}  // namespace Kestrune::Events
