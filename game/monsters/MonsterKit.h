// What the four hunters share around a catch: holding the victim in a hand slot and letting
// it go, the slam effect of a blow, and sockets that ride on a bone of the monster's rig.
#pragma once

#include <string>

#include "engine/core/ObjectTemplate.h"
#include "engine/render/ParticleSystem.h"
#include "framework/core/BaseMono.h"

namespace Kestrune::Pools {
class Pools;
}

namespace Cragwatch {

class Runner;

namespace MonsterKit {
// Puts the victim into `slot` at its origin, unrotated and unscaled.
void Hold(Runner& victim, Engine::SceneObject& slot);
// Lets the victim go to the scene root where it is, at scale one.
void Release(Runner& victim);
// A slam effect at `placement`'s world pose, with its world scale as local scale, taken from
// `pools` (it goes back by itself when its particles end) and played. Without a pool or a
// template the placement's own effect plays instead, so the count never grows.
Engine::SceneObject* SpawnSlam(Kestrune::Pools::Pools* pools, const Engine::ObjectTemplate* prefab,
                               Engine::ParticleSystem* placement);
}  // namespace MonsterKit

// Moves its object under the bone named `bone` of the rig that the root's SkinnedBody built,
// keeping its authored local pose (hand slots, the second head, blood emitters). The rig
// exists only once the template is built, so the move happens at Initialize (the pool's
// initialisation, or the first frame with initOnStart).
class BoneSocket : public Kestrune::Core::BaseMono {
public:
    std::string bone;

    // Idempotent; false while no such bone exists.
    bool Attach();
    void Initialize() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    bool attached_ = false;
};

}  // namespace Cragwatch
