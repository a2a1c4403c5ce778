/*
 * Sends scripted touches and SDL events through Input and EventSystem to elements built on a
 * canvas, and checks which handlers run and in what order. A test places elements around the
 * canvas centre, which is screen point (400, 300) with y pointing up, then taps or feeds a script
 * and runs frames. Results are read from a Recorder's log, a click counter or the state of the
 * widget. Script frame numbers keep counting over a whole test, so a second gesture has to start
 * at or after the frames already run.
 */
#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"

using namespace UiTest;

namespace {

// Records every pointer event it receives.
struct Recorder : Component,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler {
    // One word and a space per event, so a single string comparison checks both which events came
    // and their order.
    std::string log;
    void OnPointerDown(PointerEventData&) override { log += "down "; }
    void OnPointerUp(PointerEventData&) override { log += "up "; }
    void OnPointerClick(PointerEventData&) override { log += "click "; }
    void OnBeginDrag(PointerEventData&) override { log += "begin "; }
    void OnDrag(PointerEventData&) override { log += "drag "; }
    void OnEndDrag(PointerEventData&) override { log += "end "; }
};

// Points to the object and its button without owning them. The counter moves only if a test adds a
// listener that increments it.
struct Clickable {
    SceneObject* object;
    Button* button;
    int clicks = 0;
};

}  // namespace

struct EventTest : UiFixture {
    // Adds no click listener: the result is returned by value, so a listener has to capture the
    // caller's own variable and not the local in here.
    Clickable MakeButton(SceneObject& parent, const char* name, Vector2 pos, Vector2 size) {
        SceneObject& o = Make(parent, name, pos, size);
        // Gives the button something to be hit on; the tint test also reads the button's colour
        // from this image.
        o.AddComponent<Image>();
        Clickable c{&o, &o.AddComponent<Button>()};
        return c;
    }
};

TEST_F(EventTest, TheTopMostTargetTakesThePress) {
    SceneObject& back = Make("Back", {0, 0}, {200, 200});
    back.AddComponent<Image>();
    auto& backRec = back.AddComponent<Recorder>();
    SceneObject& front = Make("Front", {0, 0}, {100, 100});
    front.AddComponent<Image>();
    auto& frontRec = front.AddComponent<Recorder>();
    // Both elements cover the centre. The later sibling is on top and takes the press alone, so
    // the log of the one behind stays empty.
    Tap({400, 300});
    EXPECT_EQ(frontRec.log, "down up click ");
    EXPECT_EQ(backRec.log, "");
    // Front spans x 350 to 450 and Back 300 to 500, so 480 is over Back alone.
    Tap({480, 300});  // only the back one is there
    EXPECT_EQ(backRec.log, "down up click ");
}

TEST_F(EventTest, EventsBubbleToTheNearestHandlerAbove) {
    SceneObject& panel = Make("Panel", {0, 0}, {200, 200});
    // The panel has a handler but no graphic, and the icon has a graphic but no handler: the hit
    // is found on the child and handled by its parent.
    auto& rec = panel.AddComponent<Recorder>();
    SceneObject& icon = Make(panel, "Icon", {0, 0}, {50, 50});
    icon.AddComponent<Image>();
    Tap({400, 300});
    EXPECT_EQ(rec.log, "down up click ");
}

TEST_F(EventTest, CanvasGroupsDecideWhatIsHitAndWhatReacts) {
    struct Case {
        bool blocks, interactable;
        int topClicks, underClicks;
    };
    const Case cases[] = {
        {true, true, 1, 0},
        {true, false, 0, 0},  // still hit (blocks), but the button does not react
        {false, true, 0, 1},  // invisible to hits: the press goes through
    };
    for (const auto& c : cases) {
        // gtest runs SetUp once per test, so the loop calls it again before building the elements
        // of each case.
        SetUp();
        Clickable under = MakeButton(*canvasObject, "Under", {0, 0}, {300, 300});
        SceneObject& popup = Make("Popup", {0, 0}, {300, 300});
        auto& group = popup.AddComponent<CanvasGroup>();
        SceneObject& inner = Make(popup, "Inner", {0, 0}, {300, 300});
        auto& innerGroup = inner.AddComponent<CanvasGroup>();  // nested: both must allow
        Clickable top = MakeButton(inner, "Top", {0, 0}, {100, 100});
        // The two flags are set on different groups, the outer and the inner, so each case also
        // checks that a button obeys a group which is not its direct parent.
        group.blocksRaycasts = c.blocks;
        innerGroup.interactable = c.interactable;
        top.button->onClick.Add([&] { ++top.clicks; });
        under.button->onClick.Add([&] { ++under.clicks; });
        Tap({400, 300});
        EXPECT_EQ(top.clicks, c.topClicks) << c.blocks << c.interactable;
        EXPECT_EQ(under.clicks, c.underClicks) << c.blocks << c.interactable;
        // IsInteractable follows the interactable flag alone: in the third case it is true
        // although the button can not be hit.
        EXPECT_EQ(top.button->IsInteractable(), c.interactable);
    }
}

