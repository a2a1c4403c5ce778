#include "app/cragwatch/Run.h"

#include <chrono>
#include <cstdlib>
#include <iostream>

#include "app/cragwatch/Content.h"
#include "app/cragwatch/Scenes.h"
#include "engine/core/Application.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"

namespace Cragwatch::App {

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

int Run(const Options& options) {
    uint64_t seed = options.seed ? *options.seed
                                 : static_cast<uint64_t>(
                                       std::chrono::system_clock::now().time_since_epoch().count());
    Engine::Random::Shared().Seed(seed);
    Engine::Log::Info("random seed " + std::to_string(seed));

    auto content = LoadContent(options);
    if (!content) return 1;
    Engine::Application app;
    RegisterScenes(app.Scenes(), options);
    content->database.RegisterScenes(app.Scenes());
    std::string first = options.scene.empty() ? DefaultScene() : options.scene;
    if (!app.Scenes().Has(first)) {
        std::cerr << "cragwatch: unknown scene \"" << first << "\"\n";
        return 2;
    }

    bool headless = options.headless || !HasDisplay();
    if (!headless) {
        // The window backend is not in this build yet; run the same loop headless.
        Engine::Log::Info("no window backend in this build: running headless");
        headless = true;
    }
    int64_t frames = options.frames.value_or(600);
    Engine::Log::Info("headless run: " + std::to_string(frames) + " frames at " +
                      std::to_string(options.fixedDt) + " s");
    app.Scenes().LoadScene(first);
    for (int64_t i = 0; i < frames && !app.QuitRequested(); ++i) {
        app.RunFrame(options.fixedDt);
    }
    app.Quit();
    Engine::Log::Info("finished after " + std::to_string(Engine::Time::FrameCount()) +
                      " frames, game time " + std::to_string(Engine::Time::GameTime()) + " s");
    return 0;
}

}  // namespace Cragwatch::App
