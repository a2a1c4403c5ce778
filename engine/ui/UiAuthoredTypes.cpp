/*
 * Makes the UI's components and its sprite sheet asset known to the content type registry, in one
 * function that is handed the registry to fill.
 */
#include "engine/ui/UiAuthoredTypes.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScreenCover.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SpriteSheetAsset.h"
#include "engine/ui/UiAnimation.h"

namespace Engine {

// Only concrete types are listed. Shared bases such as Graphic, Selectable and LayoutGroup have no
// entry of their own; their fields come in through the derived types' Fields, which call the base
// version first.
void RegisterUiTypes(Content::TypeRegistry& t) {
    t.Component<UI::Canvas>();
    t.Component<UI::CanvasScaler>();
    t.Component<UI::CanvasGroup>();
    t.Component<UI::RectMask2D>();
    t.Component<UI::ScreenCover>();
    t.Component<UI::RectTransform>();
    t.Component<UI::SafeAreaFitter>();
    t.Component<UI::Image>();
    t.Component<UI::RawImage>();
    t.Component<UI::Label>();
    t.Component<UI::Button>();
    t.Component<UI::Toggle>();
    t.Component<UI::InputField>();
    t.Component<UI::ScrollView>();
    t.Component<UI::LayoutElement>();
    t.Component<UI::HorizontalLayoutGroup>();
    t.Component<UI::VerticalLayoutGroup>();
    t.Component<UI::GridLayoutGroup>();
    t.Component<UI::ContentSizeFitter>();
    t.Component<UI::UiAnimation>();
    // Registered as an asset, not a component: Image and Label refer to a sheet through their
    // spriteSheet and spriteAsset fields.
    t.Asset<UI::SpriteSheetAsset>();
}

}  // namespace Engine
