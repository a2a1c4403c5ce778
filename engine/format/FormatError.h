// The error thrown for a malformed composite format string or numeric format.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Engine {

class FormatError : public std::runtime_error {
public:
    // `position` is the zero-based index into `format` where the fault was found.
    FormatError(std::string_view what, size_t position, std::string_view format);

    size_t Position() const { return position_; }
    // The fault without the position and format text (used when re-raising with an offset).
    const std::string& Reason() const { return reason_; }

private:
    size_t position_;
    std::string reason_;
};

}  // namespace Engine
