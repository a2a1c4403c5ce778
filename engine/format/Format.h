// Composite formatting in the .NET style, invariant culture:
//   Format("{0:0.#} of {1}", 2.5, 3)  ->  "2.5 of 3"
// A format item is {index[,alignment][:format]}: the alignment pads with blanks to that
// width, on the left when positive and on the right when negative; the format is passed to
// the argument (see NumberFormat.h for numbers). "{{" and "}}" are literal braces. A
// malformed string, or an index with no argument, throws FormatError naming the position.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "engine/format/FormatArg.h"
#include "engine/format/FormatError.h"

namespace Engine {

std::string FormatList(std::string_view format, std::span<const FormatArg> args);
void AppendFormatList(std::string& out, std::string_view format, std::span<const FormatArg> args);

template <class... A>
std::string Format(std::string_view format, const A&... args) {
    const std::array<FormatArg, sizeof...(A)> list{FormatArg(args)...};
    return FormatList(format, list);
}

}  // namespace Engine