TEST_F(EventTest, HigherSortingOrderCanvasIsOnTop) {
    SceneObject& other = app.Scenes().ActiveScene().CreateObject("Popup canvas");
    auto& popupCanvas = other.AddComponent<Canvas>();
    popupCanvas.sortingOrder = 5;
    Clickable high = MakeButton(other, "High", {0, 0}, {100, 100});
    Clickable low = MakeButton(*canvasObject, "Low", {0, 0}, {100, 100});
    high.button->onClick.Add([&] { ++high.clicks; });
    low.button->onClick.Add([&] { ++low.clicks; });
    Tap({400, 300});
    EXPECT_EQ(high.clicks, 1);
    EXPECT_EQ(low.clicks, 0);
    // The order is changed on a live canvas and has to count for the very next tap, which now goes
    // to the main canvas.
    popupCanvas.sortingOrder = -1;
    Tap({400, 300});
    EXPECT_EQ(low.clicks, 1);
}

TEST_F(EventTest, NestedCanvasesSortAcrossTheirParents) {
    // A popup canvas nested under the main one draws (and is hit) above later siblings.
    SceneObject& popupObj = Make("Popup", {0, 0}, {200, 200});
    // "Later" is created after the popup and would cover it by sibling order, so only the sorting
    // order can bring the popup to the top.
    popupObj.AddComponent<Canvas>().sortingOrder = 2;
    Clickable inPopup = MakeButton(popupObj, "InPopup", {0, 0}, {100, 100});
    Clickable later = MakeButton(*canvasObject, "Later", {0, 0}, {100, 100});
    inPopup.button->onClick.Add([&] { ++inPopup.clicks; });
    later.button->onClick.Add([&] { ++later.clicks; });
    Tap({400, 300});
    EXPECT_EQ(inPopup.clicks, 1);
    EXPECT_EQ(later.clicks, 0);
    // Its graphics are in its own mesh, not the parent's; its units are the root's.
    EXPECT_EQ(canvas->Graphics().size(), 1u);
    // Set on the root canvas and read from the nested one, which must report the same factor.
    canvas->SetScaleFactor(2.f);
    EXPECT_EQ(popupObj.GetComponent<Canvas>()->ScaleFactor(), 2.f);
}

TEST_F(EventTest, WorldSpaceCanvasIsHitThroughItsCamera) {
    TestCamera cam;
    SceneObject& board = app.Scenes().ActiveScene().CreateObject("Door notice");
    auto& world = board.AddComponent<Canvas>();
    world.renderMode = RenderMode::WorldSpace;
    world.worldCamera = &cam;
    RectOf(board).SetSizeDelta({200, 100});
    board.SetLocalPosition({3.f, 0.f, 20.f});  // 30 units in front of the camera, to the right
    // 200 x 100 canvas units at a scale of 0.01 make a board of 2 x 1 world units.
    board.SetLocalScale({0.01f, 0.01f, 0.01f});
    Clickable b = MakeButton(board, "Sign", {0, 0}, {200, 100});
    b.button->onClick.Add([&] { ++b.clicks; });
    // Switches the main canvas off, so only the world-space board is left to take the taps.
    canvasObject->SetActive(false);
    Vector2 centre(cam.WorldToScreenPoint({3.f, 0.f, 20.f}));
    Tap(centre);
    EXPECT_EQ(b.clicks, 1);
    // Half of about 35 px is less than 18 px, so a tap 60 px to the side lies well outside the
    // board.
    Tap({centre.x + 60.f, centre.y});  // the 2-unit board is ~35 px wide at 30 units: missed
    EXPECT_EQ(b.clicks, 1);
}

TEST_F(EventTest, ReleasingElsewhereIsNoClickAndDragStartsPastTheThreshold) {
    SceneObject& o = Make("Pad", {0, 0}, {300, 300});
    o.AddComponent<Image>();
    auto& rec = o.AddComponent<Recorder>();
    // The pad spans x 250 to 550. The finger has moved 5 px in frame 1 and 20 px in frame 2, and
    // ends up outside at 700.
    script.TouchDown(0, 0, {400, 300})
        .TouchMove(1, 0, {405, 300})  // under the threshold
        .TouchMove(2, 0, {420, 300})  // past it
        .TouchMove(3, 0, {700, 300})  // off the element: still its drag
        .TouchUp(4, 0, {700, 300});
    Run(5);
    // Frame 1 leaves no entry. Frame 2 gives both "begin" and the first "drag", frame 3 the
    // second. On release "up" comes before "end", and no "click" follows.
    EXPECT_EQ(rec.log, "down begin drag drag up end ");
}

