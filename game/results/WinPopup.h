// WinPopup: the end of a won match. It shows what the match earned (chapter bonus, boxes
// delivered, the power-up factor), sweeps an arrow over a bar of multiplier slots, offers a
// rewarded ad that multiplies the reward by the slot under the arrow, pays once into the coin
// balance and goes home through the loading screen when it is closed.
#pragma once

#include <string>
#include <vector>

#include "engine/animation/AnimationEvents.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "framework/datatypes/ShortDouble.h"
#include "framework/events/Events.h"
#include "framework/ui/BasePopup.h"
#include "framework/ui/Buttons.h"
#include "framework/variables/Variables.h"
#include "game/progression/GameMode.h"
#include "game/progression/PowerUp.h"

namespace Cragwatch {
class RunnerVariable;
}

namespace Cragwatch::UI {

using Kestrune::DataTypes::ShortDouble;

class WinPopup : public Kestrune::UI::BasePopup {
public:
    // Authored, in declared order.
    GameModeVariable* gameMode = nullptr;
    Kestrune::Variables::ShortDoubleVariable* gold = nullptr;
    RunnerVariable* player = nullptr;
    Kestrune::Events::AdsShowRewardedEvent* showRewardedEvent = nullptr;
    Kestrune::Events::LoadingScreenEvent* loadingScreenEvent = nullptr;
    PowerUp* extraMoney = nullptr;
    Engine::Ref<Engine::UI::RectTransform> goldContent;
    Kestrune::Events::DictionaryEvent* analyticCompletedChapterEvent = nullptr;
    Engine::Ref<Engine::UI::Label> playName;
    Engine::Ref<Engine::UI::RectTransform> lineContent;
    Engine::Ref<Engine::UI::Label> chapterBonusText;
    Engine::Ref<Engine::UI::Label> objectiveCountText;
    Engine::Ref<Engine::UI::Label> objectiveBonusText;
    Engine::Ref<Engine::UI::Label> powerUpBonusText;
    Engine::Ref<Engine::SceneObject> powerUpBonus;
    Engine::Ref<Engine::UI::Label> totalBonusText;
    Engine::Ref<Engine::UI::Label> adsButtonBonusText;
    Engine::Ref<Engine::SceneObject> adsBonus;
    Engine::Ref<Engine::UI::Label> adsBonusText;
    Engine::Ref<Kestrune::UI::RippleButton> adsBtn;
    std::vector<float> anchorPositionX;  // slot edges along the bar, ascending
    std::vector<float> mult;             // one multiplier per slot
    std::vector<Engine::Ref<Engine::UI::Label>> multText;
    Engine::Ref<Engine::Animator> animator;  // sweeps the arrow
    Engine::Ref<Engine::UI::RectTransform> arrow;
    // The control that ends the popup (Close), and the line that says no ad could be shown.
    Engine::Ref<Kestrune::UI::RippleButton> continueBtn;
    Engine::Ref<Engine::SceneObject> noAdsText;
    // "HomeScene" after the reward, through the loading screen.
    std::string homeScene = "HomeScene";
    float homeMinLoadTime = 1.f;

    // Code-set.
    ShortDouble totalBonus = 0;
    ShortDouble adsMult = 0;
    bool receivedAdsBonus = false;

    void Setup() override;
    void BeforeShow(const std::any& data) override;
    void Tick() override;
    // The ad button: freezes the arrow and asks for a rewarded ad.
    void OnAds();
    // Pays (unless the ad already did), saves and leaves for home.
    void AfterDismissed() override;

    // True once the reward has gone into the balance (by the ad or on dismissal).
    bool Paid() const { return paid_; }
    // True while an ad asked for by OnAds has not ended.
    bool AdPending() const { return adPending_; }
    void Fields(Engine::FieldVisitor& f) override;

private:
    void OnAdCompleted();
    void OnAdClosed();
    void OnAdNotAvailable();
    void SetArrowRunning(bool on);
    void Pay(const ShortDouble& amount, const char* moment);
    void Rebuild(Engine::Ref<Engine::UI::RectTransform>& rect);

    bool paid_ = false;
    bool adPending_ = false;
};

// Lets a clip drive a UI rectangle's anchored position ("anchoredPosition.x" / ".y"): the
// win popup's arrow is swept by an animator through it.
class AnchoredPositionReceiver : public Engine::Component, public Engine::AnimatedPropertyReceiver {
public:
    bool SetAnimatedFloat(std::string_view property, float value) override;
};

}  // namespace Cragwatch::UI
