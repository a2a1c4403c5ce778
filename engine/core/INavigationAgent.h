// The small view of a navigation agent that framework helpers need (IsReachDestination).
// engine/navigation implements it; tests may implement it with a fake.
#pragma once

namespace Engine {

class INavigationAgent {
public:
    virtual ~INavigationAgent() = default;
    // True while a requested path is still being computed.
    virtual bool PathPending() const = 0;
    // Distance left along the current path to its end.
    virtual float RemainingDistance() const = 0;
    virtual float StoppingDistance() const = 0;
};

}  // namespace Engine
