// Buttons and switches of the framework.
//   RippleButton     press feedback: shrinks while held (and an optional ripple spreads from
//                    the finger), clicks on release over it; raises a click-sound event.
//   GrayScaleButton  the "unavailable" look: enabled, it greys every image and text below
//                    it and makes its button non-interactable; disabled, it puts back
//                    exactly what it found.
//   CostButton       a price on a grey-out: Setup(text, gray).
//   SettingButton    shows a boolean setting (icon alpha, a strike-through dash), flips it.
//   Toggle           a two-state switch with a moving thumb.
//   TwoLayerButton   a front layer that sinks onto its back while pressed; with hold it
//                    clicks every frame while pressed.
//   TapTapButton     a hidden trigger: tapCount taps, each within 0.5 s of the previous.
// Every animation here runs on unscaled time: the UI must answer while the game is frozen.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/tween/Ease.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "framework/core/BaseMono.h"
#include "framework/events/Events.h"
#include "framework/variables/Variables.h"

namespace Kestrune::UI {

class RippleButton : public Core::BaseMono,
                     public Engine::UI::IPointerDownHandler,
                     public Engine::UI::IPointerUpHandler,
                     public Engine::UI::IPointerClickHandler {
public:
    Engine::Ease ease = Engine::Ease::OutQuint;
    float scale = 0.9f;
    bool isInteractable = true;
    Events::EventResponse m_OnClick;
    Events::Event* buttonClickEvent = nullptr;
    // Optional: an image that spreads from the press point and fades out.
    Engine::Ref<Engine::UI::Image> ripple;
    Engine::Vector3 originScale{1.f};

    // The flag and every canvas group above (a popup that is animating takes no taps).
    bool CanInteract() const;
    void OnPointerDown(Engine::UI::PointerEventData& e) override;
    void OnPointerUp(Engine::UI::PointerEventData& e) override;
    void OnPointerClick(Engine::UI::PointerEventData& e) override;
    void DoEnable() override;
    void DoDisable() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void Ripple(const Engine::UI::PointerEventData& e);
};

class GrayScaleButton : public Core::BaseMono {
public:
    // Given by code; the built-in greyscale material when none.
    const Engine::UI::UIMaterial* grayScaleMat = nullptr;
    Engine::Ref<RippleButton> button;

    static const Engine::UI::UIMaterial& DefaultGrayScale();
    // 0.3 r + 0.59 g + 0.11 b, opaque.
    static Engine::Color Gray(Engine::Color c);

    void DoEnable() override;
    void DoDisable() override;
    void Fields(Engine::FieldVisitor& f) override;

protected:
    std::vector<std::pair<Engine::Ref<Engine::UI::Graphic>, const Engine::UI::UIMaterial*>>
        imageMaterials;
    std::vector<std::pair<Engine::Ref<Engine::UI::Label>, Engine::Color>> textColors;
};

class CostButton : public GrayScaleButton {
public:
    Engine::Ref<Engine::UI::Label> cost;
    void Setup(const std::string& text, bool gray);
    void Fields(Engine::FieldVisitor& f) override;
};

class SettingButton : public Core::BaseMono {
public:
    Variables::BooleanVariable* setting = nullptr;
    Engine::Ref<Engine::UI::Image> icon;
    Engine::Ref<Engine::SceneObject> dash;

    void Toggle();
    void DoEnable() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void UpdateView();
};

class Toggle : public Core::BaseMono {
public:
    Engine::Ref<Engine::UI::Image> background;
    Engine::Ref<Engine::UI::RectTransform> thumb;
    const Engine::UI::Sprite* onSprite = nullptr;  // given by code
    const Engine::UI::Sprite* offSprite = nullptr;
    Engine::Ref<Engine::SceneObject> onText;
    Engine::Ref<Engine::SceneObject> offText;
    Engine::Vector2 offThumbPos{0.f};
    Engine::Vector2 onThumbPos{0.f};
    // Authored colours for the background when no sprites are given.
    Engine::Color onColor = Engine::Color::White();
    Engine::Color offColor = Engine::Color::White();

    bool IsOn() const { return isOn_; }
    void SetState(bool isOn, bool animate);
    // Authored and called by this name: the engine's own switch is "Toggle".
    std::string TypeName() const override { return "Kestrune.UI.Toggle"; }
    void Fields(Engine::FieldVisitor& f) override;

private:
    bool isOn_ = false;
};

enum class TwoLayerType { Vertical = 0, Horizontal = 1 };

class TwoLayerButton : public Core::BaseMono,
                       public Engine::UI::IPointerDownHandler,
                       public Engine::UI::IPointerUpHandler {
public:
    Engine::Ease ease = Engine::Ease::OutQuint;
    Engine::Ref<Engine::UI::Image> front;
    Engine::Vector2 offset{0.f};
    TwoLayerType type = TwoLayerType::Vertical;
    bool hold = false;
    bool isInteractable = true;
    Events::EventResponse m_OnClick;
    bool clicking = false;

    void OnPointerDown(Engine::UI::PointerEventData& e) override;
    void OnPointerUp(Engine::UI::PointerEventData& e) override;
    // With hold: a click every frame while pressed (needs the tick flag).
    void Tick() override;
    void DoDisable() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    bool CanInteract() const;
};

class TapTapButton : public Core::BaseMono, public Engine::UI::IPointerClickHandler {
public:
    static constexpr float MaxGap = 0.5f;
    int32_t tapCount = 5;
    Events::EventResponse onTap;
    float lastTimeClick = 0.f;
    int32_t count = 0;

    // One tap at `now` (seconds of real time).
    void Click(float now);
    void OnPointerClick(Engine::UI::PointerEventData& e) override;
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Kestrune::UI

template <>
struct Engine::EnumNames<Kestrune::UI::TwoLayerType> {
    static std::span<const std::string_view> Get() {
        static constexpr std::array<std::string_view, 2> names{"Vertical", "Horizontal"};
        return names;
    }
};
