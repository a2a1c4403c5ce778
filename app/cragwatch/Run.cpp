/*
 * Starts the application and drives it to its end. Run seeds the random generator, loads the
 * content, registers the scenes, opens a window in one of three display modes, and only then
 * builds the overlay and services and loads the first scene. Frames then come from one of two
 * loops: a real window follows the clock, while other modes take fixed steps up to a frame budget.
 * The result is 0 on success, 1 when content, the GL context or the saved screenshot fails, and 2
 * for an unknown scene. Teardown follows a set order, because the overlay, profiler and services
 * refer to objects made before them.
 */
#include "app/cragwatch/Run.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <thread>

#include "app/cragwatch/AdsScene.h"
#include "app/cragwatch/BakedPreviewScene.h"
#include "app/cragwatch/Content.h"
#include "app/cragwatch/GameScene.h"
#include "app/cragwatch/MapPreviewScene.h"
#include "app/cragwatch/MonstersPreviewScene.h"
#include "app/cragwatch/RunnersPreviewScene.h"
#include "app/cragwatch/Scenes.h"
#include "app/cragwatch/Services.h"
#include "engine/core/Application.h"
#include "engine/debug/DebugOverlay.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/profile/FrameProfiler.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "engine/time/Time.h"
#include "engine/ui/Screen.h"
#include "framework/debug/DebugTools.h"

namespace Cragwatch::App {

bool HasDisplay() {
    return Engine::DisplayAvailable();
}

namespace {
// Hands the window's events to Input (the frame boundary first, so it runs ahead of the
// window's own poll in the input phase) and keeps the screen sizes current. While the debug
// overlay takes the mouse or keyboard, the game does not see them.
void ConnectInput(Engine::Application& app, Engine::Window& window,
                  const std::unique_ptr<Engine::DebugOverlay>& overlay) {
    auto sizes = [&window] {
        Engine::Input::Instance().SetScreenSize(window.Width(), window.Height(),
                                                Engine::Screen::Scale());
        Engine::UI::Screen::SetSize(Engine::Vector2(static_cast<float>(window.Width()),
                                                    static_cast<float>(window.Height())));
    };
    // Called once now, so both sizes are set before the first resize is reported. The resize
    // handler keeps its own copy of the lambda, which still refers to the window.
    sizes();
    window.resized.Add([sizes](int, int) { sizes(); });
    app.AddPhaseCallback(Engine::FramePhase::Input, [] { Engine::Input::Instance().BeginFrame(); });
    // Captures the overlay's unique_ptr by reference, not the overlay: it is still null when Run
    // connects the input, and the handler sees the overlay as soon as Run creates it.
    window.events.Add([&overlay](const SDL_Event& e) {
        if (overlay && overlay->WantsInput()) return;
        Engine::Input::Instance().HandleEvent(e);
    });
}

void RunOneFrame(Engine::Application& app, float dt, Engine::Profile::FrameProfiler* profiler) {
    if (profiler) profiler->BeginFrame();
    app.RunFrame(dt);
    if (profiler) profiler->EndFrame();
}

// Real time against the window until it closes or the frame budget is used up.
void RunWindowed(Engine::Application& app, const Engine::Window& window,
                 std::optional<int64_t> frames, Engine::Profile::FrameProfiler* profiler) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (int64_t i = 0;
         (!frames || i < *frames) && !app.QuitRequested() && !window.CloseRequested(); ++i) {
        // The frame's start serves twice. It gives the step, and the sleep below is counted from
        // it, so with an interval of 16 ms and 5 ms of work the thread sleeps about 11 ms, and not
        // at all once the work takes longer than the interval.
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // The step is capped at MaxDelta, and since `last` has already moved to `now`, the time
        // above the cap is dropped rather than caught up in later frames.
        RunOneFrame(app, std::min(dt, Engine::Time::MaxDelta), profiler);
        // A target frame rate (the launcher sets the display's) paces the loop; vsync alone
        // otherwise.
        if (double interval = Engine::Device::TargetFrameInterval(); interval > 0)
            std::this_thread::sleep_until(now + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(interval)));
    }
}
}  // namespace

