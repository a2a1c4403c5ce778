/*
 * Checks how anchors, pivot, offsets, canvas scaling and safe-area insets turn into rectangles on
 * screen, and how screen points turn back into local ones. Elements are placed on the fixture's
 * canvas and their corners compared with pixel positions worked out by hand. Geometry is read
 * straight after a setter, but a change to the screen size, insets or scaler goes through
 * Canvas::UpdateAll first.
 */
#include "UiFixture.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/ui/RectTransformUtility.h"

using namespace UiTest;

namespace {
// World corners of an overlay canvas element are screen pixels.
Vector2 Corner(RectTransform& rt, int i) {
    // Index 0 is the lower-left corner and 2 the upper-right; z is dropped.
    return Vector2(rt.WorldCorners()[i]);
}
}  // namespace

TEST_F(UiFixture, AnchorsPivotAndPositionPlaceTheRectangleOnScreen) {
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, pos, size;
        Vector2 lowerLeft, upperRight;  // screen pixels
    };
    // The pivot goes to the anchor point plus pos: in the fourth row (0, 600) + (60, -40) puts the
    // centre at (60, 560), so the box runs from (10, 535) to (110, 585). With stretched anchors
    // the size is added to the anchor span instead: 800 - 20 = 780 wide and 600 - 40 = 560 high.
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {350, 275}, {450, 325}},
        {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20}, {110, 70}},
        {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {690, 540}, {790, 590}},
        {{0, 1}, {0, 1}, {0.5f, 0.5f}, {60, -40}, {100, 50}, {10, 535}, {110, 585}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20}, {790, 580}},  // stretch
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}, {0, 5}, {800, 35}},           // bottom bar
    };
    for (const auto& c : cases) {
        SceneObject& o = Make("E", {0, 0}, {1, 1});
        RectTransform& rt = RectOf(o);
        rt.SetAnchors(c.anchorMin, c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetSizeDelta(c.size);
        rt.SetAnchoredPosition(c.pos);
        ExpectNear(Corner(rt, 0), c.lowerLeft);
        ExpectNear(Corner(rt, 2), c.upperRight);
        Destroy(o);
    }
}

TEST_F(UiFixture, OffsetsAreTheEdgesFromTheAnchors) {
    SceneObject& o = Make("E", {0, 0}, {0, 0});
    RectTransform& rt = RectOf(o);
    rt.Stretch();
    ExpectNear(rt.Size(), {800, 600});
    // The minimum offset is measured from the lower-left anchor and the maximum from the
    // upper-right, so negative maximum values pull inward: 800 - 30 = 770 and 600 - 40 = 560.
    rt.SetOffsetMin({10, 20});
    rt.SetOffsetMax({-30, -40});
    ExpectNear(Corner(rt, 0), {10, 20});
    ExpectNear(Corner(rt, 2), {770, 560});
    ExpectNear(rt.OffsetMin(), {10, 20});
    ExpectNear(rt.OffsetMax(), {-30, -40});
}

TEST_F(UiFixture, ParentResizeMovesAndResizesAnchoredChildren) {
    SceneObject& panel = Make("Panel", {0, 0}, {200, 100});
    SceneObject& child = Make(panel, "Fill", {0, 0}, {0, 0});
    RectOf(child).Stretch();
    SceneObject& corner = Make(panel, "Corner", {0, 0}, {10, 10}, {1, 1});
    // The panel stays centred at (400, 300), so its upper-right corner moves to (400 + 200, 300 +
    // 100). On a screen 1000 wide the centre shifts to x 500 and the corner to 700.
    RectOf(panel).SetSizeDelta({400, 200});
    ExpectNear(RectOf(child).Size(), {400, 200});
    ExpectNear(Vector2(corner.Position()), {600, 400});
    // A screen resize reaches the whole tree through the canvas.
    Screen::SetSize({1000.f, 600.f});
    Canvas::UpdateAll();
    ExpectNear(Vector2(corner.Position()), {700, 400});
}

TEST_F(UiFixture, LocalPositionSetDirectlyIsTakenIntoTheAnchoredPosition) {
    SceneObject& o = Make("E", {10, 10}, {50, 50});
    RectTransform& rt = RectOf(o);
    o.SetLocalPosition({0, 0, 0});  // a reset of the local transform
    ExpectNear(rt.AnchoredPosition(), {0, 0});
    rt.SetSizeDelta({60, 60});  // a later change keeps that placement
    ExpectNear(Vector2(o.Position()), {400, 300});
}

