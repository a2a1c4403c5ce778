/*
 * Registers a scene whose single component writes one log line when it initialises and another on
 * every tick whose frame count is a multiple of 60, so a running loop shows up in the log.
 */
#include "samples/heartbeat/HeartbeatScene.h"

#include <memory>

#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "framework/core/BaseMono.h"

namespace Cragwatch::Samples {

namespace {
class Heartbeat : public Kestrune::Core::BaseMono {
public:
    void Initialize() override { Engine::Log::Info("heartbeat: initialised"); }
    void Tick() override {
        int64_t f = Engine::Time::FrameCount();
        if (f % 60 == 0) {
            Engine::Log::Info("frame " + std::to_string(f) + ", game time " +
                              std::to_string(Engine::Time::GameTime()) + " s");
        }
    }
};
}  // namespace

void RegisterHeartbeatScene(Engine::SceneManager& scenes, Kestrune::Core::Ticker& clock) {
    // The builder copies this pointer and uses it whenever the scene is built, so the ticker must
    // outlive the registration.
    Kestrune::Core::Ticker* ticker = &clock;
    scenes.Register("heartbeat", [ticker](Engine::Scene& scene) {
        auto& root = scene.CreateObject("Heartbeat");
        auto& hb = root.AddComponent<Heartbeat>();
        hb.initOnStart = true;
        hb.tick = true;
        hb.ticker = ticker;
    });
}

}  // namespace Cragwatch::Samples
