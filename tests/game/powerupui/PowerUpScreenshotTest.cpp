// The offer, the badge row and the board drawn offscreen at the reference size and at a
// smaller and a larger screen, from the authored templates. Images land in the build folder
// (render-powerui-*.png) for a person to look at; the checks make sure the window, the
// take-all button and the board are where a player would look for them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Window.h"
#include "engine/time/Time.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UISystem.h"
#include "framework/ads/MockAdScreens.h"
#include "framework/variables/Variables.h"
#include "game/match/launcher/GameLauncher.h"
#include "game/powerupui/LeaderboardUI.h"
#include "game/powerupui/PowerUpInfos.h"
#include "game/powerupui/PowerUpScreens.h"
#include "tests/game/powerupui/PowerUpUiFixture.h"

using namespace Cragwatch;
using namespace Cragwatch::UI;
using Engine::Vector2;

namespace {

struct Shots : Cragwatch::Testing::PowerUpUi {
    std::unique_ptr<Engine::Window> window;

    void TearDown() override {
        Engine::UI::UISystem::Uninstall();
        window.reset();
        PowerUpUi::TearDown();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            Engine::TweenManager::Instance().Advance(1.f / 60.f, 1.f / 60.f);
            app->RunFrame(1.f / 60.f);
        }
    }
    // The screen as a player sees it: the display ignores what is left in the alpha channel.
    Engine::Image Shot(const std::string& name) {
        Engine::Image img = window->ReadScreen();
        for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
        img.SavePng(std::string(CW_BINARY_DIR) + "/render-powerui-" + name + ".png");
        return img;
    }
    // Greenish: the take-all button's fill.
    static bool Green(Engine::Color c) { return c.g > 0.55f && c.g > c.r + 0.2f && c.g > c.b; }
};

TEST_F(Shots, TheOfferTheBadgesAndTheBoardReadAtThreeScreenSizes) {
    struct Case {
        int w, h;
    };
    const Case cases[] = {{1280, 720}, {960, 540}, {1920, 1080}};
    MatchSetUp();
    // What the in-match popup shows under the offer: a roster mid-match, three badges.
    Asset<Kestrune::Variables::StringVariable>("playerName").SetValue("Mia");
    auto& leaderboard = Asset<Leaderboard>("leaderboard");
    leaderboard.GenerateRunnerStatus(5, Asset<SkinManager>("skinManager").skins);
    leaderboard.OnPlay();
    leaderboard.RunnerStatuses[3]->OnScore(3);
    leaderboard.RunnerStatuses[1]->OnScore(1);
    leaderboard.RunnerStatuses[4]->OnDead();
    leaderboard.RunnerStatuses[2]->OnConnecting();
    for (const char* id : {"powerUpExtraLife", "powerUpWallHack", "powerUpX2Speed"})
        Asset<PowerUp>(id).Activate();

    auto& scaler = root->AddComponent<Engine::UI::CanvasScaler>();
    scaler.referenceResolution = Vector2(1280, 720);
    scaler.matchWidthOrHeight = 0.5f;
    auto& hud = Widget("leaderboardUI");
    hud.GetComponent<LeaderboardUI>()->Initialize();
    auto& infos = *Widget("powerUpInfos").GetComponent<PowerUpInfos>();
    infos.OnPowerUpPopupClosed();
    Popups({"powerUpPopupTakeAll"});
    auto& offer = controller->GetPopup<PowerUpPopupTakeAll>();

    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Engine::UI::UISystem::Uninstall();
        window.reset();
        Engine::UI::Screen::SetSize(Vector2(static_cast<float>(c.w), static_cast<float>(c.h)));
        Engine::Input::Instance().SetScreenSize(c.w, c.h);
        window = std::make_unique<Engine::Window>(
            Engine::WindowConfig{"powerui", c.w, c.h, Engine::DisplayMode::Offscreen});
        if (!window->HasGpu()) GTEST_SKIP() << "no GL context here";
        window->Attach(*app);
        Engine::UI::UISystem::Install(*app);
        if (!app->Scenes().ActiveScene().Find("Camera")) {
            auto& cam =
                app->Scenes().ActiveScene().CreateObject("Camera").AddComponent<Engine::Camera>();
            cam.backgroundColor = Engine::Color(0.22f, 0.3f, 0.24f, 1.f);
        }
        std::string tag = std::to_string(c.w) + "x" + std::to_string(c.h);

        controller->Show(offer, true, Kestrune::UI::ShowAction::DoNothing);
        Run(30);
        Engine::Image shot = Shot("offer-" + tag);
        // The take-all button sits in the lower middle of the screen, in green.
        int greens = 0;
        for (int x = c.w * 2 / 5; x < c.w * 3 / 5; x += 4)
            for (int y = c.h * 7 / 10; y < c.h * 4 / 5; y += 4) greens += Green(shot.Pixel(x, y));
        EXPECT_GT(greens, 20) << "no take-all button below the panels";

        offer.Close();  // the row refills from the dismissed event
        infos.Badges()[1]->OnTap();
        Run(30);
        Engine::Image board = Shot("board-" + tag);
        // Without the offer the scene's green fills the middle again, and the board's
        // blue-grey panel sits at the left.
        Engine::Color bg = board.Pixel(c.w / 2, c.h / 2);
        Engine::Color row = board.Pixel(c.w * 60 / 1280, c.h * 260 / 720);
        EXPECT_GT(bg.g, bg.b);
        EXPECT_GT(row.b, row.g + 0.02f) << "no board at the left";
    }
}

