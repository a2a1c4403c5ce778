// The rules of one box-collecting round, apart from any scene: a countdown, boxes that wait
// at their home spot, ride with the player (up to a carry limit) and count once delivered.
// Won when the required number is delivered before the clock runs out, lost otherwise.
// Every change a player would notice is logged as one line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace Cragwatch::Sandbox {

enum class BoxState { Waiting, Carried, Delivered };
enum class RoundResult { Playing, Won, Lost };

struct RoundSettings {
    float duration = 60.f;
    int required = 6;
    int carryLimit = 3;
};

class Round {
public:
    Round(RoundSettings settings, const std::vector<Engine::Vector3>& homes);

    // Runs the clock; the round is lost when it reaches zero with boxes still missing.
    void Advance(float dt);
    // False when the round is over, the box is not waiting or the hands are full.
    bool PickUp(int box);
    // Delivers everything carried; returns the boxes delivered now, in pick-up order.
    std::vector<int> DeliverCarried();
    // Everything carried goes back home; returns those boxes.
    std::vector<int> DropCarried();

    const RoundSettings& Settings() const { return settings_; }
    int BoxCount() const { return static_cast<int>(boxes_.size()); }
    BoxState State(int box) const { return boxes_[box].state; }
    const Engine::Vector3& Home(int box) const { return boxes_[box].home; }
    const std::vector<int>& Carried() const { return carried_; }
    int Delivered() const { return delivered_; }
    int Waiting() const;
    float Elapsed() const { return elapsed_; }
    float Remaining() const;
    RoundResult Result() const { return result_; }
    bool Over() const { return result_ != RoundResult::Playing; }
    // When the round ended (the elapsed time then).
    float EndTime() const { return endTime_; }

    // "01:00", "00:59": the whole seconds left.
    std::string ClockText() const;
    // "result: win, delivered 6/6 in 41.3 s" or "result: lose, delivered 4/6, time is up".
    std::string ResultLine() const;

private:
    struct Box {
        Engine::Vector3 home;
        BoxState state = BoxState::Waiting;
    };
    void Finish(RoundResult r);

    RoundSettings settings_;
    std::vector<Box> boxes_;
    std::vector<int> carried_;
    int delivered_ = 0;
    float elapsed_ = 0.f;
    float endTime_ = 0.f;
    RoundResult result_ = RoundResult::Playing;
};

}  // namespace Cragwatch::Sandbox