TEST_F(UiFixture, ScalerMatchesTheReferenceResolution) {
    struct Case {
        Vector2 screen;
        float match;
        float scale;
    };
    // Match 0 follows the width ratio and 1 the height ratio. At 2160 x 1920 these are 2 and 1;
    // halfway gives the square root of 2, not the average 1.5, so the blend is geometric.
    const Case cases[] = {
        {{1080, 1920}, 0.5f, 1.f}, {{540, 960}, 0.f, 0.5f},        {{2160, 1920}, 0.f, 2.f},
        {{2160, 1920}, 1.f, 1.f},  {{2160, 1920}, 0.5f, 1.41421f},
    };
    auto& scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler.referenceResolution = {1080, 1920};
    for (const auto& c : cases) {
        Screen::SetSize(c.screen);
        scaler.matchWidthOrHeight = c.match;
        Canvas::UpdateAll();
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
        ExpectNear(canvas->Size(), c.screen / c.scale, 0.05f);
        // A centred 100-unit box covers 100 x scale pixels.
        SceneObject& box = Make("Box", {0, 0}, {100, 100});
        auto corners = RectOf(box).WorldCorners();
        EXPECT_NEAR(corners[2].x - corners[0].x, 100.f * c.scale, 0.01f);
        Destroy(box);
    }
}

TEST_F(UiFixture, SafeAreaFitterKeepsItsRectangleInsideTheInsets) {
    Screen::SetSize({800, 600});
    // The order is left, bottom, right, top. The fitted rectangle runs from (40, 20) to (800 - 10,
    // 600 - 60) = (790, 540), and the corner element sits 5 inside that.
    Screen::SetSafeAreaInsets(40, 20, 10, 60);
    SceneObject& safe = Make("Safe", {0, 0}, {0, 0});
    safe.AddComponent<SafeAreaFitter>();
    SceneObject& hud = Make(safe, "TopRight", {-5, -5}, {50, 50}, {1, 1});
    RectOf(hud).SetPivot({1, 1});
    Canvas::UpdateAll();
    ExpectNear(Corner(RectOf(safe), 0), {40, 20});
    ExpectNear(Corner(RectOf(safe), 2), {790, 540});
    ExpectNear(Corner(RectOf(hud), 2), {785, 535});
    Screen::SetSafeAreaInsets(0, 0, 0, 0);
    Canvas::UpdateAll();
    ExpectNear(Corner(RectOf(hud), 2), {795, 595});
}

TEST_F(UiFixture, CameraCanvasMapsRectanglesToTheSameScreenPoints) {
    TestCamera cam;
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = &cam;
    canvas->planeDistance = 50.f;
    canvas->SetScaleFactor(2.f);
    Canvas::UpdateAll();
    ExpectNear(canvas->Size(), {400, 300});
    SceneObject& o = Make(*canvasObject, "E", {0, 0}, {10, 10}, {0, 0});
    RectOf(o).SetPivot({0, 0});
    RectOf(o).SetAnchoredPosition({50, 25});
    // Canvas unit (50, 25) from the lower-left is pixel (100, 50).
    ExpectNear(RectTransformUtility::WorldToScreenPoint(&cam, o.Position()), {100, 50}, 0.05f);
    // Pixel (110, 60) is 10 pixels from the element's corner on both axes, which is 5 canvas units
    // at scale 2. The 10-unit element covers pixels 100 to 120 across, so 105 is inside and 125
    // outside.
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(RectOf(o), {110, 60}, &cam,
                                                                         local));
    ExpectNear(local, {5, 5}, 0.05f);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(RectOf(o), {105, 55}, &cam));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(RectOf(o), {125, 55}, &cam));
}

TEST_F(UiFixture, PositionSetBeforeTheObjectWakesIsKept) {
    Engine::ObjectTemplate t("Sign", [](SceneObject& root) {
        RectOf(root).SetSizeDelta({30, 30});
        // Set in the template's builder, so the instance has to come out with it. The anchored
        // position holds only x and y; the z of 7 survives in the local position.
        root.SetLocalPosition({5, 6, 7});
    });
    SceneObject& o = Engine::Instantiate(t);
    EXPECT_EQ(o.LocalPosition(), Vector3(5, 6, 7));
    ExpectNear(RectOf(o).AnchoredPosition(), {5, 6});
}