// The offer in the authored match scene, as a player in a window meets it: over the lobby,
// then the simulated network's rewarded screen over both, then every panel taken; closing
// it lets the launcher start the match.
struct MatchOffer : Shots {
    void SetUp() override {
        Shots::SetUp();
        if (HasFatalFailure()) return;
        Engine::Destroy(*root);  // this suite plays in the match scene instead
        root = nullptr;
        controller = nullptr;
        Asset<Kestrune::Events::AdsShowRewardedEvent>("adsShowRewarded").RemoveListener(&ads);
    }
    template <class T>
    T* Find() {
        for (const auto& r : app->Scenes().ActiveScene().Roots())
            if (T* t = r->GetComponentInChildren<T>(true)) return t;
        return nullptr;
    }
    PowerUpPopupTakeAll* OfferOnTop() {
        auto* offer = Find<PowerUpPopupTakeAll>();
        return offer && offer->Controller() && offer->Controller()->Current() == offer &&
                       !offer->IsAnimating()
                   ? offer
                   : nullptr;
    }
};

TEST_F(MatchOffer, TheOfferAndTheMockRewardedScreenShowOverTheMatch) {
    Engine::UI::Screen::SetSize(Vector2(1280, 720));
    Engine::Input::Instance().SetScreenSize(1280, 720);
    window = std::make_unique<Engine::Window>(
        Engine::WindowConfig{"powerui", 1280, 720, Engine::DisplayMode::Offscreen});
    if (!window->HasGpu()) GTEST_SKIP() << "no GL context here";
    window->Attach(*app);
    Engine::UI::UISystem::Install(*app);
    Asset<Kestrune::Variables::StringVariable>("playerName").SetValue("Mia");
    Asset<GameModeVariable>("currentGameMode").SetValue(&Asset<GameMode>("chapter01"));
    db->RegisterScenes(app->Scenes());
    app->Scenes().LoadScene("GameScene");
    Run(1);
    // In the game the ads service comes from the start scene and outlives its load.
    Engine::Instantiate(*db->FindTemplate("adsService"));
    PowerUpPopupTakeAll* offer = nullptr;
    for (int i = 0; i < 900 && !offer; ++i) {
        Run(1);
        offer = OfferOnTop();
    }
    ASSERT_NE(offer, nullptr) << "the offer never came up";
    auto* launcher = Find<GameLauncher>();
    ASSERT_NE(launcher, nullptr);
    EXPECT_FALSE(launcher->powerUpPopupClosed);
    Run(2);
    Engine::Image shown = Shot("match-offer");
    int greens = 0;
    for (int x = 520; x < 760; x += 4)
        for (int y = 500; y < 600; y += 4) greens += Green(shown.Pixel(x, y));
    EXPECT_GT(greens, 20) << "no take-all button";

    offer->takeAllButton->m_OnClick.Invoke();
    auto* reward = Find<Kestrune::Ads::RewardMockUI>();
    ASSERT_NE(reward, nullptr) << "the match scene has no mock ad screens";
    Run(2);
    ASSERT_TRUE(reward->IsOpen());
    Shot("match-rewarded");
    reward->completeButton->onClick.Invoke();
    Run(10);
    for (auto& panel : offer->powerUpPanels) EXPECT_TRUE(panel->Got());
    Shot("match-offer-taken");

    offer->closeButton->m_OnClick.Invoke();
    Run(20);
    EXPECT_TRUE(launcher->powerUpPopupClosed);
    Shot("match-after-offer");
    app->Scenes().UnloadAll();
}

}  // namespace
