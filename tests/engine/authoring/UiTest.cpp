// A menu authored in content: rectangles place themselves from the authored anchors and
// sizes, graphics and controls carry their values, and the tree dumps back to itself.
#include "AuthoringFixture.h"
#include "engine/content/JsonWriter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"

using namespace Engine;
using namespace Engine::UI;
using namespace AuthoringTest;

namespace {
// Panel stretches over the whole canvas through its anchors. The button's targetGraphic is a path
// from the menu's root, even though the Image sits on the same object. Fields left out, such as
// the left padding and the normal button color, keep their defaults, and the first test checks
// both.
const char* const kMenu = R"({"type": "ObjectTemplate", "id": "menu", "name": "Menu",
  "components": [{"type": "Canvas", "sortingOrder": 3},
                 {"type": "CanvasScaler", "referenceResolution": [800, 600],
                  "matchWidthOrHeight": 0}],
  "children": [
    {"name": "Panel", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -40]},
       {"type": "CanvasGroup", "alpha": 0.5, "interactable": false},
       {"type": "VerticalLayoutGroup", "spacing": 10, "childAlignment": "MiddleCenter",
        "padding": {"top": 5, "bottom": 5}}],
     "children": [
       {"name": "Play", "components": [
          {"type": "RectTransform", "sizeDelta": [200, 50], "pivot": [0, 1]},
          {"type": "Image", "color": "#FF0000", "imageType": "Filled", "fillMethod": "Radial360",
           "fillAmount": 0.25, "raycastTarget": false},
          {"type": "Button", "targetGraphic": "Panel/Play",
           "colors": {"pressed": [0.5, 0.5, 0.5, 1]}},
          {"type": "LayoutElement", "preferredHeight": 60}]},
       {"name": "Title", "components": [
          {"type": "RectTransform", "anchoredPosition": [0, 120]},
          {"type": "Label", "text": "Cragwatch", "fontSize": 40,
           "horizontalAlignment": "Center", "overflow": "Truncate"}]}]}]})";
}  // namespace

struct AuthoredUi : AuthoringFixture {
    SceneObject* menu = nullptr;
    void SetUp() override {
        AuthoringFixture::SetUp();
        // The screen matches the scaler's reference resolution, so the scale is 800 / 800 = 1 and
        // canvas units equal pixels. The panel size expected below depends on it.
        Screen::SetSize({800.f, 600.f});
        auto problems = Load(db, {{"menu.json", kMenu}});
        // A fatal failure in SetUp keeps the test body from running, so no test reaches a null
        // menu. front() is evaluated only on failure, when the list has an entry.
        ASSERT_TRUE(problems.empty()) << problems.front();
        menu = &Instantiate(*db.FindTemplate("menu"));
        // These tests run no frame, so the layout pass is called by hand before any size is read.
        Canvas::UpdateAll();
    }
};

TEST_F(AuthoredUi, ComponentsCarryTheAuthoredValuesAndRectanglesPlaceThemselves) {
    EXPECT_EQ(menu->GetComponent<Canvas>()->sortingOrder, 3);
    EXPECT_EQ(menu->GetComponent<CanvasScaler>()->referenceResolution, Vector2(800, 600));

    SceneObject* panel = menu->Find("Panel");
    // With anchors at opposite corners, the size is the parent's plus the delta: 800 + (-20) = 780
    // wide and 600 + (-40) = 560 high.
    auto* rect = panel->GetComponent<RectTransform>();
    EXPECT_EQ(rect->AnchorMax(), Vector2(1, 1));
    EXPECT_EQ(rect->Size(), Vector2(780, 560));  // the 800 x 600 canvas less the size delta
    EXPECT_FLOAT_EQ(panel->GetComponent<CanvasGroup>()->alpha, 0.5f);
    EXPECT_FALSE(panel->GetComponent<CanvasGroup>()->interactable);
    auto* group = panel->GetComponent<VerticalLayoutGroup>();
    EXPECT_FLOAT_EQ(group->spacing, 10.f);
    EXPECT_EQ(group->childAlignment, TextAnchor::MiddleCenter);
    EXPECT_FLOAT_EQ(group->padding.top, 5.f);
    EXPECT_FLOAT_EQ(group->padding.left, 0.f);

    SceneObject* play = menu->Find("Panel/Play");
    auto* image = play->GetComponent<Image>();
    EXPECT_EQ(image->GetColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(image->Type(), ImageType::Filled);
    EXPECT_EQ(image->GetFillMethod(), FillMethod::Radial360);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.25f);
    EXPECT_FALSE(image->RaycastTarget());
    auto* button = play->GetComponent<Button>();
    // Compares pointers: the authored path has to resolve to this very Image, not to an equal one.
    EXPECT_EQ(button->targetGraphic, image);
    EXPECT_EQ(button->colors.pressed, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(button->colors.normal, ColorBlock{}.normal);
    EXPECT_EQ(play->GetComponent<RectTransform>()->Pivot(), Vector2(0, 1));
    EXPECT_FLOAT_EQ(play->GetComponent<LayoutElement>()->preferredHeight, 60.f);

    auto* label = menu->Find("Panel/Title")->GetComponent<Label>();
    EXPECT_EQ(label->Text(), "Cragwatch");
    EXPECT_FLOAT_EQ(label->FontSize(), 40.f);
    EXPECT_EQ(label->Settings().horizontal, Engine::Text::HorizontalAlign::Center);
    EXPECT_EQ(label->Settings().overflow, Engine::Text::Overflow::Truncate);
}

TEST_F(AuthoredUi, DumpedMenuReadsBackAsTheSameTemplate) {
    nlohmann::json dump = Content::DumpTree(*menu);
    // The type and id that make the dumped tree a template are set here. The id has to differ from
    // "menu", which the same database already holds.
    dump["type"] = "ObjectTemplate";
    dump["id"] = "menuCopy";
    auto problems = Load(db, {{"copy.json", dump.dump()}});
    ASSERT_TRUE(problems.empty()) << problems.front();
    SceneObject& copy = Instantiate(*db.FindTemplate("menuCopy"));
    Canvas::UpdateAll();
    nlohmann::json again = Content::DumpTree(copy);
    again["type"] = "ObjectTemplate";
    again["id"] = "menuCopy";
    // Instantiate adds a suffix to the template's name, so the second root's name is longer than
    // the first's. It is levelled here so that the rest can be compared whole.
    again["name"] = dump["name"];
    EXPECT_EQ(again, dump);
    // Equal JSON would not show which Image the link reaches; the copy's button must point to the
    // copy's own.
    EXPECT_EQ(copy.Find("Panel/Play")->GetComponent<Button>()->targetGraphic,
              copy.Find("Panel/Play")->GetComponent<Image>());
}
