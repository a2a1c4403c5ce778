#include "game/home/CoinCountUp.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransformUtility.h"

namespace Cragwatch::UI {

using Kestrune::DataTypes::ShortDouble;

void HomeCoinCountUp::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("gold", gold);
    f("lastShownGold", lastShownGold);
    f("currencyBar", currencyBar);
    f("flyCoinEvent", flyCoinEvent);
    f("source", source);
    f("countDelay", countDelay);
    f("countDuration", countDuration);
}

void HomeCoinCountUp::ListenEvents() {
    BaseMono::ListenEvents();
    if (gold) gold->AddListener(this);
}

void HomeCoinCountUp::StopListenEvents() {
    if (gold) gold->RemoveListener(this);
    BaseMono::StopListenEvents();
}

void HomeCoinCountUp::Show(const ShortDouble& value) {
    shown_ = value;
    if (currencyBar) currencyBar->OnChanged(value);
}

void HomeCoinCountUp::Remember() {
    if (gold && lastShownGold) lastShownGold->SetValue(gold->Value());
}

void HomeCoinCountUp::DoEnable() {
    BaseMono::DoEnable();
    if (!gold) return;
    const ShortDouble now = gold->Value();
    const bool again = played_;
    played_ = true;
    const double before = lastShownGold ? lastShownGold->Value().Value() : -1.0;
    if (again || before < 0.0 || now.Value() <= before) {
        Show(now);
        Remember();
        return;
    }
    Show(ShortDouble(before));
    counting_ = true;
    StartRoutine(Count(ShortDouble(before), now));
}

void HomeCoinCountUp::DoDisable() {
    // A climb cut short (the popup hidden as it is made, the scene left) plays again at the
    // next showing: the gain was not seen yet.
    if (counting_) {
        counting_ = false;
        played_ = false;
    } else {
        Remember();
    }
    BaseMono::DoDisable();
}

// Coins won or spent on the home screens move the counter through the CurrencyBar at once;
// a change while climbing ends the climb at the new balance.
void HomeCoinCountUp::OnEventRaised(const ShortDouble& value) {
    counting_ = false;
    shown_ = value;
    Remember();
}

Engine::Vector2 HomeCoinCountUp::SourceScreenPoint() const {
    Engine::UI::RectTransform* r = source.Get();
    if (!r) return Engine::Vector2(0.f);
    const auto c = r->WorldCorners();
    const Engine::Vector3 centre = (c[0] + c[2]) * 0.5f;
    return Engine::UI::RectTransformUtility::WorldToScreenPoint(nullptr, centre);
}

Engine::Routine HomeCoinCountUp::Count(ShortDouble from, ShortDouble to) {
    // One frame for the screen's layout, so the coins start where the player sees `source`.
    co_await Engine::NextFrame{};
    if (counting_ && flyCoinEvent) flyCoinEvent->Raise({SourceScreenPoint(), {}});
    float waited = 0.f;
    while (counting_ && waited < countDelay) {
        co_await Engine::NextFrame{};
        waited += Engine::Time::UnscaledDeltaTime();
    }
    float t = 0.f;
    const double span = to.Value() - from.Value();
    while (counting_) {
        co_await Engine::NextFrame{};
        if (!counting_) break;
        t += Engine::Time::UnscaledDeltaTime();
        const float k = countDuration > 0.f ? std::clamp(t / countDuration, 0.f, 1.f) : 1.f;
        if (k >= 1.f) break;
        Show(ShortDouble(from.Value() + std::floor(span * k)));
    }
    if (counting_) {
        counting_ = false;
        Show(to);
        Remember();
    }
}

}  // namespace Cragwatch::UI