TEST_F(EventTest, ButtonTintFollowsPressAndInteractable) {
    Clickable b = MakeButton(*canvasObject, "B", {0, 0}, {100, 100});
    auto* img = b.object->GetComponent<Image>();
    script.TouchDown(0, 0, {400, 300});
    // Runs frame 0 alone, so the tint can be read while the finger is still down. The release is
    // then scripted for frame 1.
    Run(1);
    EXPECT_EQ(img->Tint(), b.button->colors.pressed);
    script.TouchUp(1, 0, {400, 300});
    Run(1);
    EXPECT_EQ(img->Tint(), b.button->colors.normal);
    b.button->SetInteractable(false);
    // No frame runs after SetInteractable, so the tint has to change within the call itself.
    EXPECT_EQ(img->Tint(), b.button->colors.disabled);
}

TEST_F(EventTest, ToggleFlipsAndShowsItsCheck) {
    SceneObject& o = Make("Toggle", {0, 0}, {100, 100});
    o.AddComponent<Image>();
    auto& toggle = o.AddComponent<Toggle>();
    SceneObject& check = Make(o, "Check", {0, 0}, {50, 50});
    auto& checkImg = check.AddComponent<Image>();
    // The check mark lies on top of the toggle. Left out of hit tests, it lets the taps reach the
    // toggle's own image.
    checkImg.SetRaycastTarget(false);
    toggle.graphic = &checkImg;
    std::vector<bool> seen;
    toggle.onValueChanged.Add([&](bool v) { seen.push_back(v); });
    Tap({400, 300});
    Tap({400, 300});
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    // The second argument keeps the listeners quiet: the check mark appears, but the list of seen
    // values stays at two entries.
    toggle.SetIsOn(true, false);
    Canvas::UpdateAll();
    EXPECT_EQ(checkImg.GetColor().a, 1.f);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(EventTest, PointerOverUIAndFingersStartedOverUI) {
    Make("Panel", {0, 0}, {100, 100}).AddComponent<Image>();
    Canvas::UpdateAll();
    auto& es = EventSystem::Current();
    EXPECT_TRUE(es.IsPointerOverUI(Vector2{400, 300}));
    EXPECT_FALSE(es.IsPointerOverUI(Vector2{10, 10}));
    // Input learns through this query whether a finger is over the UI.
    Input::Instance().SetOverUIQuery([&](Vector2 p) { return es.IsPointerOverUI(p); });
    // Finger 0 lands on the panel, which spans 350 to 450 in x and 250 to 350 in y; finger 1 lands
    // in the empty corner.
    script.TouchDown(0, 0, {400, 300}).TouchDown(0, 1, {10, 10});
    Run(1);
    std::vector<const Finger*> free;
    // Only the finger that began outside the UI may come back, which its x of 10 confirms.
    Input::Instance().GetFingers(free, true, true);
    ASSERT_EQ(free.size(), 1u);
    EXPECT_NEAR(free[0]->screenPosition.x, 10.f, 0.01f);
}

TEST_F(EventTest, ScrollViewDragsContentAndStopsAtItsEnds) {
    SceneObject& view = Make("View", {0, 0}, {200, 100});
    view.AddComponent<Image>();
    view.AddComponent<RectMask2D>();
    auto& scroll = view.AddComponent<ScrollView>();
    SceneObject& content = Make(view, "Content", {0, 0}, {200, 400}, {0.5f, 1.f});
    // Anchor and pivot both sit at the top edge, so an anchored y of 0 means the start of the list
    // and a growing y moves further down it. The content is 400 high in a view of 100, which
    // leaves 300 units to scroll.
    RectOf(content).SetPivot({0.5f, 1.f});
    scroll.content = &RectOf(content);
    scroll.horizontal = false;
    ExpectNear(scroll.NormalizedPosition(), {0, 1});  // at the top
    script.Drag(0, 0, {400, 260}, {400, 330}, 4);     // finger moves up 70: content follows
    Run(6);
    EXPECT_NEAR(RectOf(content).AnchoredPosition().y, 70.f, 0.01f);
    // Starts at frame 6 because the first run used up frames 0 to 5. A further 640 on top of 70
    // would give 710, so the position has to stop at 300.
    script.Drag(6, 0, {400, 260}, {400, 900}, 4);
    Run(6);
    EXPECT_NEAR(RectOf(content).AnchoredPosition().y, 300.f, 0.01f);  // bottom end reached
    EXPECT_NEAR(scroll.NormalizedPosition().y, 0.f, 1e-4f);
    scroll.SetNormalizedPosition({0, 1});
    EXPECT_NEAR(RectOf(content).AnchoredPosition().y, 0.f, 0.01f);
    // The wheel scrolls only while the mouse is over the view.
    auto wheel = [&](Vector2 mouse, int notches) {
        SDL_Event m{};
        m.type = SDL_MOUSEMOTION;
        m.motion.x = static_cast<int>(mouse.x);
        // SDL counts mouse y downwards from the top of the window, while the test positions count
        // upwards, hence the flip against the height of 600.
        m.motion.y = static_cast<int>(600 - mouse.y);
        Input::Instance().HandleEvent(m);
        SDL_Event w{};
        w.type = SDL_MOUSEWHEEL;
        w.wheel.y = notches;
        Input::Instance().HandleEvent(w);
        Canvas::UpdateAll();
        Input::Instance().BeginFrame();
    };
    wheel({400, 300}, -2);  // towards the user: further down the list
    // Two notches move the content 80 units, or 40 per notch.
    EXPECT_NEAR(RectOf(content).AnchoredPosition().y, 80.f, 0.01f);
    wheel({50, 50}, -2);
    EXPECT_NEAR(RectOf(content).AnchoredPosition().y, 80.f, 0.01f);
    // Five notches up would be 200 units, more than the 80 there are, so the content stops at its
    // start.
    wheel({400, 300}, 5);
    EXPECT_NEAR(RectOf(content).AnchoredPosition().y, 0.f, 0.01f);
    // Clipped: a child scrolled out of the viewport can not be hit until the mask goes.
    Clickable row = MakeButton(content, "Row", {0, -100}, {200, 50});  // screen y 25..75
    Canvas::UpdateAll();
    // The view covers screen y 250 to 350, so the row at 50 lies outside the mask.
    EXPECT_FALSE(EventSystem::Current().IsPointerOverUI(Vector2{400, 50}));
    view.GetComponent<RectMask2D>()->SetEnabled(false);
    RaycastHit hit;
    // No canvas update has run since the mask was disabled, so the hit test has to respect the
    // change at once. The assertion guards the use of hit.graphic below.
    ASSERT_TRUE(EventSystem::Current().Raycast({400, 50}, hit));
    EXPECT_EQ(&hit.graphic->Owner(), row.object);
}

TEST_F(EventTest, APressAfterATargetWasDestroyedNeverReachesIt) {
    Clickable under = MakeButton(*canvasObject, "Under", {0, 0}, {200, 200});
    Clickable top = MakeButton(*canvasObject, "Top", {0, 0}, {100, 100});
    under.button->onClick.Add([&] { ++under.clicks; });
    // Lets the canvas take in both buttons while Top still exists; without this there would be
    // nothing outdated to trip over after the destruction.
    Canvas::UpdateAll();
    Destroy(*top.object);
    FlushDestroyed();  // its memory is gone before the next press is routed
    script.TouchDown(frame, 0, {400, 300}).TouchUp(frame + 1, 0, {400, 300});
    // One frame is played by hand in place of Run, so that the press is processed while the canvas
    // has not been updated since Top went away.
    Time::BeginFrame(1.f / 60.f);
    Input::Instance().BeginFrame();
    // Advancing the counter here makes the following Run(1) feed the next script frame, which
    // holds the release.
    script.Feed(Input::Instance(), frame++);
    EventSystem::Current().Process(Input::Instance());  // before any canvas update
    Run(1);
    EXPECT_EQ(under.clicks, 1);
}

TEST_F(EventTest, TwoFingersDriveTwoTargetsAtOnce) {
    SceneObject& pad = Make("Pad", {-200, 0}, {200, 200});
    pad.AddComponent<Image>();
    auto& rec = pad.AddComponent<Recorder>();
    Clickable button = MakeButton(*canvasObject, "Button", {200, 0}, {100, 100});
    button.button->onClick.Add([&] { ++button.clicks; });
    // The second argument is the finger id. Finger 7 drags on the pad around x = 200 while finger
    // 8 taps the button at x = 600, with both down in frame 1.
    script.TouchDown(0, 7, {200, 300})
        .TouchMove(1, 7, {230, 300})
        .TouchDown(1, 8, {600, 300})
        .TouchMove(2, 7, {260, 300})
        .TouchUp(2, 8, {600, 300})
        .TouchUp(3, 7, {260, 300});
    Run(4);
    // The tap by the other finger neither interrupts the drag nor adds entries to the pad's log.
    EXPECT_EQ(rec.log, "down begin drag drag up end ");
    EXPECT_EQ(button.clicks, 1);
}
