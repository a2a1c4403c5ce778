// The result popups drawn offscreen at the phone sizes the game meets (960x540 to 1920x1080),
// each saved as a picture next to the build for a person to look at, with the checks a player
// would make at a glance: the panel is in the middle and whole, the scene behind is dimmed.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/Image.h"
#include "engine/render/Window.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UISystem.h"
#include "game/results/ChancePopups.h"
#include "game/results/PausePopup.h"
#include "game/results/WinPopup.h"
#include "tests/game/results/ResultsFixture.h"

using namespace Cragwatch;
using namespace Cragwatch::UI;
using namespace Cragwatch::Testing;
using Kestrune::UI::ShowAction;

namespace {

struct Size {
    int w, h;
};

struct ResultScreens : ResultsFixture {
    std::unique_ptr<Engine::Window> window;
    Size size{1280, 720};
    Engine::Color backdrop = Engine::Color(0.30f, 0.55f, 0.32f, 1.f);

    void Prepare() override {
        Engine::UI::Screen::SetSize(Engine::Vector2(size.w, size.h));
        Engine::Input::Instance().Reset();
        Engine::Input::Instance().SetScreenSize(size.w, size.h);
        window = std::make_unique<Engine::Window>(
            Engine::WindowConfig{"results", size.w, size.h, Engine::DisplayMode::Offscreen});
        if (!window->HasGpu()) GTEST_SKIP() << "no GL context here";
        window->Attach(*app);
        Engine::UI::UISystem::Install(*app);
        // The match behind the popups: a plain field.
        Engine::SceneObject& back = app->Scenes().ActiveScene().CreateObject("Backdrop");
        back.AddComponent<Engine::UI::Canvas>().sortingOrder = 0;
        Engine::SceneObject& fill = back.CreateChild("Fill");
        Engine::UI::RectOf(fill).Stretch();
        fill.AddComponent<Engine::UI::Image>().SetColor(backdrop);
    }
    void Finish() override {
        Engine::UI::UISystem::Uninstall();
        if (app) app->Scenes().UnloadAll();
        window.reset();
    }
    Engine::Image Shot(const std::string& name) {
        Run(1);
        Engine::Image img = window->ReadScreen();
        img.SavePng(std::string(CW_BINARY_DIR) + "/render-results-" + name + "-" +
                    std::to_string(size.w) + "x" + std::to_string(size.h) + ".png");
        return img;
    }
    // The pixel at a fraction of the screen (0,0 the top left).
    static Engine::Color At(const Engine::Image& img, float fx, float fy) {
        return img.Pixel(static_cast<int>(fx * static_cast<float>(img.width - 1)),
                         static_cast<int>(fy * static_cast<float>(img.height - 1)));
    }
    static float Luma(Engine::Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
    // The panel (light, warm) at a point of its margin, the field at the screen's edge dimmed
    // well below its own light.
    void ExpectPopupOverDimmedField(const Engine::Image& img, float panelX, float panelY) {
        Engine::Color mid = At(img, panelX, panelY);
        EXPECT_GT(Luma(mid), 0.75f) << "panel at " << panelX << ", " << panelY;
        Engine::Color edge = At(img, 0.02f, 0.5f);
        EXPECT_LT(Luma(edge), Luma(backdrop) * 0.6f) << "the match behind is dimmed";
    }
};

// The win popup, the fullest of them, at the small, reference and large phone sizes.
struct WinScreens : ResultScreens, ::testing::WithParamInterface<Size> {
    void Prepare() override {
        size = GetParam();
        ResultScreens::Prepare();
    }
};

TEST_P(WinScreens, WithThePowerUpAndAfterTheAd) {
    status.Score = 7;
    Asset<PowerUp>("powerUpX2WinReward").Value = 2.f;
    controller->Show<WinPopup>(true, ShowAction::DismissCurrent);
    Run(40);
    WinPopup& w = Popup<WinPopup>();
    ExpectPopupOverDimmedField(Shot("win"), 0.24f, 0.5f);
    // The ad paid on the x5 slot: the ads row appears and the total changes.
    w.animator->SetEnabled(false);
    w.arrow->SetAnchoredPosition({0.f, w.arrow->AnchoredPosition().y});
    w.Tick();
    // No ad to show first: the popup says so and stays usable.
    w.OnAds();
    ASSERT_FALSE(ads.got.empty());
    End(ads.got.back(), Kestrune::Events::AdsRewardedOutcome::NotAvailable);
    Run(2);
    ExpectPopupOverDimmedField(Shot("win-noad"), 0.24f, 0.5f);
    w.animator->SetEnabled(false);
    w.OnAds();
    End(ads.got.back(), Kestrune::Events::AdsRewardedOutcome::Completed);
    Run(2);
    ExpectPopupOverDimmedField(Shot("win-ad"), 0.24f, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, WinScreens,
                         ::testing::Values(Size{960, 540}, Size{1280, 720}, Size{1920, 1080}),
                         [](const ::testing::TestParamInfo<Size>& i) {
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

TEST_F(ResultScreens, LoseTimeoutPauseAndDeadPopups) {
    struct Case {
        const char* name;
        std::function<void()> show;
        float panelX, panelY;  // a point of the panel's margin
    };
    const Case cases[] = {
        {"lose", [&] { controller->Show<LosePopup>(true, ShowAction::PauseCurrent); }, 0.3f, 0.7f},
        {"lose-last",
         [&] {
             Asset<Kestrune::Variables::IntegerVariable>("reviveAdsTime").SetValue(0);
             controller->Show<LosePopup>(true, ShowAction::PauseCurrent);
         },
         0.3f, 0.7f},
        {"timeout", [&] { controller->Show<TimeoutPopup>(true, ShowAction::PauseCurrent); }, 0.3f,
         0.7f},
        {"pause", [&] { controller->Show<PausePopup>(true, ShowAction::DoNothing); }, 0.31f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        Run(40);
        ExpectPopupOverDimmedField(Shot(c.name), c.panelX, c.panelY);
        controller->DismissCurrent(false);
    }
    controller->Show<DeadPopup>(true, ShowAction::DoNothing);
    Run(40);
    Engine::Image dead = Shot("dead");
    EXPECT_LT(Luma(At(dead, 0.02f, 0.5f)), Luma(backdrop));
}

}  // namespace
