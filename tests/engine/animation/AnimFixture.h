#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimationEvents.h"
#include "engine/animation/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"

// A two-bone chain ("root" at the origin, "arm" one unit up, "hand" one more) and clips
// that move "arm" along x so blends can be read off one number.
struct AnimTest : ::testing::Test {
    Engine::Application app;
    Engine::Skeleton skeleton;
    AnimTest() {
        int r = skeleton.AddBone("root", -1, {});
        int a =
            skeleton.AddBone("arm", r, {{0.f, 1.f, 0.f}, Engine::Identity(), Engine::Vector3(1.f)});
        skeleton.AddBone("hand", a, {{0.f, 1.f, 0.f}, Engine::Identity(), Engine::Vector3(1.f)});
    }
    // "arm" x goes from `x0` to `x1` over `length` seconds.
    static Engine::AnimationClip Slide(std::string name, float x0, float x1, float length = 1.f,
                                       bool loop = true) {
        Engine::AnimationClip c;
        c.name = std::move(name);
        c.length = length;
        c.loop = loop;
        c.AddPosition("arm", 0.f, {x0, 1.f, 0.f});
        c.AddPosition("arm", length, {x1, 1.f, 0.f});
        return c;
    }
    Engine::SceneObject& Object(const char* name = "model") {
        return app.Scenes().ActiveScene().CreateObject(name);
    }
    float ArmX(const Engine::Animator& a) const { return a.CurrentPose()[1].position.x; }
};

// Records every event by name (with its int when it has one).
struct EventLog : Engine::Component, Engine::AnimationEventReceiver {
    std::vector<std::string> seen;
    std::vector<std::string> known{"OnFoot", "OnHit", "OnDash", "OnGrab", "OnThrow"};
    bool ReceiveAnimationEvent(const Engine::AnimationEvent& e) override {
        bool handled = false;
        for (auto& k : known) handled = handled || k == e.functionName;
        if (handled)
            seen.push_back(e.hasInt ? e.functionName + "(" + std::to_string(e.intParameter) + ")"
                                    : e.functionName);
        return handled;
    }
};
