// PlayerAutopilot: plays the player's runner in headless runs and with --autoplay, through
// what a person has and nothing else: it writes the joystick vector of InputHandlerData and
// presses the box button (Runner::OnBoxClicked). It reads the field the way a player reads
// the screen: the boxes and the goal, the monsters inside the player's own cone and the cones
// the monsters draw on the ground, the tunnels,
// and the walkable ground for the way there. It uses no randomness, so a seeded match
// replays exactly.
#pragma once

#include <vector>

#include "engine/math/Math.h"
#include "engine/navigation/NavMesh.h"
#include "framework/core/BaseMono.h"
#include "framework/input/InputHandlerData.h"

namespace Cragwatch {

class Runner;
class RunnerVariable;
class CollectBox;
class Tunnel;
namespace Characters {
class Character;
}

class PlayerAutopilot : public Kestrune::Core::BaseMono {
public:
    RunnerVariable* player = nullptr;
    Kestrune::Input::InputHandlerDataVariable* inputHandlerData = nullptr;
    // A monster in the cone nearer than this sends the runner into its box.
    float hideDistance = 10.f;
    // A monster this near is noticed all round (it is on screen next to the runner).
    float nearDistance = 7.f;
    // A monster in sight is a threat when its cone holds the runner or it is this near.
    float closeDistance = 4.5f;
    // Seconds without seeing a monster before it climbs out again, and only while no monster
    // is nearer than leaveDistance.
    float hideCalmSeconds = 1.5f;
    float leaveDistance = 8.f;
    // A monster nearer than this when noticed would catch it while the box opens: it runs.
    float hideMinDistance = 6.5f;
    // Seen from farther than hideMinDistance, it goes on instead of hiding when its way on
    // points away from the monster at least this much (the cosine of the angle between).
    float goOnDot = 0.5f;
    // Hidden with a monster nearer than this, it walks away in the box.
    float boxWalkDistance = 9.f;
    // Carrying, a next box that adds more than this to the way to the goal waits.
    float detourDistance = 8.f;
    // The drawn catch zones are kept this far off, looking this far ahead of the runner.
    float zoneMargin = 1.f;
    float zoneLookAhead = 2.f;
    // The way is planned again this often (seconds), or whenever the target moves on.
    float replanSeconds = 0.5f;
    // A box with a monster this near is left for later while another is free.
    float boxDangerDistance = 6.f;
    // A tunnel this near, not past the monster, is taken to escape rather than the box.
    float tunnelDistance = 6.f;
    // Walking at a box this long without getting nearer, it tries another one.
    float stuckSeconds = 4.f;

    enum class Mode { Collect, Deliver, Hide, Flee, Idle };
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
    // The nearest monster noticed (in the cone within hideDistance, or all round within
    // nearDistance), or null.
    // or one whose own cone holds the runner within nearDistance.
    Characters::Character* NoticedMonster(Runner& runner) const;
    // The nearest free box without a monster beside it, else the nearest box.
    CollectBox* SafeBox(Runner& runner);
    // Whether `at` lies in the drawn catch zone of a monster without a cone, widened by
    // `margin`.
    bool InLurkZone(Runner& runner, const Engine::Vector3& at, float margin) const;
    // The stick turned as little as it takes so the way ahead stays out of those zones.
    Engine::Vector2 AroundZones(Runner& runner, Engine::Vector2 stick) const;
    // The stick for walking in the box: away from the monster, on towards `goal` (when set)
    // where that does not lead back at it, along a free line.
    Engine::Vector2 BoxWalk(Runner& runner, const Engine::Vector3& monster,
                            const Engine::Vector3* goal);
    // The nearest monster with a cone that is on screen around the runner, and how far it is.
    Characters::Character* NearestConeMonster(Runner& runner, float& dist) const;
    // The nearest tunnel within tunnelDistance whose way in does not lead at the monster.
    Tunnel* EscapeTunnel(Runner& runner, const Engine::Vector3& monster) const;

    Mode mode_ = Mode::Idle;
    Engine::Vector2 stick_{0.f};
    Engine::NavMeshPath path_;  // kept: replanning reuses its corner storage
    size_t corner_ = 0;
    Engine::Vector3 planned_{1e9f};
    float replanIn_ = 0.f;
    float calm_ = 0.f;
    float hiddenFor_ = 0.f;
    Engine::Vector3 fleeLine_{0.f};
    CollectBox* boxTarget_ = nullptr;
    float boxBest_ = 1e9f;
    float boxStuck_ = 0.f;
    std::vector<CollectBox*> skipped_;
    int hidePhase_ = 0;  // 0 out, 1 stick released, 2 tapped (in or opening)
};

}  // namespace Cragwatch
