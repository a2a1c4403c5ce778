// The authored fields of the UI components. Values go through the setters where a setter
// does more than store (a rectangle re-places its object), and straight into the members
// otherwise, with the graphic marked for rebuilding.
#include <tuple>

#include "engine/core/Fields.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SpriteSheetAsset.h"
#include "engine/ui/UIRenderer.h"

// Specialises EnumNames for one enum. It has to be used at global scope, outside Engine::UI, and
// above the first code that would instantiate EnumNames for that type. The array is static because
// the returned span only points at it and must stay valid after the call.
#define CW_UI_ENUM_NAMES(Type, ...)                                \
    template <>                                                    \
    struct Engine::EnumNames<Type> {                               \
        static std::span<const std::string_view> Get() {           \
            static const std::string_view names[] = {__VA_ARGS__}; \
            return names;                                          \
        }                                                          \
    };

CW_UI_ENUM_NAMES(Engine::UI::RenderMode, "ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace")
CW_UI_ENUM_NAMES(Engine::UI::ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize")
CW_UI_ENUM_NAMES(Engine::UI::ImageType, "Simple", "Sliced", "Filled")
CW_UI_ENUM_NAMES(Engine::UI::FillMethod, "Horizontal", "Vertical", "Radial360")
CW_UI_ENUM_NAMES(Engine::UI::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
                 "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")
CW_UI_ENUM_NAMES(Engine::UI::GridLayoutGroup::Constraint, "Flexible", "FixedColumnCount",
                 "FixedRowCount")
CW_UI_ENUM_NAMES(Engine::UI::ContentSizeFitter::FitMode, "Unconstrained", "PreferredSize")
CW_UI_ENUM_NAMES(Engine::Text::HorizontalAlign, "Left", "Center", "Right")
CW_UI_ENUM_NAMES(Engine::Text::VerticalAlign, "Top", "Middle", "Bottom")
CW_UI_ENUM_NAMES(Engine::Text::Overflow, "Overflow", "Truncate")
#undef CW_UI_ENUM_NAMES

namespace Engine::UI {

// Visits the four sides as one nested record. When BeginRecord refuses, p keeps its values and
// EndRecord is not called, so the two calls stay paired.
void VisitField(FieldVisitor& f, FieldKey k, Padding& p) {
    if (!f.BeginRecord(k)) return;
    f("left", p.left);
    f("right", p.right);
    f("top", p.top);
    f("bottom", p.bottom);
    f.EndRecord();
}

// Follows the same pairing as Padding: a refused record leaves all three colours as they were.
void VisitField(FieldVisitor& f, FieldKey k, ColorBlock& c) {
    if (!f.BeginRecord(k)) return;
    f("normal", c.normal);
    f("pressed", c.pressed);
    f("disabled", c.disabled);
    f.EndRecord();
}

namespace {
// A plain component pointer authored as an object path.
template <class T>
void PointerField(FieldVisitor& f, FieldKey k, T*& p) {
    // The visitor works on a temporary Ref, and whatever it holds afterwards is copied back. An
    // empty Ref therefore sets the pointer to null.
    Ref<T> r(p);
    f(k, r);
    p = r.Get();
}
}  // namespace

// The order matters: anchors and pivot go first, because the anchored position and the size delta
// are measured against them. Visited the other way round, the last two would be applied against
// the old anchors.
void RectTransform::Fields(FieldVisitor& f) {
    SetterField(f, "anchorMin", *this, anchorMin_, [this](Vector2 v) { SetAnchorMin(v); });
    SetterField(f, "anchorMax", *this, anchorMax_, [this](Vector2 v) { SetAnchorMax(v); });
    SetterField(f, "pivot", *this, pivot_, [this](Vector2 v) { SetPivot(v); });
    // Runs after the anchors and pivot are in and before anchoredPosition_ and sizeDelta_ are
    // handed to the visitor, so the visitor meets the synced state. A rectangle without an owner
    // skips it.
    if (HasOwner()) SyncFromTransform();
    SetterField(f, "anchoredPosition", *this, anchoredPosition_,
                [this](Vector2 v) { SetAnchoredPosition(v); });
    SetterField(f, "sizeDelta", *this, sizeDelta_, [this](Vector2 v) { SetSizeDelta(v); });
}

void Graphic::Fields(FieldVisitor& f) {
    // The visitor gets a copy, so a new colour reaches the graphic through SetColor and not by a
    // silent write to color_.
    Color c = color_;
    f("color", c);
    SetColor(c);
    f("raycastTarget", raycastTarget_);
}

void Image::Fields(FieldVisitor& f) {
    Graphic::Fields(f);
    // The visitor writes these four members directly, so a snapshot is the only way to tell
    // whether one changed. The graphic is then marked dirty once, however many did, and not at all
    // when a visit leaves them alone.
    const auto before = std::tuple(type_, fillMethod_, fillOrigin_, preserveAspect_);
    f("imageType", type_);  // "type" names the component itself
    f("fillMethod", fillMethod_);
    f("fillOrigin", fillOrigin_);
    f("preserveAspect", preserveAspect_);
    if (before != std::tuple(type_, fillMethod_, fillOrigin_, preserveAspect_)) SetAllDirty();
    float amount = fillAmount_;
    f("fillAmount", amount);
    SetFillAmount(amount);
    // Sheet and frame are collected first and applied in one call, so a new sheet is never paired
    // with the old frame. Changing just the frame from 0 to 3 still passes the current sheet along
    // with 3.
    SpriteSheetAsset* sheet = sheet_;
    int frame = frame_;
    f("spriteSheet", sheet);
    f("spriteFrame", frame);
    if (sheet != sheet_ || frame != frame_) SetSpriteSheet(sheet, frame);
}

void RawImage::Fields(FieldVisitor& f) {
    Graphic::Fields(f);
    Engine::Rect uv = uvRect_;
    f("uvRect", uv);
    // Compares the rectangle part by part, so that a visit which changes nothing does not call the
    // setter.
    if (uv.x != uvRect_.x || uv.y != uvRect_.y || uv.width != uvRect_.width ||
        uv.height != uvRect_.height)
        SetUVRect(uv);
}

void Label::Fields(FieldVisitor& f) {
    Graphic::Fields(f);
    std::string text = text_;
    f("text", text);
    SetText(std::move(text));
    // Taken before the visitor writes into settings_ directly. The comparison at the end marks the
    // label for rebuilding once if any setting differs; without it, a new font size would be
    // stored with no rebuild requested here.
    const Engine::Text::TextSettings before = settings_;
    f("fontSize", settings_.fontSize);
    f("horizontalAlignment", settings_.horizontal);
    f("verticalAlignment", settings_.vertical);
    f("wrap", settings_.wrap);
    f("overflow", settings_.overflow);
    f("autoSize", settings_.autoSize);
    f("minSize", settings_.minSize);
    f("maxSize", settings_.maxSize);
    f("lineSpacing", settings_.lineSpacing);
    f("richText", settings_.richText);
    f("bold", settings_.bold);
    SpriteSheetAsset* sprites = spriteAsset_;
    f("spriteAsset", sprites);
    SetSpriteAsset(sprites);
    if (!(settings_ == before)) SetAllDirty();
}

// These members are public and have no setter, so the visitor writes them directly.
// UiAnimation::Sample writes the same alpha, so a running alpha track replaces the visited value
// at its next sample.
void CanvasGroup::Fields(FieldVisitor& f) {
    f("alpha", alpha);
    f("interactable", interactable);
    f("blocksRaycasts", blocksRaycasts);
    f("ignoreParentGroups", ignoreParentGroups);
}

void Canvas::Fields(FieldVisitor& f) {
    f("renderMode", renderMode);
    Ref<Engine::Camera> camera = authoredCamera_;
    f("worldCamera", camera);
    // The view is rebuilt only when the authored camera differs, so a worldCamera assigned from
    // code survives a visit that leaves this field unchanged.
    if (camera.Get() != authoredCamera_.Get()) {
        authoredCamera_ = camera;
        // The canvas owns the view and worldCamera merely points at it. Replacing the view
        // releases the old one, so worldCamera must be set again straight after; clearing the
        // camera makes both null.
        authoredView_ = camera ? std::make_unique<CameraView>(*camera.Get()) : nullptr;
        worldCamera = authoredView_.get();
    }
    f("planeDistance", planeDistance);
    f("sortingOrder", sortingOrder);
}

void CanvasScaler::Fields(FieldVisitor& f) {
    f("uiScaleMode", uiScaleMode);
    f("referenceResolution", referenceResolution);
    f("matchWidthOrHeight", matchWidthOrHeight);
    f("scaleFactor", scaleFactor);
}

void LayoutElement::Fields(FieldVisitor& f) {
    f("ignoreLayout", ignoreLayout);
    f("preferredWidth", preferredWidth);
    f("preferredHeight", preferredHeight);
    f("flexibleWidth", flexibleWidth);
    f("flexibleHeight", flexibleHeight);
}

void LayoutGroup::Fields(FieldVisitor& f) {
    f("padding", padding);
    f("childAlignment", childAlignment);
}

// This override replaces the base version, so it has to call it; otherwise padding and
// childAlignment would drop out of the authored fields. GridLayoutGroup does the same.
void HorizontalOrVerticalLayoutGroup::Fields(FieldVisitor& f) {
    LayoutGroup::Fields(f);
    f("spacing", spacing);
    f("childControlWidth", childControlWidth);
    f("childControlHeight", childControlHeight);
    f("childForceExpandWidth", childForceExpandWidth);
    f("childForceExpandHeight", childForceExpandHeight);
}

void GridLayoutGroup::Fields(FieldVisitor& f) {
    LayoutGroup::Fields(f);
    f("cellSize", cellSize);
    f("spacing", spacing);
    f("constraint", constraint);
    f("constraintCount", constraintCount);
}

void ContentSizeFitter::Fields(FieldVisitor& f) {
    f("horizontalFit", horizontalFit);
    f("verticalFit", verticalFit);
}

void Selectable::Fields(FieldVisitor& f) {
    PointerField(f, "targetGraphic", targetGraphic);
    f("colors", colors);
    // Goes through a copy so that SetInteractable runs on a real change only, and by then
    // targetGraphic and colors already hold their visited values.
    bool on = interactable_;
    f("interactable", on);
    if (on != interactable_) SetInteractable(on);
}

void Toggle::Fields(FieldVisitor& f) {
    Selectable::Fields(f);
    PointerField(f, "graphic", graphic);
    // Visited after graphic, so SetIsOn runs with the new graphic in place.
    bool on = isOn_;
    f("isOn", on);
    if (on != isOn_) SetIsOn(on, false);
}

void InputField::Fields(FieldVisitor& f) {
    Selectable::Fields(f);
    PointerField(f, "textComponent", textComponent);
    PointerField(f, "placeholder", placeholder);
    // Visited as a signed number so that a negative limit can be recognised. Cast straight to
    // size_t, -5 would become a huge limit; here it becomes 0, while 20 stays 20.
    auto limit = static_cast<int64_t>(characterLimit);
    f("characterLimit", limit);
    characterLimit = limit > 0 ? static_cast<size_t>(limit) : 0;
    f("multiLine", multiLine);
    f("caretColor", caretColor);
    f("selectionColor", selectionColor);
    // The text comes last, so it is set when characterLimit and multiLine already have their new
    // values. The setter without notification keeps a visit from looking like typing.
    std::string text = Text();
    f("text", text);
    if (text != Text()) SetTextWithoutNotify(std::move(text));
}

// Plain members and pointers with no setter, so nothing is recomputed during the visit itself.
void ScrollView::Fields(FieldVisitor& f) {
    PointerField(f, "content", content);
    PointerField(f, "viewport", viewport);
    f("horizontal", horizontal);
    f("vertical", vertical);
    f("wheelStep", wheelStep);
}

}  // namespace Engine::UI
