// The home screen's welcome for coins won elsewhere: when the player comes home richer than
// the home screen last showed, coins burst out of `source` and fly to the coin counter, and
// the counter climbs from the old balance to the new one while they land. It compares
// balances only, so it works whoever paid (a win popup, an ad reward, a cheat) as long as
// the coins are in `gold` before the home scene opens. A first arrival after launch, or a
// return without a gain, shows the balance at once. It plays once per home-scene load (a
// climb cut short plays again at the next showing); balances the player spends or earns on
// the home screens themselves only update the memory.
// Sits on the object of the CurrencyBar it drives, after it, so it speaks last when enabled.
#pragma once

#include "engine/time/Routine.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/BaseMono.h"
#include "framework/events/Events.h"
#include "framework/ui/CoinFlight.h"
#include "framework/variables/Variables.h"

namespace Cragwatch::UI {

class HomeCoinCountUp : public Kestrune::Core::BaseMono,
                        public Kestrune::Events::IEventListener<Kestrune::DataTypes::ShortDouble> {
public:
    Kestrune::Variables::ShortDoubleVariable* gold = nullptr;
    // The balance the home screen showed last (a run-long memory, not saved); below 0: never.
    Kestrune::Variables::ShortDoubleVariable* lastShownGold = nullptr;
    Engine::Ref<Kestrune::UI::CurrencyBar> currencyBar;
    Kestrune::Events::FlyCoinEvent* flyCoinEvent = nullptr;
    Engine::Ref<Engine::UI::RectTransform> source;
    float countDelay = 1.1f;     // realtime seconds before the counter moves (the first landings)
    float countDuration = 0.9f;  // realtime seconds of the climb

    bool Counting() const { return counting_; }
    // What the counter shows now.
    Kestrune::DataTypes::ShortDouble Shown() const { return shown_; }

    void ListenEvents() override;
    void StopListenEvents() override;
    void DoEnable() override;
    void DoDisable() override;
    void OnEventRaised(const Kestrune::DataTypes::ShortDouble& value) override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Routine Count(Kestrune::DataTypes::ShortDouble from,
                          Kestrune::DataTypes::ShortDouble to);
    void Show(const Kestrune::DataTypes::ShortDouble& value);
    void Remember();
    Engine::Vector2 SourceScreenPoint() const;
    bool played_ = false;
    bool counting_ = false;
    Kestrune::DataTypes::ShortDouble shown_{0};
};

}  // namespace Cragwatch::UI
