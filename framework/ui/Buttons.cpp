/*
 * Turns pointer events and enabled state into visuals and click callbacks for several small
 * components. The two press buttons share a pattern: pointer down checks that interaction is
 * allowed and starts a tween, while pointer up and disabling stop it and snap back to the resting
 * pose. Those tweens carry their component as target, which is how StopTweens finds them. The
 * grey-out works through enable and disable alone, saving each look before changing it and
 * switching the linked RippleButton off and on.
 */
#include "framework/ui/Buttons.h"

#include "engine/core/Fields.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransformUtility.h"
#include "framework/ui/EaseField.h"

namespace Kestrune::UI {

using Engine::TweenManager;
using Engine::TweenUpdate;
using Engine::Vector2;
using Engine::Vector3;
namespace Tweens = Engine::Tweens;
namespace EUI = Engine::UI;

namespace {
constexpr float PressTime = 0.15f;
constexpr float RippleTime = 0.35f;

// Reaches only tweens that were given this object as target; a new tween without SetTarget(this)
// would keep running after release or disable.
void StopTweens(const Engine::Object* self) {
    TweenManager::Instance().KillTarget(self);
}
}  // namespace

// --- RippleButton ---------------------------------------------------------------------

bool RippleButton::CanInteract() const {
    return isInteractable && EUI::CanvasGroup::EffectiveInteractable(Owner());
}

// The scale found here is the resting pose for later presses. DoDisable puts it back, so enabling
// again after an interrupted press does not record a shrunken scale.
void RippleButton::DoEnable() {
    originScale = Owner().LocalScale();
}

void RippleButton::DoDisable() {
    StopTweens(this);
    Owner().SetLocalScale(originScale);
}

void RippleButton::OnPointerDown(EUI::PointerEventData& e) {
    if (!CanInteract()) return;
    if (buttonClickEvent) buttonClickEvent->Raise();
    StopTweens(this);
    // The goal comes from originScale, not the current scale, so quick repeated presses do not add
    // up: a resting 1.0 goes to 0.9 each time.
    Tweens::Scale(Owner(), originScale * scale, PressTime)
        .SetEase(ease)
        .SetTarget(this)
        .SetUpdate(TweenUpdate::Unscaled);
    Ripple(e);
}

void RippleButton::Ripple(const EUI::PointerEventData& e) {
    EUI::Image* img = ripple.Get();
    if (!img) return;
    EUI::RectTransform& area = EUI::RectOf(Owner());
    Vector2 local{0.f};
    EUI::RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position,
                                                                  e.pressEventCamera, local);
    EUI::RectTransform& rt = img->Rect();
    // local is measured from the button's pivot, an anchored position from the image's anchor, so
    // the anchor's offset from the centre is subtracted. With a centred pivot, a 200 x 100 button
    // and AnchorMin (0, 0), a press in the middle gives (0, 0) - (-100, -50) = (100, 50).
    rt.SetAnchoredPosition(local - (rt.AnchorMin() - Vector2(0.5f)) * area.Size());
    // A circle wide enough to cover the button from any press point.
    float size = 2.f * glm::length(area.Size());
    rt.SetSizeDelta({size, size});
    // The scale tween of an earlier ripple must stop before the reset below, or it would overwrite
    // the new starting scale.
    TweenManager::Instance().KillTarget(static_cast<const Engine::Object*>(img));
    img->Owner().SetLocalScale(Vector3(0.05f));
    Engine::Color c = img->GetColor();
    c.a = 0.45f;
    img->SetColor(c);
    Tweens::Scale(img->Owner(), 1.f, RippleTime)
        .SetTarget(img)
        .SetEase(Engine::Ease::OutCubic)
        .SetUpdate(TweenUpdate::Unscaled);
    Tweens::Fade(*img, 0.f, RippleTime).SetUpdate(TweenUpdate::Unscaled);
}

// No CanInteract check: a button made non-interactable during a press must still return to its
// resting scale.
void RippleButton::OnPointerUp(EUI::PointerEventData&) {
    StopTweens(this);
    Owner().SetLocalScale(originScale);
}

