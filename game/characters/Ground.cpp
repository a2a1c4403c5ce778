/*
 * Names the ground kinds in the order of their enum values, 0 to 3, so a new kind needs its name
 * in the matching place.
 */
#include "game/characters/Ground.h"

#include "engine/core/Fields.h"

template <>
struct Engine::EnumNames<Cragwatch::Characters::GroundType> {
    static std::span<const std::string_view> Get() {
        static const std::string_view names[] = {"Grass", "Cement", "Dirt", "Metal"};
        return names;
    }
};

namespace Cragwatch::Characters {

void Ground::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("groundType", groundType);
}

}  // namespace Cragwatch::Characters
