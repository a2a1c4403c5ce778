// The authored match HUD: the "gamePopups" template from the content folder, driven by the
// launcher's events and variables as in a match. Every widget must be wired to what it shows.
#include <gtest/gtest.h>

#include <string>

#include "engine/authoring/EngineTypes.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/render/RenderAssets.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "framework/core/Pools.h"
#include "framework/events/Events.h"
#include "framework/registration/FrameworkTypes.h"
#include "game/hud/ClockWidgets.h"
#include "game/hud/FeedWidgets.h"
#include "game/hud/GamePopup.h"
#include "game/hud/HintWidgets.h"
#include "game/registration/GameTypes.h"
#include "game/runners/RunnerUI.h"
#include "tests/support/GameContent.h"

using namespace Cragwatch;
using Engine::SceneObject;
namespace V = Kestrune::Variables;
namespace E = Kestrune::Events;

namespace {

// Runs against the real content with a full engine application, but without a window or UI system.
// Members are destroyed in reverse order, so app goes first, then db, then the type registry that
// db was built on. The two raw pointers own nothing: pools is an asset of db, and controller is a
// component of the instantiated root object.
struct HudContent : ::testing::Test {
    Engine::Content::TypeRegistry types;
    Engine::Content::ContentDatabase db{types};
    Engine::Application app;
    Kestrune::Pools::Pools* pools = nullptr;
    UI::GamePopupController* controller = nullptr;

