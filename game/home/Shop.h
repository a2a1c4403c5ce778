// The skin shop: a grid of every skin (owned ones can be worn by a tap), the worn skin's model
// on a stage, a random draw among the locked skins for coins (a roulette of highlights, then
// the skin is bought, worn and saved), and free coins for a rewarded ad.
#pragma once

#include <vector>

#include "engine/core/ObjectTemplate.h"
#include "engine/math/Random.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "framework/events/Events.h"
#include "framework/ui/BasePopup.h"
#include "framework/ui/Buttons.h"
#include "framework/variables/Variables.h"
#include "game/progression/Skin.h"

namespace Cragwatch::UI {

class SkinItem : public Kestrune::Core::BaseMono {
public:
    SkinManager* skinManager = nullptr;
    Engine::Ref<Engine::UI::RawImage> icon;
    Engine::Ref<Engine::SceneObject> locked;
    Engine::Ref<Engine::SceneObject> selected;
    Engine::Ref<Kestrune::UI::RippleButton> button;
    Engine::Ref<Engine::SceneObject> overlay;

    Cragwatch::Skin* Skin() const { return skin_; }
    void SetSkin(Cragwatch::Skin* skin);
    void Initialize() override;
    void DoEnable() override;
    void DoDisable() override;
    void Refresh();
    // Wears the skin when it is owned and not worn already.
    void OnClick();
    void ToggleOverlay(bool on);
    void Fields(Engine::FieldVisitor& f) override;

private:
    void Subscribe();
    void Unsubscribe();
    Cragwatch::Skin* skin_ = nullptr;
    Cragwatch::Skin* subscribedSkin_ = nullptr;
    Engine::Event<>::Token skinToken_ = 0, managerToken_ = 0;
    bool wired_ = false;
};

class ShopPopup : public Kestrune::UI::BasePopup,
                  public Kestrune::Events::IEventListener<Kestrune::DataTypes::ShortDouble> {
public:
    static constexpr double FreeCoins = 500;
    static constexpr float RouletteStep = 0.2f;
    static constexpr float RouletteHold = 0.5f;

    SkinManager* skinManager = nullptr;
    Kestrune::Variables::ShortDoubleVariable* gold = nullptr;
    const Engine::ObjectTemplate* skinItemPrefab = nullptr;
    Engine::Ref<Engine::UI::RectTransform> content;
    Engine::Ref<Engine::SceneObject> stageContent;
    // The stage lives in the 3D scene, outside the popup's template: found by its root
    // object's name when stageContent is not set.
    std::string stageObject;
    Engine::Ref<Kestrune::UI::CostButton> costButton;
    Kestrune::Events::AdsShowRewardedEvent* showRewardedEvent = nullptr;
    Kestrune::Events::BooleanEvent* showBlockScreenEvent = nullptr;
    Kestrune::Events::DictionaryEvent* unlockAvatarEvent = nullptr;
    Kestrune::Events::DictionaryEvent* onClickFreeCoinEvent = nullptr;
    Engine::Ref<Kestrune::UI::RippleButton> freeCoinsButton;
    Engine::Ref<Kestrune::UI::RippleButton> closeButton;
    std::vector<SkinItem*> skinItems;
    // The draw's generator (the shared one unless a test gives its own).
    Engine::Random* random = nullptr;

    void Setup() override;
    void BeforeShow(const std::any& data) override;
    void BeforeDismiss() override;
    void OnBuyClicked();
    void OnAdsClicked();
    void OnGoldChanged(const Kestrune::DataTypes::ShortDouble& value);
    void OnEventRaised(const Kestrune::DataTypes::ShortDouble& value) override {
        OnGoldChanged(value);
    }
    bool Drawing() const { return drawing_; }
    void Refresh();
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void ShowStage();
    void ClearStage();
    void Buy(Kestrune::DataTypes::ShortDouble cost, Cragwatch::Skin* skin);
    Engine::Event<>::Token managerToken_ = 0;
    bool drawing_ = false;
};

}  // namespace Cragwatch::UI
