// The home scene's screens: the controller that picks the first popup (name entry, starting
// skin or home), the home popup with its chapter cards, the name popups, the starting-skin
// choice, and the loading screen's chapter logo. Name and skin choices are saved at once;
// so is every coin spent (a chapter unlock, a skin), so a crash never refunds or loses one.
#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "framework/events/Events.h"
#include "framework/sceneflow/LoadingScreen.h"
#include "framework/ui/BasePopup.h"
#include "framework/ui/BasePopupController.h"
#include "framework/ui/Buttons.h"
#include "framework/variables/Variables.h"
#include "game/progression/GameMode.h"
#include "game/progression/Skin.h"

namespace Cragwatch::UI {

class HomePopupController : public Kestrune::UI::BasePopupController {
public:
    Kestrune::Variables::StringVariable* playerName = nullptr;
    SkinManager* skinManager = nullptr;

    // Shows exactly one popup at once: the login without a name, the starting skin without
    // a current skin, else the home popup.
    void Initialize() override;
    void Fields(Engine::FieldVisitor& f) override;
};

class HomePopup : public Kestrune::UI::BasePopup {
public:
    Engine::Ref<Engine::UI::RectTransform> content;
    Engine::Ref<Kestrune::UI::RippleButton> shopButton;
    Engine::Ref<Kestrune::UI::RippleButton> settingsButton;

    void Setup() override;
    void BeforeShow(const std::any& data) override;
    void OpenShop();
    // The settings screen of the home scene is the pause popup (name change, vibration).
    void OpenSettings();
    void Fields(Engine::FieldVisitor& f) override;
};

// The name entry shared by the first-run login and the change-name popup.
class NamePopup : public Kestrune::UI::BasePopup {
public:
    Kestrune::Variables::StringVariable* playerName = nullptr;
    Engine::Ref<Engine::UI::InputField> inputField;
    Engine::Ref<Kestrune::UI::GrayScaleButton> grayScaleButton;
    Engine::Ref<Kestrune::UI::RippleButton> okButton;

    void Setup() override;
    // Greys the OK button while no name would be left after trimming.
    void OnValueChanged(const std::string& text);
    // Stores the clean name and saves; an empty one is refused.
    void OnOkeClicked();
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Prefill(const std::string& text);
    virtual void AfterConfirmed() = 0;
};

class LoginPopup : public NamePopup {
public:
    void BeforeShow(const std::any& data) override;

protected:
    void AfterConfirmed() override;
};

class ChangeNamePopup : public NamePopup {
public:
    void BeforeShow(const std::any& data) override;

protected:
    void AfterConfirmed() override;
};

class SelectStartingSkinPopup : public Kestrune::UI::BasePopup {
public:
    Skin* boy = nullptr;
    Skin* girl = nullptr;
    Kestrune::Variables::StringVariable* playerName = nullptr;
    Engine::Ref<Engine::UI::Label> playerNameBoy;
    Engine::Ref<Engine::UI::Label> playerNameGirl;
    SkinManager* skinManager = nullptr;
    Kestrune::Events::LoadingScreenEvent* loadingScreenEvent = nullptr;
    Engine::Ref<Kestrune::UI::RippleButton> boyButton;
    Engine::Ref<Kestrune::UI::RippleButton> girlButton;
    // The two skins' pictures on their buttons.
    Engine::Ref<Engine::UI::RawImage> boyIcon;
    Engine::Ref<Engine::UI::RawImage> girlIcon;

    void Setup() override;
    void BeforeShow(const std::any& data) override;
    void OnSelectBoy();
    void OnSelectGirl();
    void Fields(Engine::FieldVisitor& f) override;

private:
    void Select(Skin* skin);
};

// A chapter card: unlocked (play), unlockable (buy with coins) or locked.
class Chapter : public Kestrune::Core::BaseMono,
                public Kestrune::Events::IEventListener<Kestrune::DataTypes::ShortDouble> {
public:
    Kestrune::Variables::ShortDoubleVariable* gold = nullptr;
    GameModeVariable* currentGameMode = nullptr;
    GameMode* gameMode = nullptr;
    Kestrune::Events::LoadingScreenEvent* loadingScreenEvent = nullptr;
    Engine::Ref<Engine::SceneObject> unlocked;
    Engine::Ref<Engine::SceneObject> unlockable;
    Engine::Ref<Engine::SceneObject> locked;
    Engine::Ref<Kestrune::UI::RippleButton> button;
    Engine::Ref<Kestrune::UI::CostButton> costButton;
    Engine::Ref<Engine::UI::RawImage> icon;
    Engine::Ref<Engine::UI::Label> title;

    void Initialize() override;
    void ListenEvents() override;
    void StopListenEvents() override;
    void DoEnable() override;
    void Refresh();
    void OnGoldChanged(const Kestrune::DataTypes::ShortDouble& value);
    void OnEventRaised(const Kestrune::DataTypes::ShortDouble& value) override {
        OnGoldChanged(value);
    }
    void OnClickUnlock();
    void OnClicked();
    void Fields(Engine::FieldVisitor& f) override;

private:
    void Wire();
    Engine::Event<>::Token changed_ = 0;
    bool wired_ = false;
};

// The loading screen with the current chapter's small icon as its logo.
class ChapterLoadingScreen : public Kestrune::Core::LoadingScreen {
public:
    GameModeVariable* gameMode = nullptr;
    Engine::Ref<Engine::UI::RawImage> logoIcon;
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void ShowLogo() override;
};

// Shows a texture asset in a raw image at its pixel size (no texture: nothing changes).
void ShowIcon(Engine::UI::RawImage* image, Engine::TextureAsset* texture);

}  // namespace Cragwatch::UI
