// The widgets under a finger: scripted presses and releases go through the same input and
// event system as the game's, and the ticker advances the tweens as a frame does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/Screen.h"
#include "framework/core/Ticker.h"
#include "framework/events/Events.h"
#include "framework/ui/Buttons.h"
#include "framework/ui/CoinFlight.h"
#include "framework/ui/Layouts.h"
#include "framework/ui/Tabs.h"

using namespace Kestrune::UI;
using Engine::Color;
using Engine::SceneObject;
using Engine::Vector2;
using Engine::Vector3;
namespace EUI = Engine::UI;

namespace {

// Members are destroyed in reverse order, so the app and its scene go before the ticker, event and
// variable that the components point to. Keep those three declared above app.
struct Widgets : ::testing::Test {
    Kestrune::Core::Ticker ticker;  // assets outlive the scene
    Kestrune::Events::Event clickSound;
    Kestrune::Variables::BooleanVariable vibration;
    Engine::Application app;
    SceneObject* canvasObject = nullptr;
    Engine::ScriptedInput script;
    int64_t frame = 0;
    int clicks = 0, sounds = 0;

    // Counts the raises of an event in an int owned by the fixture, which makes the button's sound
    // observable as a number.
    struct Counter : Kestrune::Events::IEventListener<> {
        int* n;
        explicit Counter(int* c) : n(c) {}
        void OnEventRaised() override { ++*n; }
    } soundCounter{&sounds};

    void SetUp() override {
        // Screen, time, input, event system and tweens are global state shared by the tests, so
        // each test starts by putting them back.
        EUI::Screen::SetSize({800.f, 600.f});
        Engine::Time::Reset();
        Engine::Input::Instance().Reset();
        Engine::Input::Instance().SetScreenSize(800, 600);
        EUI::EventSystem::Current().Reset();
        Engine::TweenManager::Instance().KillAll();
        canvasObject = &app.Scenes().ActiveScene().CreateObject("Canvas");
        canvasObject->AddComponent<EUI::Canvas>();
        // Lays the canvas out once at the 800 x 600 size set above, before any widget is placed on
        // it.
        EUI::Canvas::UpdateAll();
        clickSound.AddListener(&soundCounter);
    }
    void TearDown() override {
        // The event system and the tween manager outlive this fixture's scene. They are cleared
        // here, while the scene's objects still exist.
        EUI::EventSystem::Current().Reset();
        Engine::TweenManager::Instance().KillAll();
    }

    // A rectangle centred at `pos` (canvas units = pixels here, origin at the centre).
    SceneObject& Rect(SceneObject& parent, const char* name, Vector2 pos, Vector2 size) {
        SceneObject& o = parent.CreateChild(name);
        EUI::RectOf(o).SetSizeDelta(size);
        EUI::RectOf(o).SetAnchoredPosition(pos);
        return o;
    }
    RippleButton& Ripple(SceneObject& parent, Vector2 pos = {0, 0}) {
        // Centred on pos, the button reaches 100 units to either side and 50 up and down. With the
        // default position, {10, 10} hits it and {300, 250} misses.
        SceneObject& o = Rect(parent, "Button", pos, {200, 100});
        // The image gives the pointer something to hit; the button component itself has no area.
        o.AddComponent<EUI::Image>();
        auto& b = o.AddConfiguredComponent<RippleButton>(
            [&](RippleButton& r) { r.buttonClickEvent = &clickSound; });
        b.m_OnClick.AddListener([this] { ++clicks; });
        return b;
    }
    // One frame: layout, input, pointer events, then the ticker (ticks and tweens).
    void Step(float dt = 1.f / 60.f) {
        // Layout comes before the pointer events so that they are tested against current
        // rectangles. The ticker comes last, so a tween started by a press already advances in the
        // frame of that press.
        EUI::Canvas::UpdateAll();
        Engine::Time::BeginFrame(dt);
        Engine::Input::Instance().BeginFrame();
        // Press and Release queue their touch for the current frame number, and the Step they then
        // run feeds exactly that number before counting on. Raising frame any earlier would skip
        // the touch.
        script.Feed(Engine::Input::Instance(), frame++);
        EUI::EventSystem::Current().Process(Engine::Input::Instance());
        ticker.Tick();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) Step();
    }
    // Screen point of a canvas point (the canvas covers the 800 x 600 screen).
    static Vector2 Screen(Vector2 canvas) { return canvas + Vector2(400.f, 300.f); }
    // Takes one whole frame, including its tick, so a press followed by Run(10) has the finger
    // down for 11 frames.
    void Press(Vector2 at) {
        script.TouchDown(frame, 0, Screen(at));
        Step();
    }
    void Release(Vector2 at) {
        script.TouchUp(frame, 0, Screen(at));
        Step();
    }
};

