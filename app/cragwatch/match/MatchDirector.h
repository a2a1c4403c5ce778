// MatchDirector: watches one match for the run around it. Headless it prints the match's
// progress (joins and messages, deliveries, catches, the clock every ten seconds, the start
// of play), and when the result is in it prints the result line and the match-state hash,
// keeps them for the series summary and starts the next match, goes home or ends the run.
// The result popups take a match opened from home back there. It also feeds the player's input: a
// replay's frames, or in a window the keyboard (WASD or the arrows steer, Space hides in the box)
// besides the on-screen stick.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "app/cragwatch/match/Session.h"
#include "framework/core/BaseMono.h"
#include "framework/events/Events.h"
#include "framework/input/InputHandlerData.h"
#include "framework/variables/Variables.h"
#include "game/characters/Character.h"

namespace Cragwatch {
class GameLauncher;
class Runner;
}  // namespace Cragwatch

namespace Cragwatch::App::Match {

class MatchDirector : public Kestrune::Core::BaseMono,
                      public Kestrune::Events::IEventListener<std::string> {
public:
    Session* session = nullptr;
    GameLauncher* launcher = nullptr;
    Characters::CharacterCollection* runners = nullptr;
    Characters::CharacterCollection* monsters = nullptr;
    Kestrune::Variables::IntegerVariable* delivered = nullptr;
    Kestrune::Variables::IntegerVariable* required = nullptr;
    Kestrune::Input::InputHandlerDataVariable* input = nullptr;
    Kestrune::Events::StringEvent* messageEvent = nullptr;
    // Asks for the next match of a series (the scene is built again at the next frame).
    std::function<void()> nextMatch;

    std::string TypeName() const override { return "MatchDirector"; }
    void ListenEvents() override;
    void StopListenEvents() override;
    void OnEventRaised(const std::string& text) override;

    // Called once the scene exists: the match's frames count from here.
    void Begin();
    void EarlyTick() override;
    void Tick() override;

    // A progress line, stamped with the match clock (headless only).
    void Say(const std::string& line) const;
    // The result is in ("win", "lose" or "timeout"): report it and move on. Once per match.
    void Finish(const std::string& result);
    bool Finished() const { return finished_; }
    // The scene is about to go (the loading screen takes the pooled runners back at once):
    // nothing may steer or read the player's runner any more.
    void LetGo();
    uint64_t StateHash() const;

private:
    std::string ClockNow() const;
    void Steer(Runner& player);
    void NoteCatches();
    void CountPlayAllocations();

    bool finished_ = false, began_ = false, keyboardSteering_ = false;
    int lastDelivered_ = 0, lastTens_ = -1;
    float startTime_ = 0.f;
    int64_t startFrame_ = -1;
    std::map<const Runner*, bool> attacked_;
    // Allocations in steady play, printed with --stats.
    struct {
        uint64_t allocations = 0, frames = 0, quietFrames = 0;
    } play_;
    uint64_t allocationsBefore_ = 0;
    bool playingBefore_ = false;
    std::map<std::string, int> catches_;
};

}  // namespace Cragwatch::App::Match
