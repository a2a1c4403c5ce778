// Ground: marks a floor collider with what it is made of, so footsteps over it sound right.
// A floor without one sounds like dirt.
#pragma once

#include <cstdint>

#include "framework/core/BaseMono.h"

namespace Cragwatch::Characters {

enum class GroundType : int32_t { Grass = 0, Cement = 1, Dirt = 2, Metal = 3 };

class Ground : public Kestrune::Core::BaseMono {
public:
    GroundType groundType = GroundType::Grass;

    // BaseMono's fields, then groundType (by name: "Grass", "Cement", "Dirt", "Metal").
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Cragwatch::Characters
