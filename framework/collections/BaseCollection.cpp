/*
 * Turns a compiler's type name into readable text, falling back to the raw name when demangling
 * fails.
 */
#include "framework/collections/BaseCollection.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Kestrune::Collections {

std::string FullTypeName(const std::type_info& info) {
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free.
    std::unique_ptr<char, void (*)(void*)> p(
        abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && p ? p.get() : info.name();
}

}  // namespace Kestrune::Collections
