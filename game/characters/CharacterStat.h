// CharacterStat: a character's tuning values, authored; code reads them only.
#pragma once

#include "framework/core/BaseSO.h"

namespace Cragwatch::Characters {

class CharacterStat : public Kestrune::Core::BaseSO {
public:
    float iq = 0.f;
    float walkSpeed = 0.f;
    float runSpeed = 0.f;
    float viewRadius = 0.f;
    float viewAngle = 0.f;
    float stoppingDistance = 0.f;
    float wanderingRadius = 0.f;
    float attackRadius = 0.f;
    float dashSpeed = 0.f;
    float acceleration = 0.f;

    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Cragwatch::Characters
