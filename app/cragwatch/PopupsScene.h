// The popups gallery ("--scene popups", authored in content/popups): every framework widget
// on one screen and a stack of three popups to open over each other (left visible, paused,
// or replaced) with the mouse or a finger. The layout, the popups and their buttons are
// authored; the code here draws the sprites, counts taps, moves coins, and shows the stack.
#pragma once

#include <any>
#include <string>
#include <vector>

#include "engine/content/TypeRegistry.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "framework/events/Events.h"
#include "framework/ui/BasePopupController.h"
#include "framework/ui/Buttons.h"
#include "framework/ui/Layouts.h"
#include "framework/variables/Variables.h"

namespace Cragwatch::App {

// The gallery's popup classes: each opens the next one with the show action its buttons name.
class GalleryPopup : public Kestrune::UI::BasePopup {
public:
    virtual void OpenNext(Kestrune::UI::ShowAction action) = 0;
};
class GallerySettingsPopup : public GalleryPopup {
public:
    void OpenNext(Kestrune::UI::ShowAction action) override;
    // Its switches start off.
    void Setup() override;
};
class GalleryShopPopup : public GalleryPopup {
public:
    Kestrune::Variables::ShortDoubleVariable* gold = nullptr;
    std::vector<Engine::Ref<Kestrune::UI::CostButton>> items;
    std::vector<double> prices;

    void OpenNext(Kestrune::UI::ShowAction action) override;
    void BeforeShow(const std::any& data) override;
    void BeforeResume() override;
    // Buys item `index` when the balance covers it.
    void Buy(int index);
    void Fields(Engine::FieldVisitor& f) override;

private:
    void Refresh();
};
class GalleryConfirmPopup : public GalleryPopup {
public:
    void OpenNext(Kestrune::UI::ShowAction action) override;
};

// Gives its image one of the gallery's drawn sprites by name ("panel", "coin", "dot").
class GallerySprite : public Engine::Component {
public:
    std::string sprite;
    bool sliced = false;
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
};

// The gallery itself: draws the sprites, wires what is not authored, shows the stack.
class PopupsGallery : public Kestrune::Core::BaseMono {
public:
    Engine::Ref<Kestrune::UI::BasePopupController> controller;
    Kestrune::Variables::ShortDoubleVariable* gold = nullptr;
    Kestrune::Events::FlyCoinEvent* flyCoinEvent = nullptr;
    Engine::Ref<Kestrune::UI::RippleButton> tapButton;
    Engine::Ref<Engine::UI::Label> tapLabel;
    Engine::Ref<Kestrune::UI::RippleButton> openButton;
    Engine::Ref<Kestrune::UI::RippleButton> flyButton;
    Engine::Ref<Kestrune::UI::TwoLayerButton> holdButton;
    Engine::Ref<Kestrune::UI::CostButton> costButton;
    double price = 300;
    Engine::Ref<Kestrune::UI::TapTapButton> secretButton;
    Engine::Ref<Engine::SceneObject> secret;
    Engine::Ref<Kestrune::UI::Toggle> switchOn;
    Engine::Ref<Kestrune::UI::Toggle> switchOff;
    Engine::Ref<Kestrune::UI::VerticalLayoutGroupCustom> list;
    Engine::Ref<Kestrune::UI::RippleButton> foldButton;
    Engine::Ref<Engine::UI::Label> stackLabel;
    // Keep the whole reference rectangle on screen at any aspect: each canvas scaler
    // matches the width on screens narrower than the reference and the height on wider ones.
    bool fitWholeReference = true;

    static const Engine::UI::Sprite* FindSprite(const std::string& name);

    void Initialize() override;
    void Tick() override;
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void DrawSprites();
    void RefreshCost();
    void FitScalers();
    std::vector<std::unique_ptr<Engine::Texture>> textures_;
    std::vector<Engine::UI::Sprite> sprites_;
    int taps_ = 0;
    std::string shownStack_;
    size_t stackKey_ = 0;
};

// The gallery's authored types (its popups, sprites and driver).
void RegisterPopupsSceneTypes(Engine::Content::TypeRegistry& types);

}  // namespace Cragwatch::App
