#include "engine/core/Fields.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Engine {

std::string ShortTypeName(const std::type_info& info) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> p(
        abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
    std::string s = status == 0 && p ? p.get() : info.name();
    // Only the outer name loses its namespaces; template arguments stay readable as written.
    size_t angle = s.find('<');
    size_t cut = s.rfind("::", angle == std::string::npos ? s.size() : angle);
    return cut == std::string::npos ? s : s.substr(cut + 2);
}

}  // namespace Engine
