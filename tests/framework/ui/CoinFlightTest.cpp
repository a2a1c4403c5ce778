// The coin flight in running frames: coins wait for the end of the frame, burst out of the
// given screen point, and land on the counter (followed as it moves) before the completion
// runs, once; a flight cut short by disabling the target gives every coin back.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Screen.h"
#include "framework/core/Pools.h"
#include "framework/core/Ticker.h"
#include "framework/events/Events.h"
#include "framework/ui/CoinFlight.h"

using namespace Kestrune::UI;
using Engine::SceneObject;
using Engine::Vector2;
using Engine::Vector3;
namespace EUI = Engine::UI;

namespace {

struct CoinFlight : ::testing::Test {
    Kestrune::Core::Ticker ticker;
    Kestrune::Pools::Pools pools;
    Kestrune::Events::FlyCoinEvent flyCoinEvent;
    Engine::ObjectTemplate coin{"Coin", [](SceneObject& root) {
                                    EUI::RectOf(root).SetSizeDelta({40, 40});
                                    root.AddComponent<EUI::Image>();
                                }};
    Engine::Application app;
    FlyCoinTarget* target = nullptr;
    EUI::RectTransform* counter = nullptr;

    void SetUp() override {
        EUI::Screen::SetSize({800.f, 600.f});
        Engine::TweenManager::Instance().KillAll();
        SceneObject& canvas = app.Scenes().ActiveScene().CreateObject("Canvas");
        canvas.AddComponent<EUI::Canvas>();
        canvas.AddComponent<EUI::CanvasScaler>().referenceResolution = {800, 600};
        SceneObject& bar = canvas.CreateChild("Coins");
        counter = &EUI::RectOf(bar);
        counter->SetAnchors({1, 1}, {1, 1});
        counter->SetSizeDelta({160, 60});
        counter->SetAnchoredPosition({-100, -50});
        target = &bar.AddConfiguredComponent<FlyCoinTarget>([this](FlyCoinTarget& t) {
            t.pools = &pools;
            t.flyCoinPrefab = &coin;
            t.flyCoinEvent = &flyCoinEvent;
            t.rect.Reset(counter);
        });
        ticker.Validate();  // the tween engine advances with the ticker
        Frame();
    }
    void TearDown() override { Engine::TweenManager::Instance().KillAll(); }
    void Frame() {
        EUI::Canvas::UpdateAll();
        app.RunFrame(1.f / 60.f);
    }
    Vector3 CounterCentre() const {
        Engine::Rect r = counter->GetRect();
        return counter->LocalToWorld({r.x + r.width / 2, r.y + r.height / 2});
    }
};

TEST_F(CoinFlight, FiveToNineCoinsBurstFromThePointAtTheEndOfTheFrame) {
    int smallest = 100, largest = 0;
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        Engine::Random::Shared().Seed(seed);
        int completed = 0;
        flyCoinEvent.Raise({{200.f, 150.f}, [&completed] { ++completed; }});
        EXPECT_TRUE(target->FlyCoins().empty());  // not before the end of the frame
        Frame();
        int n = static_cast<int>(target->FlyCoins().size());
        smallest = std::min(smallest, n);
        largest = std::max(largest, n);
        ASSERT_GE(n, FlyCoinTarget::MinCoins);
        ASSERT_LE(n, FlyCoinTarget::MaxCoins);
        EXPECT_EQ(pools.ActiveCount(), static_cast<size_t>(n));
        // They start at the press point: (200, 150) on the screen is (-200, -150) from the
        // centre of the canvas.
        for (auto& c : target->FlyCoins())
            EXPECT_LE(glm::distance(Vector2(c->LocalPosition()), Vector2(-200, -150)), 201.f);
        // Cut short: every coin goes back and the completion never runs.
        target->SetEnabled(false);
        EXPECT_EQ(pools.ActiveCount(), 0u);
        EXPECT_TRUE(target->FlyCoins().empty());
        target->SetEnabled(true);
        for (int i = 0; i < 120; ++i) Frame();
        EXPECT_EQ(completed, 0);
    }
    EXPECT_EQ(smallest, FlyCoinTarget::MinCoins);
    EXPECT_EQ(largest, FlyCoinTarget::MaxCoins);
}

TEST_F(CoinFlight, EveryCoinLandsOnTheMovingCounterThenTheCompletionRunsOnce) {
    Engine::Random::Shared().Seed(7);
    int completed = 0;
    Engine::Time::SetTimeScale(0.f);  // coins fly while the game is frozen
    flyCoinEvent.Raise({{400.f, 300.f}, [&completed] { ++completed; }});
    Frame();
    size_t n = target->FlyCoins().size();
    ASSERT_GE(n, 5u);
    for (int i = 0; i < 30; ++i) Frame();  // half a second: the counter then moves
    counter->SetAnchoredPosition({-300, -80});
    int frames = 0;
    while (completed == 0 && frames < 300) {
        Frame();
        ++frames;
    }
    Engine::Time::SetTimeScale(1.f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(pools.ActiveCount(), 0u);
    EXPECT_TRUE(target->FlyCoins().empty());
    // At most 0.3 + 0.7 + 1 s after the start.
    EXPECT_LE(31 + frames, 125);
    // Parked where they landed: on the counter's new centre.
    EXPECT_EQ(pools.ParkedCount(coin), n);
    Vector3 centre = CounterCentre();
    size_t seen = 0;
    for (const auto& root : app.Scenes().PersistentScene().Roots())
        for (const auto& c : root->Children()) {
            EXPECT_NEAR(c->Position().x, centre.x, 0.5f);
            EXPECT_NEAR(c->Position().y, centre.y, 0.5f);
            ++seen;
        }
    EXPECT_EQ(seen, n);
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(completed, 1);
}

}  // namespace
