// Runs one round in the scene: the clock, the player's steering (keyboard, or the
// autopilot), pick-ups, deliveries and catches reported by the player's triggers, the
// boxes' flights, sounds and bursts, and the HUD. Escape quits, R starts a new round.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/navigation/NavigationAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "framework/core/BaseMono.h"
#include "samples/sandbox/Hud.h"
#include "samples/sandbox/Round.h"

namespace Cragwatch::Sandbox {

class Watcher;

// Marks what the player can touch.
class Touchable : public Engine::Component {
public:
    enum class Kind { Box, Goal, Watcher };
    Kind kind = Kind::Box;
    int index = 0;
    std::string TypeName() const override { return "Touchable"; }
};

class RoundDirector;

// On the player: hands its trigger contacts to the director.
class PlayerTouch : public Engine::Component, public Engine::ICollisionListener {
public:
    RoundDirector* director = nullptr;
    void OnTriggerEnter(Engine::Collider& other) override { Touch(other); }
    void OnTriggerStay(Engine::Collider& other) override { Touch(other); }
    std::string TypeName() const override { return "PlayerTouch"; }

private:
    void Touch(Engine::Collider& other);
};

class RoundDirector : public Kestrune::Core::BaseMono {
public:
    std::optional<Round> round;
    std::vector<Engine::SceneObject*> boxes;
    Engine::SceneObject* player = nullptr;
    Engine::NavigationAgent* playerAgent = nullptr;
    Watcher* watcher = nullptr;
    Engine::ParticleSystem* burst = nullptr;
    Hud hud;
    bool autopilot = false;
    // Quit the application a moment after the round ends (headless runs).
    bool quitWhenOver = false;
    float playerSpeed = 5.f;
    std::string sceneName = "sandbox";
    Engine::AudioClipPtr pickupClip, deliverClip, caughtClip, tickClip;

    void Touch(const Touchable& t);
    // A digest of what a player sees at the end: result, counts, time, and every box's,
    // the player's and the watcher's position to the decimetre.
    uint64_t StateHash() const;

    void Tick() override;
    void LateTick() override;
    std::string TypeName() const override { return "RoundDirector"; }

private:
    void Steer();
    void Ended();
    void Play(const Engine::AudioClipPtr& clip, float volume, float pitch = 1.f);
    Engine::Vector3 PileSlot(int n) const;

    float replan_ = 0.f;
    float overFor_ = 0.f;
    bool ended_ = false;
    int lastTickSecond_ = -1;
};

}  // namespace Cragwatch::Sandbox