TEST_F(Widgets, ARippleButtonShrinksWhilePressedClicksOnReleaseAndPlaysItsSound) {
    RippleButton& b = Ripple(*canvasObject);
    Press({10, 10});
    EXPECT_LT(b.Owner().LocalScale().x, 1.f);  // shown in the frame of the press
    EXPECT_EQ(clicks, 0);
    // The sound belongs to the press, while the click waits for the release.
    EXPECT_EQ(sounds, 1);
    Run(12);  // 0.2 s, past the 0.15 s press
    EXPECT_NEAR(b.Owner().LocalScale().x, 0.9f, 1e-4f);
    Release({10, 10});
    EXPECT_EQ(clicks, 1);
    // Exact equality in the frame of the release: the scale is set back, not tweened back.
    EXPECT_EQ(b.Owner().LocalScale(), Vector3(1.f));
    // Released away from it: no click, and the scale is back at once.
    Press({0, 0});
    Release({300, 250});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b.Owner().LocalScale(), Vector3(1.f));
}

TEST_F(Widgets, ARippleButtonThatCannotBeUsedNeitherScalesNorClicksNorSounds) {
    struct Case {
        const char* name;
        bool flag;
        bool groupInteractable;
    };
    const Case cases[] = {{"its own flag off", false, true},
                          {"a canvas group above it not interactable", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& panel = Rect(*canvasObject, "Panel", {0, 0}, {800, 600});
        // The group sits on the parent, so the second case checks that a button obeys a group
        // above it even though its own flag is on.
        panel.AddComponent<EUI::CanvasGroup>().interactable = c.groupInteractable;
        RippleButton& b = Ripple(panel);
        b.isInteractable = c.flag;
        // The counters live in the fixture and would otherwise carry over from the previous case.
        clicks = sounds = 0;
        Press({0, 0});
        Run(12);
        EXPECT_EQ(b.Owner().LocalScale(), Vector3(1.f));
        Release({0, 0});
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(sounds, 0);
        // Destroyed and flushed before the next case, whose panel covers the same area and must be
        // the one the press hits.
        Engine::Destroy(panel);
        Engine::FlushDestroyed();
    }
}

TEST_F(Widgets, ARippleSpreadsFromThePressAndFadesAway) {
    RippleButton& b = Ripple(*canvasObject);
    SceneObject& r = Rect(b.Owner(), "Ripple", {0, 0}, {10, 10});
    auto& img = r.AddComponent<EUI::Image>();
    // The ripple lies over the button as its child; as a raycast target it could take the press in
    // the button's place.
    img.SetRaycastTarget(false);
    // Starts fully transparent, so the alpha found after the press must come from the ripple
    // animation.
    img.SetColor({1, 1, 1, 0});
    b.ripple.Reset(&img);
    Press({-60, 20});
    Step();
    EXPECT_GT(img.GetColor().a, 0.2f);
    // The button is at the canvas centre, so the pressed canvas point and the ripple's position
    // within the button have the same coordinates.
    Vector2 at = EUI::RectOf(r).AnchoredPosition();
    EXPECT_NEAR(at.x, -60.f, 0.5f);
    EXPECT_NEAR(at.y, 20.f, 0.5f);
    float early = r.LocalScale().x;
    // Half a second, by which time the ripple has grown and its alpha has reached exactly 0.
    Run(30);
    EXPECT_GT(r.LocalScale().x, early);
    EXPECT_EQ(img.GetColor().a, 0.f);
}

TEST_F(Widgets, GreyingOutShowsUnavailableAndRestoresExactlyWhatWasThere) {
    const EUI::UIMaterial own{"glow", EUI::UIShader::Default, Color(1, 0.5f, 0, 1)};
    RippleButton& b = Ripple(*canvasObject);
    auto* face = b.Owner().GetComponent<EUI::Image>();
    face->SetColor({0.2f, 0.6f, 1.f, 1});
    SceneObject& icon = Rect(b.Owner(), "Icon", {-60, 0}, {40, 40});
    auto& iconImg = icon.AddComponent<EUI::Image>();
    iconImg.SetMaterial(&own);
    icon.SetActive(false);  // inactive elements are greyed too
    SceneObject& text = Rect(b.Owner(), "Text", {20, 0}, {120, 40});
    auto& label = text.AddComponent<EUI::Label>();
    // An alpha other than 1 shows both halves of the rule: greying makes the label opaque, and
    // restoring must bring 0.8 back.
    label.SetColor({1.f, 0.2f, 0.1f, 0.8f});
    label.SetRaycastTarget(false);

    // Adding the component is enough to grey the button, as the checks that follow run without a
    // further call. Images get the shared grey material, while the label has its colour changed
    // instead.
    auto& gray = b.Owner().AddConfiguredComponent<GrayScaleButton>(
        [&](GrayScaleButton& g) { g.button.Reset(&b); });
    EXPECT_EQ(face->Material(), &GrayScaleButton::DefaultGrayScale());
    EXPECT_EQ(iconImg.Material(), &GrayScaleButton::DefaultGrayScale());
    // The weighted sum of red, green and blue: 0.3 + 0.118 + 0.011 = 0.429, expected in all three
    // channels.
    float g = 0.3f * 1.f + 0.59f * 0.2f + 0.11f * 0.1f;
    EXPECT_NEAR(label.GetColor().r, g, 1e-5f);
    EXPECT_NEAR(label.GetColor().g, g, 1e-5f);
    EXPECT_NEAR(label.GetColor().b, g, 1e-5f);
    EXPECT_EQ(label.GetColor().a, 1.f);
    EXPECT_FALSE(b.isInteractable);
    Press({0, 0});
    Release({0, 0});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(sounds, 0);

    // Each image gets back its own earlier material, which for the face is none at all and for the
    // icon is the custom one.
    gray.SetEnabled(false);
    EXPECT_EQ(face->Material(), nullptr);
    EXPECT_EQ(iconImg.Material(), &own);
    EXPECT_EQ(label.GetColor(), Color(1.f, 0.2f, 0.1f, 0.8f));
    EXPECT_TRUE(b.isInteractable);
    Press({0, 0});
    Release({0, 0});
    EXPECT_EQ(clicks, 1);

    // An element destroyed while greyed is skipped on restore.
    gray.SetEnabled(true);
    Engine::Destroy(text);
    gray.SetEnabled(false);
    EXPECT_EQ(iconImg.Material(), &own);
}

TEST_F(Widgets, ACostButtonShowsItsPriceAndGreysExactlyWhenAsked) {
    RippleButton& b = Ripple(*canvasObject);
    SceneObject& price = Rect(b.Owner(), "Price", {0, 0}, {120, 40});
    auto& label = price.AddComponent<EUI::Label>();
    auto& cost = b.Owner().AddConfiguredComponent<CostButton>([&](CostButton& c) {
        c.button.Reset(&b);
        c.cost.Reset(&label);
    });
    // Enabled tells whether the button is greyed, not whether it can be used: Setup with false
    // leaves the component disabled and the button interactable, and Setup with true does the
    // reverse.
    cost.Setup("1.5K", false);
    EXPECT_EQ(label.Text(), "1.5K");
    EXPECT_FALSE(cost.Enabled());
    EXPECT_TRUE(b.isInteractable);
    cost.Setup("2K", true);
    EXPECT_EQ(label.Text(), "2K");
    EXPECT_TRUE(cost.Enabled());
    EXPECT_FALSE(b.isInteractable);
}

TEST_F(Widgets, ASettingButtonFlipsItsSettingAndShowsIt) {
    // Set before the button is added, so the first checks show that the button takes over the
    // existing value without a toggle.
    vibration.SetValue(true);
    SceneObject& o = Rect(*canvasObject, "Vibration", {0, 0}, {100, 100});
    auto& icon = Rect(o, "Icon", {0, 0}, {80, 80}).AddComponent<EUI::Image>();
    SceneObject& dash = Rect(o, "Dash", {0, 0}, {80, 10});
    auto& s = o.AddConfiguredComponent<SettingButton>([&](SettingButton& b) {
        b.setting = &vibration;
        b.icon.Reset(&icon);
        b.dash.Reset(&dash);
    });
    EXPECT_EQ(icon.GetColor().a, 1.f);
    EXPECT_FALSE(dash.ActiveSelf());
    s.Toggle();
    EXPECT_FALSE(vibration.Value());
    // Off is shown twice over, by the icon at half alpha and by the dash across it.
    EXPECT_EQ(icon.GetColor().a, 0.5f);
    EXPECT_TRUE(dash.ActiveSelf());
    s.Toggle();
    EXPECT_TRUE(vibration.Value());
    EXPECT_FALSE(dash.ActiveSelf());
}

TEST_F(Widgets, AToggleShowsEachStateAndMovesItsThumb) {
    SceneObject& o = Rect(*canvasObject, "Switch", {0, 0}, {120, 60});
    auto& bg = o.AddComponent<EUI::Image>();
    SceneObject& thumb = Rect(o, "Thumb", {0, 0}, {50, 50});
    SceneObject& on = Rect(o, "On", {0, 0}, {40, 20});
    SceneObject& off = Rect(o, "Off", {0, 0}, {40, 20});
    auto& t = o.AddConfiguredComponent<Toggle>([&](Toggle& tg) {
        tg.background.Reset(&bg);
        tg.thumb.Reset(&EUI::RectOf(thumb));
        tg.onText.Reset(&on);
        tg.offText.Reset(&off);
        tg.onThumbPos = {30, 0};
        tg.offThumbPos = {-30, 0};
        tg.onColor = Color(0.2f, 0.8f, 0.3f, 1);
        tg.offColor = Color(0.5f, 0.5f, 0.5f, 1);
    });
    struct Case {
        bool on;
        bool animate;
    };
    // Each case flips the state left by the one before. In the animated cases the thumb therefore
    // has to travel, from -30 to 30 and then back, and its midway position can be observed.
    const Case cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.on ? "on" : "off") + (c.animate ? ", animated" : ""));
        Vector2 before = EUI::RectOf(thumb).AnchoredPosition();
        t.SetState(c.on, c.animate);
        Vector2 to = c.on ? Vector2(30, 0) : Vector2(-30, 0);
        // Texts and background colour change within the call, even when animated; only the thumb
        // takes time.
        EXPECT_EQ(on.ActiveSelf(), c.on);
        EXPECT_EQ(off.ActiveSelf(), !c.on);
        EXPECT_EQ(bg.GetColor(), c.on ? Color(0.2f, 0.8f, 0.3f, 1) : Color(0.5f, 0.5f, 0.5f, 1));
        if (c.animate) {
            // The thumb has not moved yet because no frame has run since SetState.
            EXPECT_EQ(EUI::RectOf(thumb).AnchoredPosition(), before);
            Step();
            float x = EUI::RectOf(thumb).AnchoredPosition().x;
            // After one frame the thumb must have left its start without having arrived, which
            // tells an animation from a delayed jump.
            EXPECT_TRUE(x != before.x && x != to.x) << x;
            Run(10);
        }
        EXPECT_EQ(EUI::RectOf(thumb).AnchoredPosition(), to);
    }
}

