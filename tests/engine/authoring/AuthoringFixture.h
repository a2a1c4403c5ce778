// The engine's types, a content database, a headless application (made last, so its objects
// go before the assets they use) and a fresh layer table.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/authoring/EngineTypes.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Application.h"
#include "engine/physics/Layers.h"

namespace AuthoringTest {

using Files = std::vector<std::pair<std::string, std::string>>;

struct AuthoringFixture : ::testing::Test {
    Engine::Content::TypeRegistry types;
    Engine::Content::ContentDatabase db{types};
    Engine::Application app{Engine::ApplicationConfig{0.02f, 8}};

    AuthoringFixture() { Engine::Authoring::RegisterEngineTypes(types); }
    void SetUp() override { Engine::Layers::Reset(); }
    void TearDown() override { Engine::Layers::Reset(); }

    Engine::Scene& S() { return app.Scenes().ActiveScene(); }

    // Every load problem as "<file> <path>: <message>".
    static std::vector<std::string> Load(Engine::Content::ContentDatabase& into,
                                         const Files& files) {
        std::vector<std::string> out;
        for (auto& e : into.LoadFiles(files)) out.push_back(e.ToString());
        return out;
    }
};

}  // namespace AuthoringTest