int Run(const Options& options) {
    uint64_t seed =
        options.seed
            ? *options.seed
            : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    // Seeded before content and scenes exist, so their draws from the shared generator follow the
    // seed. The logged value can be passed back as options.seed to repeat a run that took it from
    // the clock.
    Engine::Random::Shared().Seed(seed);
    Engine::Log::Info("random seed " + std::to_string(seed));

    bool screenshot = !options.screenshot.empty();
    // A screenshot wins over headless: with both set the mode is Offscreen, since reading the
    // screen back needs a GL context.
    Engine::DisplayMode mode = screenshot                          ? Engine::DisplayMode::Offscreen
                               : options.headless || !HasDisplay() ? Engine::DisplayMode::Null
                                                                   : Engine::DisplayMode::Windowed;

    // Declared before the application, so it is destroyed after it: registered scene builders keep
    // references to the database.
    auto content = LoadContent(options);
    if (!content) return 1;
    auto* ticker = content->database.Get<Kestrune::Core::Ticker>("ticker");
    if (!ticker) {
        std::cerr << "cragwatch: the content has no \"ticker\" asset (a Ticker)\n";
        return 1;
    }
    Engine::Application app;
    RegisterScenes(app.Scenes(), SceneContext{options, *ticker});
    content->database.RegisterScenes(app.Scenes());
    RegisterAdsScene(app.Scenes(), options, content->database);
    RegisterMapPreviewScene(app.Scenes(), options, content->database);
    RegisterMonstersPreviewScene(app.Scenes(), options, content->database);
    RegisterRunnersPreviewScene(app.Scenes(), options, content->database);
    RegisterBakedPreviewScene(app.Scenes(), options, content->database);
    RegisterGameScene(app.Scenes(), options, content->database);
    // A chapter or a replay asks for the match itself.
    bool match = options.scene.empty() && (!options.chapter.empty() || !options.replay.empty());
    // An explicit scene comes first even when a chapter is given, so "runners" with a chapter
    // previews that chapter instead of starting the match.
    std::string first = !options.scene.empty() ? options.scene
                        : match                ? std::string("GameScene")
                                               : DefaultScene();
    // Tested after the last registration and before the window opens, so a mistyped name ends the
    // run without showing one.
    if (!app.Scenes().Has(first)) {
        std::cerr << "cragwatch: unknown scene \"" << first << "\"\n";
        return 2;
    }

    Engine::Window window(Engine::WindowConfig{Engine::Device::Identity().name, options.windowWidth,
                                               options.windowHeight, mode});
    Engine::UI::Screen::SetSafeAreaInsets(options.safeArea[0], options.safeArea[1],
                                          options.safeArea[2], options.safeArea[3]);
    if (mode == Engine::DisplayMode::Windowed && !window.HasGpu())
        Engine::Log::Info("no window could be opened: running headless");
    if (screenshot && !window.HasGpu()) {
        std::cerr << "cragwatch: no GL context for --screenshot\n";
        return 1;
    }
    std::unique_ptr<Engine::DebugOverlay> overlay;
    // Must stay ahead of Attach: that order puts BeginFrame before the window's poll. Swapped, the
    // frame boundary would come after the frame's events had arrived.
    ConnectInput(app, window, overlay);
    window.Attach(app);
    // From here on the window's own Mode() decides, not the requested `mode`, because opening a
    // real window may have failed.
    if (window.Mode() != Engine::DisplayMode::Null && window.HasGpu()) {
        overlay = std::make_unique<Engine::DebugOverlay>(window, app.Scenes());
        overlay->SetVisible(options.overlay);
    }
    Kestrune::Debug::DebugTools::AttachOverlay(overlay.get());
    Kestrune::Debug::DebugTools::SetTesterMode(options.tester);
    if (options.tester && !Kestrune::Debug::DebugTools::Compiled)
        Engine::Log::Warning("--tester: this build has no tester tools");

    // Made before the first scene loads and released after the last one unloads, so the services
    // are there for a scene's whole life.
    auto services = std::make_unique<Services>(options, *content, app);
    std::unique_ptr<Engine::Profile::FrameProfiler> profiler;
    if (options.stats) profiler = std::make_unique<Engine::Profile::FrameProfiler>(app);

    app.Scenes().LoadScene(first);
    if (window.Mode() == Engine::DisplayMode::Windowed) {
        Engine::Log::Info("window: " + std::to_string(window.Width()) + "x" +
                          std::to_string(window.Height()) + ", F1 toggles the overlay");
        RunWindowed(app, window, options.frames, profiler.get());
    } else {
        // A match ends the run itself; the budget only stops one that never ends.
        int64_t frames = options.frames.value_or(
            screenshot ? 60
            : first == "GameScene"
                ? static_cast<int64_t>(1800.0 / options.fixedDt) * options.matches.value_or(1)
                : DefaultHeadlessFrames(first, options.fixedDt));
        // An explicit frame count wins, then 60 for a screenshot, then 1800 s of game time per
        // match for GameScene: a fixedDt of 0.02 with 3 matches gives 90000 * 3 = 270000 frames.
        Engine::Log::Info(std::string(screenshot ? "offscreen" : "headless") + " run: up to " +
                          std::to_string(frames) + " frames at " + std::to_string(options.fixedDt) +
                          " s");
        // There is no sleep here: game time advances by fixedDt per frame however long the frame
        // really takes.
        for (int64_t i = 0; i < frames && !app.QuitRequested(); ++i)
            RunOneFrame(app, options.fixedDt, profiler.get());
    }
    int code = 0;
    // The picture is read after the last frame, while the window and its context still exist. A
    // failed save only changes the exit code, and the teardown still runs.
    if (screenshot) {
        if (window.ReadScreen().SavePng(options.screenshot))
            Engine::Log::Info("saved \"" + options.screenshot + "\"");
        else
            code = 1;
    }
    app.Quit();
    Engine::Log::Info("finished after " + std::to_string(Engine::Time::FrameCount()) +
                      " frames, game time " + std::to_string(Engine::Time::GameTime()) + " s");
    // DebugTools holds a plain pointer to the overlay, so it is cleared before the overlay is
    // destroyed below.
    Kestrune::Debug::DebugTools::AttachOverlay(nullptr);
    if (profiler) {
        std::cout << profiler->Report() << std::flush;
        profiler.reset();
    }
    overlay.reset();
    app.Scenes().UnloadAll();
    services.reset();
    return code;
}

}  // namespace Cragwatch::App
