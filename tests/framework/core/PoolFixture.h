// A recording component and a template of it, shared by the pool and launcher tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/log/Log.h"
#include "framework/core/BaseMono.h"
#include "framework/core/Pools.h"

namespace PoolTest {

// Inline gives the test files that include this header one common log.
inline std::string g_log;

class Recorder : public Kestrune::Core::BaseMono {
public:
    std::string tag = "r";
    void DoEnable() override { g_log += tag + ".enable "; }
    void Initialize() override { g_log += tag + ".init "; }
    void CleanUp() override { g_log += tag + ".clean "; }
    void DoDisable() override { g_log += tag + ".disable "; }
};

struct PoolsTest : ::testing::Test {
    // Declared before app, so it is destroyed after it and outlives the pooled objects in the
    // scenes.
    Kestrune::Pools::Pools pools;
    Engine::Application app;
    Engine::LogCapture log;
    // Inner is inactive from the start, so it can log clean-up and init but no enable or disable.
    Engine::ObjectTemplate coin{"Coin", [](Engine::SceneObject& root) {
                                    root.AddComponent<Recorder>();
                                    auto& child = root.CreateChild("Inner");
                                    child.SetActive(false);
                                    child.AddComponent<Recorder>().tag = "inner";
                                }};
    // The log is a global and would carry over from the test before. Scene b gives the tests
    // somewhere to go from a.
    void SetUp() override {
        g_log.clear();
        app.Scenes().Register("a", [](Engine::Scene&) {});
        app.Scenes().Register("b", [](Engine::Scene&) {});
        app.Scenes().LoadScene("a");
    }
    // Looks at roots alone: an object parked under the pool's container is not counted.
    size_t Named(const std::string& name) {
        size_t n = 0;
        for (auto* s : {&app.Scenes().ActiveScene(), &app.Scenes().PersistentScene()})
            for (auto& r : s->Roots()) n += r->Name() == name;
        return n;
    }
};

// The launcher's tests share the pool's scene and recorder.
struct LauncherTest : PoolsTest {};

}  // namespace PoolTest