    // Time and tweens are process-wide, so whatever an earlier test left there is cleared first.
    // The types have to be registered before the content that names them is loaded, and the pools
    // are initialized before the HUD that draws messages and splashes from them exists.
    void SetUp() override {
        Engine::Time::Reset();
        Engine::TweenManager::Instance().KillAll();
        Cragwatch::Testing::RegisterEveryLayer(types);
        auto errors = Testing::LoadGameContent(db);
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
        pools = db.Get<Kestrune::Pools::Pools>("pools");
        ASSERT_NE(pools, nullptr);
        pools->Initialize();
        const Engine::ObjectTemplate* t = db.FindTemplate("gamePopups");
        ASSERT_NE(t, nullptr);
        SceneObject& root = Engine::Instantiate(*t);
        controller = root.GetComponent<UI::GamePopupController>();
        ASSERT_NE(controller, nullptr);
        Run(0.1f);
    }
    // gtest calls this even when an assertion in SetUp failed, in which case pools may still be
    // null. Tweens are killed before the pooled objects are destroyed and the scenes unloaded, so
    // none is left animating an object that is gone.
    void TearDown() override {
        Engine::TweenManager::Instance().KillAll();
        if (pools) {
            pools->DespawnAll();
            pools->DestroyAll();
        }
        app.Scenes().UnloadAll();
    }
    // Steps of 0.05 s. The small tolerance keeps float rounding in the running sum from adding a
    // frame at the end: Run(0.1f) gives exactly two, at t = 0 and t = 0.05.
    void Run(float seconds) {
        for (float t = 0.f; t < seconds - 1e-4f; t += 0.05f) app.RunFrame(0.05f);
    }
    template <class T>
    T& Asset(const char* id) {
        T* a = db.Get<T>(id);
        // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and
        // so fit only void functions. The id is printed to show which asset failed.
        EXPECT_NE(a, nullptr) << id;
        return *a;
    }
    // The lookup is by name and the cast is unchecked, so the string must go on naming the type
    // that is cast to.
    UI::GamePopup& Popup() {
        auto* p = controller->FindByClassName("GamePopup");
        EXPECT_NE(p, nullptr);
        return *static_cast<UI::GamePopup*>(p);
    }
};

TEST_F(HudContent, TheLaunchersEventsShowTheHudPhaseByPhaseAndTheRunnerLabelIsWired) {
    auto& popup = Popup();
    // Every reference in the template is checked first, because the rest of the test dereferences
    // them without looking again.
    Engine::Ref<SceneObject>* parts[] = {&popup.waitingUI,   &popup.leaderboardUI, &popup.messageUI,
                                         &popup.countdownUI, &popup.boxBtn,        &popup.joystick,
                                         &popup.clock,       &popup.goal};
    for (auto* r : parts) ASSERT_TRUE(r->Get());
    Asset<V::IntegerVariable>("playerCount").SetValue(8);
    Asset<V::IntegerVariable>("playerConnected").SetValue(3);
    Asset<E::Event>("showGamePopupEvent").Raise();
    Run(0.1f);
    EXPECT_EQ(controller->Current(), &popup);
    auto* waiting = popup.waitingUI->GetComponent<UI::WaitingUI>();
    ASSERT_TRUE(waiting && waiting->text);
    EXPECT_EQ(waiting->text->Text(), "<color=#FF0000>3</color>/8");  // pushed when shown
    // 8 of 8 connected hides the counter. No frame runs between the write and the check, so the
    // change has to reach the widget inside SetValue.
    Asset<V::IntegerVariable>("playerConnected").SetValue(8);
    EXPECT_FALSE(popup.waitingUI->ActiveSelf());
    EXPECT_FALSE(popup.joystick->ActiveSelf());
    // The stick and the box button wait for this event; showing the popup alone leaves the stick
    // off, as the check before it proves.
    Asset<E::Event>("powerUpPopupClosedEvent").Raise();
    EXPECT_TRUE(popup.joystick->ActiveSelf());
    EXPECT_TRUE(popup.boxBtn->ActiveSelf());

    auto& gameTime = Asset<V::FloatVariable>("gameTime");
    gameTime.SetValue(5.f);
    Asset<E::Event>("showCoolDownEvent").Raise();
    ASSERT_TRUE(popup.countdownUI->ActiveSelf());
    auto* countdown = popup.countdownUI->GetComponent<UI::StartCountdown>();
    ASSERT_TRUE(countdown && countdown->text);
    // The countdown rounds up, so 3.4 s left reads "4".
    gameTime.SetValue(3.4f);
    EXPECT_EQ(countdown->text->Text(), "4");
    gameTime.SetValue(0.f);
    EXPECT_FALSE(popup.countdownUI->ActiveSelf());

    Asset<V::BooleanVariable>("isMatchBegan").SetValue(true);
    EXPECT_TRUE(popup.clock->ActiveSelf());
    EXPECT_TRUE(popup.goal->ActiveSelf());
    // The clock rounds down: 65.9 s is one minute and 5 whole seconds. It is still above the
    // 11-second limit, so the face is green.
    gameTime.SetValue(65.9f);
    auto* clock = popup.clock->GetComponent<UI::GameTime>();
    ASSERT_TRUE(clock && clock->txt && clock->bg);
    EXPECT_EQ(clock->txt->Text(), "01:05");
    EXPECT_EQ(clock->bg->SpriteSheet(), clock->bgGreen);
    gameTime.SetValue(9.5f);
    EXPECT_EQ(clock->bg->SpriteSheet(), clock->bgRed);
    Asset<V::IntegerVariable>("goalItemCount").SetValue(6);
    Asset<V::IntegerVariable>("collectedGoalItemCount").SetValue(2);
    auto* goal = popup.goal->GetComponent<UI::GoalUI>();
    ASSERT_TRUE(goal && goal->text);
    EXPECT_EQ(goal->text->Text(), "2/6");
    Asset<V::BooleanVariable>("isMatchBegan").SetValue(false);

    // The name label over every runner.
    const Engine::ObjectTemplate* t = db.FindTemplate("runnerUI");
    ASSERT_NE(t, nullptr);
    SceneObject& label = Engine::Instantiate(*t);
    auto* ui = label.GetComponent<RunnerUI>();
    ASSERT_TRUE(ui && ui->nameText);
    // The name sits on a backdrop that keeps it readable over any ground.
    SceneObject* backdrop = ui->nameText->Owner().Parent();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_NE(backdrop->GetComponent<Engine::UI::Image>(), nullptr);
}

// Neither widget is told to leave: the test only raises events and lets time pass, then counts
// children. A child that stays too long, or goes too early, shows up as a wrong count.
TEST_F(HudContent, MessagesAndBloodComeFromThePoolAndGoBackByThemselves) {
    auto& popup = Popup();
    Asset<E::Event>("showGamePopupEvent").Raise();
    Run(0.1f);
    SceneObject& feed = *popup.messageUI;
    Asset<E::StringEvent>("messageEvent").Raise("<color=#FE3C3C>Ann</color> 被淘汰 ");
    // Checked without running a frame, so the message must already hang under the feed when Raise
    // returns.
    ASSERT_EQ(feed.ChildCount(), 1u);
    auto* message = feed.Child(0)->GetComponent<UI::Message>();
    ASSERT_TRUE(message && message->text);
    EXPECT_EQ(message->text->Text(), "<color=#FE3C3C>Ann</color> 被淘汰 ");
    Run(1.f);
    Asset<E::StringEvent>("messageEvent").Raise("second");
    EXPECT_EQ(feed.ChildCount(), 2u);
    // The first message is now 3.6 s old and the second 2.6 s. The checks therefore pin a
    // message's life to more than 2.6 s and at most 3.6 s; a change to the animation's length has
    // to stay in that range or move these times.
    Run(2.6f);  // the first message's animation has ended
    ASSERT_EQ(feed.ChildCount(), 1u);
    EXPECT_EQ(feed.Child(0)->GetComponent<UI::Message>()->text->Text(), "second");
    Run(1.f);
    EXPECT_EQ(feed.ChildCount(), 0u);

    SceneObject* blood = popup.Owner().Find("Blood");
    ASSERT_NE(blood, nullptr);
    // The event's number picks the splash: with 1, Splash1 is at full scale while Splash0 and
    // Splash2 are scaled to zero.
    Asset<E::IntegerEvent>("bloodUIEvent").Raise(1);
    ASSERT_EQ(blood->ChildCount(), 1u);
    SceneObject& splash = *blood->Child(0);
    for (int i = 0; i < 3; ++i) {
        SceneObject* s = splash.Find("Splash" + std::to_string(i));
        ASSERT_NE(s, nullptr);
        EXPECT_FLOAT_EQ(s->LocalScale().x, i == 1 ? 1.f : 0.f) << i;
    }
    Run(0.4f);
    EXPECT_EQ(blood->ChildCount(), 1u);  // held, then faded
    // 1.2 s after the event in all, by which time the splash has left its parent.
    Run(0.8f);
    EXPECT_EQ(blood->ChildCount(), 0u);
}

}  // namespace
