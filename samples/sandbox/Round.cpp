/*
 * Keeps one round as plain data: a state for each box, the indices being carried, the delivered
 * count and the elapsed time. PickUp, DeliverCarried and DropCarried change the states and the
 * carried list together, so an index is in carried_ exactly while its box is Carried. Finish is
 * reached from Advance on a loss and from DeliverCarried on a win; after it the clock, pick-ups
 * and deliveries do nothing.
 */
#include "samples/sandbox/Round.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/log/Log.h"
#include "framework/utils/TimeUtils.h"

namespace Cragwatch::Sandbox {

// Asking for 6 boxes with 4 homes lowers required to 4; it never goes below 1.
Round::Round(RoundSettings settings, const std::vector<Engine::Vector3>& homes)
    : settings_(settings) {
    for (const auto& h : homes) boxes_.push_back({h});
    // A round that asks for more boxes than exist could never be won.
    settings_.required = std::clamp(settings_.required, 1, std::max(1, BoxCount()));
    settings_.carryLimit = std::max(1, settings_.carryLimit);
}

void Round::Advance(float dt) {
    if (Over()) return;
    float before = Remaining();
    // The cap keeps a long last frame from pushing the end time past the duration.
    elapsed_ = std::min(elapsed_ + dt, settings_.duration);
    // A line every ten seconds of the clock, on the frame it crosses the mark.
    float after = Remaining();
    // Going from 50.01 to 49.99 takes the rounded tens from 6 to 5 and logs once.
    if (after > 0.f && std::ceil(before / 10.f) != std::ceil(after / 10.f))
        Engine::Log::Info("time left " + ClockText());
    if (after <= 0.f) Finish(RoundResult::Lost);
}

bool Round::PickUp(int box) {
    if (Over() || box < 0 || box >= BoxCount()) return false;
    if (boxes_[box].state != BoxState::Waiting) return false;
    if (static_cast<int>(carried_.size()) >= settings_.carryLimit) return false;
    boxes_[box].state = BoxState::Carried;
    carried_.push_back(box);
    Engine::Log::Info("picked up box " + std::to_string(box + 1) + " (carrying " +
                      std::to_string(carried_.size()) + ")");
    return true;
}

std::vector<int> Round::DeliverCarried() {
    std::vector<int> now;
    if (Over() || carried_.empty()) return now;
    // The swap empties carried_ and keeps pick-up order. Every carried box counts, so the total
    // can pass the target: 5 of 6 plus 2 gives 7/6.
    now.swap(carried_);
    for (int b : now) boxes_[b].state = BoxState::Delivered;
    delivered_ += static_cast<int>(now.size());
    Engine::Log::Info("delivered " + std::to_string(delivered_) + "/" +
                      std::to_string(settings_.required));
    if (delivered_ >= settings_.required) Finish(RoundResult::Won);
    return now;
}

std::vector<int> Round::DropCarried() {
    std::vector<int> now;
    now.swap(carried_);
    for (int b : now) boxes_[b].state = BoxState::Waiting;
    return now;
}

int Round::Waiting() const {
    return static_cast<int>(std::count_if(
        boxes_.begin(), boxes_.end(), [](const Box& b) { return b.state == BoxState::Waiting; }));
}

float Round::Remaining() const {
    return std::max(0.f, settings_.duration - elapsed_);
}

// Hud::Show repeats this rounding to notice a change, so the two must stay alike.
std::string Round::ClockText() const {
    // Whole seconds left, so the clock shows "00:00" only once time is up.
    return Kestrune::Utils::TimeUtils::FormatTimeSpan(std::ceil(Remaining() - 1e-4f));
}

std::string Round::ResultLine() const {
    std::string counts = std::to_string(delivered_) + "/" + std::to_string(settings_.required);
    switch (result_) {
        case RoundResult::Won: {
            char t[32];
            std::snprintf(t, sizeof t, "%.1f", endTime_);
            return "result: win, delivered " + counts + " in " + t + " s";
        }
        case RoundResult::Lost:
            return "result: lose, delivered " + counts + ", time is up";
        case RoundResult::Playing:
            break;
    }
    return "result: still playing, delivered " + counts;
}

void Round::Finish(RoundResult r) {
    // ResultLine reads both fields, so they are set before it is logged.
    result_ = r;
    endTime_ = elapsed_;
    Engine::Log::Info(ResultLine());
}

}  // namespace Cragwatch::Sandbox
