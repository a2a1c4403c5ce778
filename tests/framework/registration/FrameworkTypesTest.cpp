// The layer list reaches every framework module that has authored types.
#include <gtest/gtest.h>

#include "framework/registration/FrameworkTypes.h"

// A sample of names for each module: when a module's registration drops out of the list, its rows
// fail.
TEST(FrameworkTypes, TheLayerListKnowsATypeOfEveryModule) {
    Engine::Content::TypeRegistry types;
    Kestrune::Content::RegisterFrameworkTypes(types);
    struct Case {
        const char* module;
        const char* name;
        // Picks the question asked of the registry: true looks the name up among assets, false
        // among components.
        bool asset;
    };
    const Case cases[] = {
        {"core", "Ticker", true},
        {"core", "BaseLauncher", false},
        {"core", "Pools", true},
        {"core", "DelayDespawn", false},
        {"events", "IntegerEvent", true},
        {"events", "EventDispatcher", false},
        {"variables", "FloatVariable", true},
        {"variables", "FloatVariableListener", false},
        {"collections", "Vector3Collection", true},
    };
    // The module is only a label for the failure message; the look-up uses the name alone.
    for (const Case& c : cases) {
        EXPECT_TRUE(c.asset ? types.HasAsset(c.name) : types.HasComponent(c.name))
            << c.module << ": " << c.name;
    }
}
