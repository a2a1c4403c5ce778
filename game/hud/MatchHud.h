// MatchHud: the in-match screen built on one canvas: the waiting counter, the start
// countdown, the clock (red and ticking in the last seconds), the goal counter, the message
// feed, the off-screen hints for the nearest box and monster, and a banner for pauses and
// results. It reads the match's variables every frame and rewrites a text only when it
// changes.
#pragma once

#include <deque>
#include <string>

#include "engine/render/Camera.h"
#include "engine/ui/Label.h"
#include "framework/core/BaseMono.h"
#include "framework/variables/Variables.h"

namespace Cragwatch {
class PowerUp;
class Runner;
class RunnerVariable;
namespace Characters {
class CharacterCollection;
}
}  // namespace Cragwatch

namespace Cragwatch::UI {

class MatchHud : public Kestrune::Core::BaseMono {
public:
    Kestrune::Variables::FloatVariable* gameTime = nullptr;
    Kestrune::Variables::IntegerVariable* playerConnected = nullptr;
    Kestrune::Variables::IntegerVariable* playerCount = nullptr;
    Kestrune::Variables::IntegerVariable* delivered = nullptr;
    Kestrune::Variables::IntegerVariable* required = nullptr;
    Kestrune::Variables::BooleanVariable* isMatchBegan = nullptr;
    Kestrune::Variables::BooleanVariable* isMatchEnd = nullptr;
    RunnerVariable* player = nullptr;
    PowerUp* radarItem = nullptr;
    PowerUp* radarMonster = nullptr;
    Characters::CharacterCollection* monsters = nullptr;
    Engine::Camera* mainCamera = nullptr;
    // Seconds a feed message stays.
    float messageSeconds = 3.f;

    Engine::UI::Label* waiting = nullptr;
    Engine::UI::Label* countdown = nullptr;
    Engine::UI::Label* clock = nullptr;
    Engine::UI::Label* goal = nullptr;
    Engine::UI::Label* feed = nullptr;
    Engine::UI::Label* boxHint = nullptr;
    Engine::UI::Label* monsterHint = nullptr;
    Engine::UI::Label* banner = nullptr;

    bool countdownShown = false;
    void Message(const std::string& text);
    void Banner(const std::string& text);
    // The clock's tick state: the last whole second it ticked at.
    int ClockTicks() const { return ticks_; }

    void Tick() override;

private:
    void Hint(Engine::UI::Label* label, bool visible, const Engine::Vector3* target);
    std::deque<std::pair<std::string, float>> messages_;
    int lastSecond_ = -1;
    int ticks_ = 0;
    bool feedDirty_ = false;
};

}  // namespace Cragwatch::UI
