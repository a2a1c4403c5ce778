// The mock ad screens of the simulated network and EditorAds, which turns their buttons into
// the EditorMediation's closes and completions. The service's shown events open a screen;
// its buttons raise the mock events; EditorAds hears them and drives the adapter, whose
// events reach the service as a real network's would.
#pragma once

#include "engine/ui/CanvasElement.h"
#include "engine/ui/Selectable.h"
#include "framework/ads/RandomImage.h"
#include "framework/ads/SimulatedMediation.h"
#include "framework/core/BaseMono.h"
#include "framework/events/Events.h"
#include "framework/variables/Variables.h"

namespace Kestrune::Ads {

// Shows its picture (and whatever hangs under it) while open.
class MockAdScreen : public Core::BaseMono {
public:
    Engine::Ref<RandomImage> image;

    void Initialize() override;
    void OnShow();
    bool IsOpen() const;
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void HideImage();
    static void Connect(Engine::Ref<Engine::UI::Button>& button, std::function<void()> onClick);
};

// The banner strip at the screen's bottom edge. While it shows it reports the screen pixels
// it covers (up to its top edge) in `bannerHeight`, kept current as the screen changes, so
// screens can keep their controls above it (BannerSafeArea); 0 while hidden.
class BannerMockUI : public MockAdScreen, public Engine::UI::ICanvasElement {
public:
    Variables::FloatVariable* bannerHeight = nullptr;

    // Skips the screens' common initialisation: the banner strip only hides its picture.
    void Initialize() override;
    void OnHide();
    // Gone with its scene (or switched off), the strip covers nothing any more.
    void DoDisable() override;
    void CanvasUpdate() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void Report();
};

class InterstitialMockUI : public MockAdScreen {
public:
    Events::Event* adsCloseInterstitialMockEvent = nullptr;
    Engine::Ref<Engine::UI::Button> closeButton;

    void Initialize() override;
    void OnClose();
    void Fields(Engine::FieldVisitor& f) override;
};

class RewardMockUI : public MockAdScreen {
public:
    Events::Event* adsCompleteRewardMockEvent = nullptr;
    Events::Event* adsCloseRewardMockEvent = nullptr;
    Engine::Ref<Engine::UI::Button> completeButton;
    Engine::Ref<Engine::UI::Button> cancelButton;

    void Initialize() override;
    void OnComplete();
    void OnCancel();
    void Fields(Engine::FieldVisitor& f) override;
};

// Stays alive for as long as its scene: it is what closes the simulated ads.
class EditorAds : public Core::BaseMono {
public:
    EditorMediation* mediation = nullptr;

    void OnCloseReward();
    void OnCompleteReward();
    void OnCloseInterstitial();
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Kestrune::Ads
