// HomeAutopilot: plays the home screens headless the way a person would, pressing their
// buttons: a first run confirms the offered name and picks a starting skin; on the home
// screen it buys a skin and unlocks the next chapter whenever the coins allow, then taps the
// furthest unlocked chapter. The match plays itself; after `matches` returns home the run
// ends with "game state <16 hex digits>", a hash of the saved progress.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/core/BaseMono.h"
#include "framework/variables/Variables.h"
#include "game/progression/Skin.h"

namespace Kestrune::UI {
class BasePopupController;
class RippleButton;
}  // namespace Kestrune::UI

namespace Cragwatch::UI {

class HomePopupController;

class HomeAutopilot : public Kestrune::Core::BaseMono {
public:
    int matches = 1;
    // Where the lines go (standard output unless a test listens).
    std::function<void(const std::string&)> print;
    // Called once the last match is back home (the app quits).
    std::function<void()> finished;

    void Tick() override;

    int MatchesPlayed() const { return played_; }
    // A hash of the progress the save holds: name, coins, skins, chapters and their records.
    static uint64_t GameStateHash(const SkinManager& skins, const std::string& playerName,
                                  double gold, const std::vector<const GameMode*>& chapters);

private:
    void Say(const std::string& line);
    bool Press(Kestrune::UI::RippleButton* button);
    void OnHome(HomePopupController& controller);
    void Finish(HomePopupController& controller);
    std::string lastScene_;
    bool leftHome_ = false;
    bool done_ = false;
    bool shopVisited_ = false;
    int played_ = 0;
    int wait_ = 0;
};

}  // namespace Cragwatch::UI
