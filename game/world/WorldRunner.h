// What the world asks of a runner without knowing the runner module (which builds on this
// one): the runner component implements this, and world objects find it on the object that
// touched them.
#pragma once

namespace Engine {
class Collider;
}

namespace Cragwatch {

class IWorldRunner {
public:
    virtual ~IWorldRunner() = default;
    virtual bool IsPlayerRunner() const = 0;
};

// The runner that owns `other` (on its object or on the object of its rigid body), or null.
IWorldRunner* FindWorldRunner(Engine::Collider& other);

}  // namespace Cragwatch
