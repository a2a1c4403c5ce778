// The match in a window as a player meets it: the authored GameScene with the app's own set-up
// (no autopilot when someone plays), drawn offscreen and answered with the mouse and keys:
// the power-up offer is closed by a click on its close button, which lets the match count
// down, and Escape during play opens the pause popup, which freezes the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/cragwatch/GameScene.h"
#include "content/art/ArtGenerators.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/authoring/EngineTypes.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Window.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UISystem.h"
#include "framework/registration/FrameworkTypes.h"
#include "framework/storage/GameData.h"
#include "game/hud/GamePopup.h"
#include "game/match/launcher/GameLauncher.h"
#include "game/powerupui/PowerUpScreens.h"
#include "game/registration/GameTypes.h"
#include "game/results/PausePopup.h"
#include "tests/support/GameContent.h"

namespace fs = std::filesystem;
using Engine::Vector2;

namespace {

// Plays the game scene inside the test process, in an offscreen window. SetUp loads the content,
// registers the scenes and attaches a window to the application; the test then loads the scene and
// steps it frame by frame. Click and Press play scripted input over three frames, and RunUntil
// checks a condition between frames. The data directory variable, stored game data, input state
// and time scale outlive a single test, so SetUp or TearDown resets them.
struct MatchWindow : ::testing::Test {
    Engine::Content::TypeRegistry types;
    std::unique_ptr<Engine::Content::ContentDatabase> db;
    std::unique_ptr<Engine::Application> app;
    std::unique_ptr<Engine::Window> window;
    Cragwatch::App::Options options;
    fs::path dataDir;

    void SetUp() override {
        // The process id keeps test processes that run at the same time apart; the removal below
        // clears what an earlier process with the same id left behind.
        dataDir = fs::temp_directory_path() / ("cw-match-window-" + std::to_string(::getpid()));
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        ::setenv("CRAGWATCH_DATA_DIR", dataDir.c_str(), 1);
        Kestrune::DataStorage::GameData::Clear();
        Cragwatch::Testing::RegisterEveryLayer(types);
        db = std::make_unique<Engine::Content::ContentDatabase>(types);
        auto errors = Cragwatch::Testing::LoadGameContent(*db);
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
        Engine::UI::Screen::SetSize(Vector2(1280, 720));
        Engine::Input::Instance().Reset();
        Engine::Input::Instance().SetScreenSize(1280, 720);
        app = std::make_unique<Engine::Application>();
        db->RegisterScenes(app->Scenes());
        options.chapter = "chapter01";
        options.seed = 4;
        Cragwatch::App::RegisterGameScene(app->Scenes(), options, *db);
        window = std::make_unique<Engine::Window>(
            Engine::WindowConfig{"match", 1280, 720, Engine::DisplayMode::Offscreen});
        // The skip returns from SetUp and the test body does not run, but TearDown still does,
        // here with a window that was never attached.
        if (!window->HasGpu()) GTEST_SKIP() << "no GL context here";
        window->Attach(*app);
    }
    void TearDown() override {
        Engine::UI::UISystem::Uninstall();
        // app is still null when an assertion ended SetUp before creating it.
        if (app) app->Scenes().UnloadAll();
        // The window goes before the application it was attached to, and the database last, after
        // the scenes registered from it are gone.
        window.reset();
        app.reset();
        db.reset();
        // The test ends paused with a time scale of 0, which would freeze later tests in the same
        // process.
        Engine::Time::SetTimeScale(1.f);
        ::unsetenv("CRAGWATCH_DATA_DIR");
        Kestrune::DataStorage::GameData::Clear();
        fs::remove_all(dataDir);
    }
    void Run(int frames) {
        // A fixed step makes frame counts mean game time whatever the machine's speed: 600 frames
        // are 10 s.
        for (int i = 0; i < frames; ++i) app->RunFrame(1.f / 60.f);
    }
    template <class T>
    T* Find() {
        // Takes the first match in root order. Passing true includes inactive objects, which is
        // how the pause popup is found before it has opened.
        for (const auto& r : app->Scenes().ActiveScene().Roots())
            if (auto* t = r->GetComponentInChildren<T>(true)) return t;
        return nullptr;
    }
    template <class P>
    bool Up(P* p) {
        // A popup still in its opening or closing animation does not count as up, so the test does
        // not click a moving button. Null gives false, which lets callers poll before the popup
        // exists.
        return p && p->Owner().ActiveInHierarchy() && !p->IsAnimating();
    }
    // Runs until `done` holds, at most `frames` frames.
    template <class F>
    bool RunUntil(int frames, F done) {
        // The check comes before each frame and once after the last, so a condition that already
        // holds costs no frame.
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Run(1);
        }
        return done();
    }
    void Click(Engine::SceneObject& o) {
        auto c = Engine::UI::RectOf(o).WorldCorners();
        // Corners 0 and 2 are diagonal opposites, so their mean is the centre of the element.
        Vector2 p = (Vector2(c[0]) + Vector2(c[2])) * 0.5f;
        Engine::ScriptedInput script;
        // Pressed on frame 0 and released on frame 2, so the three frames run below cover the
        // whole click. Stop comes before the local script is destroyed.
        script.MouseDown(0, p).MouseUp(2, p);
        script.Play(*app);
        Run(3);
        script.Stop();
    }
    void Press(SDL_Scancode key) {
        Engine::ScriptedInput script;
        script.KeyDown(0, key).KeyUp(2, key);
        script.Play(*app);
        Run(3);
        script.Stop();
    }
};

}  // namespace

TEST_F(MatchWindow, APlayerClosesTheOfferWithTheMouseAndPausesWithEscape) {
    app->Scenes().LoadScene("GameScene");
    auto* launcher = Find<Cragwatch::GameLauncher>();
    ASSERT_NE(launcher, nullptr);
    // The lobby (3 s), then the offer; nobody answers it for the player.
    Cragwatch::UI::PowerUpPopupTakeAll* offer = nullptr;
    ASSERT_TRUE(RunUntil(600, [&] {
        offer = Find<Cragwatch::UI::PowerUpPopupTakeAll>();
        return Up(offer);
    }));
    // Two more seconds without input (120 / 60) must leave the offer open and the launcher still
    // waiting.
    Run(120);
    EXPECT_TRUE(Up(offer));
    EXPECT_FALSE(launcher->powerUpPopupClosed);

    ASSERT_TRUE(offer->closeButton);
    Click(offer->closeButton->Owner());
    EXPECT_TRUE(RunUntil(60, [&] { return !offer->Owner().ActiveInHierarchy(); }));
    EXPECT_TRUE(launcher->powerUpPopupClosed);

    // Everyone joins, the countdown runs out and the match begins.
    ASSERT_TRUE(RunUntil(60 * 30, [&] { return launcher->Began(); }));
    auto* pause = Find<Cragwatch::UI::PausePopup>();
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(pause->Owner().ActiveInHierarchy());
    Press(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(RunUntil(60, [&] { return Up(pause); }));
    EXPECT_EQ(Engine::Time::TimeScale(), 0.f);
}
