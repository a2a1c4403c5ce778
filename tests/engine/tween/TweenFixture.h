/*
 * Drives the shared TweenManager by hand, without a frame loop. The manager outlives a test, so
 * SetUp and TearDown both clear it, and TearDown also restores the time scale.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

// Each test starts with an empty tween engine and its own application.
struct TweenTest : ::testing::Test {
    Engine::Application app;
    Engine::TweenManager& tweens = Engine::TweenManager::Instance();
    void SetUp() override {
        tweens.KillAll();
        tweens.Advance(0.f, 0.f);
    }
    void TearDown() override {
        tweens.KillAll();
        tweens.Advance(0.f, 0.f);
        Engine::Time::SetTimeScale(1.f);
    }
    void Step(float dt, int frames = 1) {
        // The same dt goes in as scaled and as unscaled time.
        for (int i = 0; i < frames; ++i) tweens.Advance(dt, dt);
    }
    Engine::SceneObject& Object(const char* name = "o") {
        return app.Scenes().ActiveScene().CreateObject(name);
    }
};
