// ConversionError: a stored or given value that cannot become the requested kind. Thrown by
// the storage conversions; callers that read saved values decide how to recover.
#pragma once

#include <stdexcept>
#include <string>

namespace Kestrune {

class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Kestrune
