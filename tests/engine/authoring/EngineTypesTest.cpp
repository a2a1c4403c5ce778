// The layer list reaches every engine module that has authored types.
#include <gtest/gtest.h>

#include "engine/authoring/EngineTypes.h"

// Asks the registry for sample types from each module. If a module's registration is dropped from
// RegisterEngineTypes, its rows fail and the message names the module.
TEST(EngineTypes, TheLayerListKnowsATypeOfEveryModule) {
    Engine::Content::TypeRegistry types;
    Engine::Authoring::RegisterEngineTypes(types);
    struct Case {
        const char* module;
        const char* name;
        bool asset;
    };
    const Case cases[] = {
        {"physics", "BoxCollider", false},
        {"physics", "Rigidbody", false},
        {"navigation", "NavigationAgent", false},
        {"animation", "Animator", false},
        {"animation", "AnimationClipAsset", true},
        {"audio", "AudioSource", false},
        {"render", "Camera", false},
        {"render", "MaterialAsset", true},
        {"ui", "Canvas", false},
        {"ui", "Label", false},
        {"authoring", "PhysicsSettings", true},
        {"authoring", "NavigationSettings", true},
    };
    for (const Case& c : cases) {
        // Assets and components are looked up through separate calls, so the flag must match the
        // kind: MaterialAsset is an asset, Camera a component.
        EXPECT_TRUE(c.asset ? types.HasAsset(c.name) : types.HasComponent(c.name))
            << c.module << ": " << c.name;
    }
    // Objects may name their physics layer.
    EXPECT_EQ(types.FindLayer("Default"), 0);
}