void RippleButton::OnPointerClick(EUI::PointerEventData&) {
    if (!CanInteract()) return;
    m_OnClick.Invoke();
}

void RippleButton::Fields(Engine::FieldVisitor& f) {
    Core::BaseMono::Fields(f);
    EaseField(f, "ease", ease);
    f("scale", scale);
    f("isInteractable", isInteractable);
    f("m_OnClick", m_OnClick);
    f("buttonClickEvent", buttonClickEvent);
    f("ripple", ripple);
}

// --- GrayScaleButton ------------------------------------------------------------------

const EUI::UIMaterial& GrayScaleButton::DefaultGrayScale() {
    static const EUI::UIMaterial m{"GrayScale", EUI::UIShader::Grayscale};
    return m;
}

// The weights add up to 1, so white stays white; (1, 0.5, 0) gives 0.3 + 0.295 = 0.595 in each
// channel.
Engine::Color GrayScaleButton::Gray(Engine::Color c) {
    float g = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    return {g, g, g, 1.f};
}

void GrayScaleButton::DoEnable() {
    imageMaterials.clear();
    textColors.clear();
    const EUI::UIMaterial* mat = grayScaleMat ? grayScaleMat : &DefaultGrayScale();
    std::vector<EUI::Graphic*> graphics;
    Owner().GetComponentsInChildren<EUI::Graphic>(graphics, true);
    for (EUI::Graphic* g : graphics) {
        if (auto* label = dynamic_cast<EUI::Label*>(g)) {
            // Saved before the label is recoloured; in the other order DoDisable would restore
            // grey.
            textColors.emplace_back(Engine::Ref<EUI::Label>(label), label->GetColor());
            label->SetColor(Gray(label->GetColor()));
        } else {
            imageMaterials.emplace_back(Engine::Ref<EUI::Graphic>(g), g->Material());
            g->SetMaterial(mat);
        }
    }
    if (RippleButton* b = button.Get()) b->isInteractable = false;
}

// Skips graphics that have been destroyed since DoEnable. A colour or material that other code set
// on a saved graphic in the meantime is overwritten with the saved one.
void GrayScaleButton::DoDisable() {
    for (auto& [g, m] : imageMaterials)
        if (EUI::Graphic* live = g.Get()) live->SetMaterial(m);
    for (auto& [l, c] : textColors)
        if (EUI::Label* live = l.Get()) live->SetColor(c);
    imageMaterials.clear();
    textColors.clear();
    if (RippleButton* b = button.Get()) b->isInteractable = true;
}

void GrayScaleButton::Fields(Engine::FieldVisitor& f) {
    Core::BaseMono::Fields(f);
    f("button", button);
}

void CostButton::Setup(const std::string& text, bool gray) {
    if (EUI::Label* l = cost.Get()) l->SetText(text);
    // Enabled means grey for this class, so gray is passed on without being inverted.
    SetEnabled(gray);
}

void CostButton::Fields(Engine::FieldVisitor& f) {
    GrayScaleButton::Fields(f);
    f("cost", cost);
}

// --- SettingButton --------------------------------------------------------------------

void SettingButton::DoEnable() {
    UpdateView();
}

void SettingButton::Toggle() {
    if (!setting) return;
    setting->SetValue(!setting->Value());
    UpdateView();
}

void SettingButton::UpdateView() {
    // A missing setting is shown as off: icon at half alpha, dash visible.
    bool on = setting && setting->Value();
    if (EUI::Image* i = icon.Get()) i->SetAlpha(on ? 1.f : 0.5f);
    if (Engine::SceneObject* d = dash.Get()) d->SetActive(!on);
}

void SettingButton::Fields(Engine::FieldVisitor& f) {
    Core::BaseMono::Fields(f);
    f("setting", setting);
    f("icon", icon);
    f("dash", dash);
}

// --- Toggle ---------------------------------------------------------------------------

