// How an enumeration lives in a store: its full type name (as the save file names it) and
// its number. A C++ enum becomes storable by naming its type once:
//   KESTRUNE_PERSISTENT_ENUM(Cragwatch::PlayState, "Cragwatch.PlayState")
// (at global scope). Set() of an unnamed enum does not compile.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Kestrune::DataStorage {

struct EnumValue {
    std::string typeName;
    int32_t value = 0;
    bool operator==(const EnumValue&) const = default;
};

template <class E>
struct PersistentEnum;  // specialised by KESTRUNE_PERSISTENT_ENUM

}  // namespace Kestrune::DataStorage

#define KESTRUNE_PERSISTENT_ENUM(Type, FullName)           \
    template <>                                            \
    struct Kestrune::DataStorage::PersistentEnum<Type> {   \
        static constexpr std::string_view name = FullName; \
    }
