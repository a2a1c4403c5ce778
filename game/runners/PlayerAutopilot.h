// PlayerAutopilot: plays the player's runner in headless runs and with --autoplay, through
// what a person has and nothing else: it writes the joystick vector of InputHandlerData and
// presses the box button (Runner::OnBoxClicked). It reads the field the way a player reads
// the screen: the boxes and the goal, the monsters inside the player's own cone, the tunnels,
// and the walkable ground for the way there. It uses no randomness, so a seeded match
// replays exactly.
#pragma once

#include <vector>

#include "engine/math/Math.h"
#include "framework/core/BaseMono.h"
#include "framework/input/InputHandlerData.h"

namespace Cragwatch {

class Runner;
class RunnerVariable;

class PlayerAutopilot : public Kestrune::Core::BaseMono {
public:
    RunnerVariable* player = nullptr;
    Kestrune::Input::InputHandlerDataVariable* inputHandlerData = nullptr;
    // A monster seen nearer than this sends the runner into its box.
    float hideDistance = 6.f;
    // Seconds without seeing a monster before it climbs out again.
    float hideCalmSeconds = 1.5f;
    // The way is planned again this often (seconds), or whenever the target moves on.
    float replanSeconds = 0.5f;

    enum class Mode { Collect, Deliver, Hide, Idle };
    Mode CurrentMode() const { return mode_; }
    // The stick direction chosen this frame (x, y of the joystick).
    Engine::Vector2 Stick() const { return stick_; }

    // One decision: called every tick, before the runner's own state machine reads input.
    void Decide(Runner& runner);

    void EarlyTick() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void SetStick(Engine::Vector2 v);
    Engine::Vector2 SteerTo(Runner& runner, const Engine::Vector3& target);

    Mode mode_ = Mode::Idle;
    Engine::Vector2 stick_{0.f};
    std::vector<Engine::Vector3> corners_;
    size_t corner_ = 0;
    Engine::Vector3 planned_{1e9f};
    float replanIn_ = 0.f;
    float calm_ = 0.f;
    int hidePhase_ = 0;  // 0 out, 1 stick released, 2 tapped (in or opening)
};

}  // namespace Cragwatch