TEST_F(Widgets, ATwoLayerButtonSinksWhilePressedAndClicksOnReleaseOrEveryFrameWhenHeld) {
    struct Case {
        const char* name;
        bool hold;
        TwoLayerType type;
        Vector2 pressed;
        int clicksWhileHeld;  // over the 10 frames held
        int clicksOnRelease;
    };
    // Pressing removes one axis of the {4, -12} offset: vertical gives {4, 0} and horizontal gives
    // {0, -12}. The held button clicks 11 times, once in the frame of the press and once in each
    // of the 10 after it. The release is processed before that frame's tick, so it adds none.
    const Case cases[] = {
        {"vertical, a click on release", false, TwoLayerType::Vertical, {4, 0}, 0, 1},
        {"horizontal, a click on release", false, TwoLayerType::Horizontal, {0, -12}, 0, 1},
        {"held, a click every frame", true, TwoLayerType::Vertical, {4, 0}, 11, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& o = Rect(*canvasObject, "Push", {0, 0}, {200, 100});
        o.AddComponent<EUI::Image>();
        auto& front = Rect(o, "Front", {4, -12}, {200, 100}).AddComponent<EUI::Image>();
        // The front layer overlaps the button, so it must let presses through to the image on the
        // button itself.
        front.SetRaycastTarget(false);
        auto& b = o.AddConfiguredComponent<TwoLayerButton>([&](TwoLayerButton& t) {
            t.front.Reset(&front);
            t.offset = {4, -12};
            t.type = c.type;
            t.hold = c.hold;
            t.tick = true;
            t.ticker = &ticker;
        });
        int n = 0;
        b.m_OnClick.AddListener([&n] { ++n; });
        Press({0, 0});
        Run(10);
        EXPECT_TRUE(b.clicking);
        EXPECT_EQ(front.Rect().AnchoredPosition(), c.pressed);
        EXPECT_EQ(n, c.clicksWhileHeld);
        Release({0, 0});
        EXPECT_EQ(n, c.clicksWhileHeld + c.clicksOnRelease);
        EXPECT_FALSE(b.clicking);
        EXPECT_EQ(front.Rect().AnchoredPosition(), Vector2(4, -12));
        // The listener holds a reference to n, which ends with this pass of the loop, so the
        // button is destroyed first. That also clears the spot for the next case.
        Engine::Destroy(o);
        Engine::FlushDestroyed();
    }
}

TEST_F(Widgets, TapTapFiresOnTheFifthQuickTapAndRestartsAfterAPauseOverHalfASecond) {
    struct Case {
        const char* name;
        std::vector<float> taps;  // seconds
        int fired;
        int count;
    };
    // In the third case 1.0, 1.2 and 1.4 count to 3, the gap of 0.5001 s makes 1.9001 a new first
    // tap, and 2.0 and 2.1 bring the count to 3 again. The times of the second case are exact in
    // binary, so its gaps are exactly 0.5 s. Firing sets the count back to 0, which is why ten
    // taps fire twice.
    const Case cases[] = {
        {"five taps 0.4 s apart", {1.0f, 1.4f, 1.8f, 2.2f, 2.6f}, 1, 0},
        {"exactly 0.5 s apart still counts", {1.0f, 1.5f, 2.0f, 2.5f, 3.0f}, 1, 0},
        {"a gap just over 0.5 s restarts at 1", {1.0f, 1.2f, 1.4f, 1.9001f, 2.0f, 2.1f}, 0, 3},
        {"a restart, then five quick taps", {1.0f, 1.1f, 2.0f, 2.1f, 2.2f, 2.3f, 2.4f}, 1, 0},
        {"ten quick taps fire twice",
         {1, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f, 1.8f, 1.9f},
         2,
         0},
        {"four taps are not enough", {1.0f, 1.1f, 1.2f, 1.3f}, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& o = Rect(*canvasObject, "Logo", {0, 0}, {100, 100});
        auto& t = o.AddComponent<TapTapButton>();
        int fired = 0;
        t.onTap.AddListener([&fired] { ++fired; });
        // Times are handed in directly, so neither the clock nor the event system plays a part and
        // the object needs no image.
        for (float at : c.taps) t.Click(at);
        EXPECT_EQ(fired, c.fired);
        EXPECT_EQ(t.count, c.count);
        EXPECT_EQ(t.lastTimeClick, c.taps.back());
        Engine::Destroy(o);
        Engine::FlushDestroyed();
    }
}

TEST_F(Widgets, TapTapCountsRealTapsOnRealTime) {
    SceneObject& o = Rect(*canvasObject, "Logo", {0, 0}, {100, 100});
    // Unlike the test above, taps arrive through the event system here and need an image to land
    // on.
    o.AddComponent<EUI::Image>();
    auto& t = o.AddComponent<TapTapButton>();
    int fired = 0;
    t.onTap.AddListener([&fired] { ++fired; });
    Engine::Time::SetTimeScale(0.f);  // a frozen game does not stop the trigger
    Run(40);
    // One round takes 12 frames: one for the press, one for the release and 10 in between. At 60
    // frames a second that is 0.2 s, well inside the 0.5 s limit.
    for (int i = 0; i < 5; ++i) {
        Press({0, 0});
        Release({0, 0});
        Run(10);  // taps about 0.2 s apart
    }
    // The time scale is global, so it is put back before later tests run.
    Engine::Time::SetTimeScale(1.f);
    EXPECT_EQ(fired, 1);
}

TEST_F(Widgets, TheCurrencyBarShowsTheBalanceWithAtMostOneDecimal) {
    Kestrune::Variables::ShortDoubleVariable gold;
    SceneObject& o = Rect(*canvasObject, "Coins", {0, 0}, {200, 50});
    auto& text = Rect(o, "Text", {0, 0}, {200, 50}).AddComponent<EUI::Label>();
    // The bar follows changes through the variable's event, which this flag turns on.
    gold.isRaiseEvent = true;
    gold.SetValue(Kestrune::DataTypes::ShortDouble(250));
    auto& bar = o.AddConfiguredComponent<CurrencyBar>([&](CurrencyBar& b) {
        b.text.Reset(&text);
        b.rect.Reset(&EUI::RectOf(o));
        b.variable = &gold;
    });
    EXPECT_EQ(text.Text(), "250");
    struct Case {
        double value;
        const char* text;
    };
    // Rounding is to one decimal, with a tie going up (7.25 gives 7.3). A zero decimal is dropped,
    // so 0.04 gives "0", and large values are written out without a suffix or separators.
    const Case cases[] = {{1234.56, "1234.6"}, {0.04, "0"}, {7.25, "7.3"}, {1e6, "1000000"}};
    for (const Case& c : cases) {
        gold.SetValue(Kestrune::DataTypes::ShortDouble(c.value));
        EXPECT_EQ(text.Text(), c.text);
    }
    // A disabled bar keeps its last text. It also has to be disabled here because gold is a local
    // and is gone before the scene is.
    bar.SetEnabled(false);
    gold.SetValue(Kestrune::DataTypes::ShortDouble(5));
    EXPECT_EQ(text.Text(), "1000000");
}

TEST(FitScreen, TheReferenceAspectCoversTheWholeCanvas) {
    struct Case {
        Vector2 canvas;
        Vector2 size;
    };
    // The expected size is the reference scaled by the larger of the two side ratios, so one side
    // matches the canvas and the other is at least as long. For 1080 x 2400 the ratios are 1 and
    // 1.25, which gives 1350 x 2400; the smaller ratio would leave part of the canvas uncovered.
    const Case cases[] = {
        {{1080, 1920}, {1080, 1920}},  // same shape
        {{1080, 2400}, {1350, 2400}},  // taller phone: wider than the canvas
        {{1440, 1920}, {1440, 2560}},  // a tablet: taller than the canvas
        {{1920, 1080}, {1920, 3413.3333f}},
    };
    for (const Case& c : cases) {
        Vector2 s = FitScreenRectTransform::Fit({1080, 1920}, c.canvas);
        EXPECT_NEAR(s.x, c.size.x, 0.01f);
        EXPECT_NEAR(s.y, c.size.y, 0.01f);
        EXPECT_GE(s.x, c.canvas.x - 0.01f);
        EXPECT_GE(s.y, c.canvas.y - 0.01f);
    }
}

TEST_F(Widgets, TheCustomVerticalListOpensAndClosesItemsOneByOne) {
    SceneObject& list = Rect(*canvasObject, "List", {0, 0}, {200, 400});
    std::vector<VerticalLayoutItem*> items;
    for (int i = 0; i < 3; ++i) {
        // Rows sit at 150, 90 and 30. The pitch of 60 is the row height of 50 plus the spacing of
        // 10 set on the group below.
        SceneObject& row = Rect(list, "Row", {0, 150.f - 60.f * i}, {200, 50});
        items.push_back(&row.AddComponent<VerticalLayoutItem>());
    }
    // Added after its rows, because the items are expected to be collected, and numbered in child
    // order, straight away.
    auto& group = list.AddConfiguredComponent<VerticalLayoutGroupCustom>(
        [](VerticalLayoutGroupCustom& g) { g.spacing = 10; });
    ASSERT_EQ(group.Items().size(), 3u);
    EXPECT_EQ(group.Items()[2]->Index(), 2);
    auto y = [&](int i) { return EUI::RectOf(items[i]->Owner()).AnchoredPosition().y; };
    group.Hide(*items[0], false);
    EXPECT_EQ(y(0), 150.f);
    // Hiding the first row closes a gap of 60, its height plus the spacing, so the rows beneath
    // move up by that much: 90 to 150 and 30 to 90. The hidden row keeps its own position.
    EXPECT_EQ(y(1), 90.f + 60.f);
    EXPECT_EQ(y(2), 30.f + 60.f);
    group.Hide(*items[0], false);  // already hidden: nothing moves twice
    EXPECT_EQ(y(2), 90.f);
    group.Show(*items[0], true);
    Run(20);
    EXPECT_NEAR(y(1), 90.f, 1e-3f);
    EXPECT_NEAR(y(2), 30.f, 1e-3f);
    EXPECT_EQ(items[0]->Owner().LocalScale(), Vector3(1.f));
}

}  // namespace

namespace {

// Records the hooks of tabs and buttons as "<index>.<hook>".
std::vector<std::string>* gTabLog = nullptr;
// Index is written into each entry, so it must be set before the group is initialised. A tab with
// Index 1 logs "1.shown".
struct RecTab : BaseTab {
    void Note(const char* h) { gTabLog->push_back(std::to_string(Index) + "." + h); }
    void Setup() override { Note("setup"); }
    void OnBeginShow() override { Note("beginShow"); }
    void OnShown() override { Note("shown"); }
    void OnBeginDismiss() override { Note("beginDismiss"); }
    void OnDismissed() override { Note("dismissed"); }
};
struct RecTabButton : BaseTabButton {
    void OnSelected() override { gTabLog->push_back("b" + std::to_string(Index) + ".on"); }
    void OnDeselected() override { gTabLog->push_back("b" + std::to_string(Index) + ".off"); }
};

TEST_F(Widgets, ATabGroupShowsOneTabAtATimeAndSelectsItsButton) {
    std::vector<std::string> log;
    gTabLog = &log;
    SceneObject& group = Rect(*canvasObject, "Tabs", {0, 0}, {400, 300});
    std::vector<RecTab*> tabs;
    std::vector<RecTabButton*> buttons;
    for (int i = 0; i < 3; ++i) {
        tabs.push_back(
            &Rect(group, "Tab", {0, 0}, {400, 250}).AddConfiguredComponent<RecTab>([i](RecTab& t) {
                t.Index = i;
            }));
        buttons.push_back(
            &Rect(group, "Button", {i * 100.f, 130}, {90, 40})
                 .AddConfiguredComponent<RecTabButton>([i](RecTabButton& b) { b.Index = i; }));
    }
    auto& g = group.AddConfiguredComponent<TabGroup>([&](TabGroup& t) {
        for (auto* tab : tabs) t.tabs.emplace_back(tab);
        for (auto* b : buttons) t.buttons.emplace_back(b);
        t.startIndex = 1;
    });
    g.Initialize();
    // Returns the hooks logged since the last call and empties the log, so each comparison covers
    // one action only.
    auto joined = [&log] {
        std::string s;
        for (auto& e : log) s += (s.empty() ? "" : " ") + e;
        log.clear();
        return s;
    };
    // Setup runs for every tab before the start tab is shown. Only the start tab's button reports
    // a change, since the others were not selected before.
    EXPECT_EQ(joined(), "0.setup 1.setup 2.setup 1.beginShow 1.shown b1.on");
    struct Case {
        int click;
        const char* hooks;
        bool active[3];
    };
    // The old tab is fully dismissed before the new one begins to show, and the buttons follow.
    // They report in index order, not old before new: going from 1 to 2 gives "b1.off b2.on", but
    // from 2 to 0 gives "b0.on b2.off".
    const Case cases[] = {
        {2, "1.beginDismiss 1.dismissed 2.beginShow 2.shown b1.off b2.on", {false, false, true}},
        {2, "", {false, false, true}},  // the shown tab is left alone
        {0, "2.beginDismiss 2.dismissed 0.beginShow 0.shown b0.on b2.off", {true, false, false}},
    };
    for (const Case& c : cases) {
        // Calls the handler directly, so no pointer, image or frame is involved and the hooks have
        // run by the time it returns.
        buttons[c.click]->OnClicked();
        EXPECT_EQ(joined(), c.hooks);
        EXPECT_EQ(g.Current(), c.click);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(tabs[i]->Owner().ActiveSelf(), c.active[i]) << i;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(buttons[i]->Selected(), i == c.click) << i;
    }
    // The log is a local of this test, so the global pointer must not outlive it.
    gTabLog = nullptr;
}

}  // namespace