void Toggle::SetState(bool isOn, bool animate) {
    isOn_ = isOn;
    if (Engine::SceneObject* t = onText.Get()) t->SetActive(isOn);
    if (Engine::SceneObject* t = offText.Get()) t->SetActive(!isOn);
    if (EUI::Image* bg = background.Get()) {
        const EUI::Sprite* s = isOn ? onSprite : offSprite;
        if (s) bg->SetSprite(s);
        // Colours apply only when neither sprite is set. With just one sprite given, the state
        // without one keeps whatever the background already shows.
        if (!onSprite && !offSprite) bg->SetColor(isOn ? onColor : offColor);
    }
    // Needed for direct placement too, since a slide still running would pull the thumb off the
    // position set below.
    StopTweens(this);
    EUI::RectTransform* th = thumb.Get();
    if (!th) return;
    Vector2 to = isOn ? onThumbPos : offThumbPos;
    if (animate)
        Tweens::MoveAnchored(*th, to, PressTime).SetTarget(this).SetUpdate(TweenUpdate::Unscaled);
    else
        th->SetAnchoredPosition(to);
}

void Toggle::Fields(Engine::FieldVisitor& f) {
    Core::BaseMono::Fields(f);
    f("background", background);
    f("thumb", thumb);
    f("onText", onText);
    f("offText", offText);
    f("offThumbPos", offThumbPos);
    f("onThumbPos", onThumbPos);
    f("onColor", onColor);
    f("offColor", offColor);
}

// --- TwoLayerButton -------------------------------------------------------------------

bool TwoLayerButton::CanInteract() const {
    return isInteractable && EUI::CanvasGroup::EffectiveInteractable(Owner());
}

void TwoLayerButton::OnPointerDown(EUI::PointerEventData&) {
    if (!CanInteract()) return;
    clicking = true;
    EUI::Image* img = front.Get();
    if (!img) return;
    // offset is the resting position, and a press takes one axis to 0: with offset (3, 12),
    // Vertical moves to (3, 0) and Horizontal to (0, 12).
    Vector2 to = type == TwoLayerType::Vertical ? Vector2(offset.x, 0.f) : Vector2(0.f, offset.y);
    StopTweens(this);
    Tweens::MoveAnchored(img->Rect(), to, PressTime)
        .SetEase(ease)
        .SetTarget(this)
        .SetUpdate(TweenUpdate::Unscaled);
}

void TwoLayerButton::OnPointerUp(EUI::PointerEventData&) {
    // Without hold the release itself is the click, provided the press was accepted and
    // interaction is still allowed now.
    if (!hold && clicking && CanInteract()) m_OnClick.Invoke();
    clicking = false;
    StopTweens(this);
    if (EUI::Image* img = front.Get()) img->Rect().SetAnchoredPosition(offset);
}

void TwoLayerButton::Tick() {
    if (hold && clicking && CanInteract()) m_OnClick.Invoke();
}

void TwoLayerButton::DoDisable() {
    clicking = false;
    StopTweens(this);
    if (EUI::Image* img = front.Get()) img->Rect().SetAnchoredPosition(offset);
}

void TwoLayerButton::Fields(Engine::FieldVisitor& f) {
    Core::BaseMono::Fields(f);
    EaseField(f, "ease", ease);
    f("front", front);
    f("offset", offset);
    f("layerType", type);  // "type" names the component itself
    f("hold", hold);
    f("isInteractable", isInteractable);
    f("m_OnClick", m_OnClick);
}

// --- TapTapButton ---------------------------------------------------------------------

void TapTapButton::Click(float now) {
    // A gap over MaxGap starts a new run with this tap as number one; a gap of exactly 0.5 s still
    // continues the run. With tapCount 5, quick taps count 1, 2, 3, 4, then the fifth fires and
    // resets to 0, so ten quick taps fire twice.
    if (now - lastTimeClick > MaxGap) {
        count = 1;
    } else if (++count >= tapCount) {
        count = 0;
        onTap.Invoke();
    }
    lastTimeClick = now;
}

void TapTapButton::OnPointerClick(EUI::PointerEventData&) {
    Click(Engine::Time::Realtime());
}

void TapTapButton::Fields(Engine::FieldVisitor& f) {
    Core::BaseMono::Fields(f);
    f("tapCount", tapCount);
    f("onTap", onTap);
}

}  // namespace Kestrune::UI
