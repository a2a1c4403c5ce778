/*
 * Generates the synthesised sounds and tests properties of their samples instead of comparing them
 * with stored audio. Each clip must have frames, stay within its length limit and peak above 0.3
 * but no higher than 1. Building a clip twice must give identical samples, while different takes,
 * grounds and music variants must differ.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/art/Sounds.h"

using namespace Engine;
namespace Art = Cragwatch::Art;

namespace {
// The absolute value makes negative swings count too; a clip without samples yields 0.
float Peak(const AudioClip& c) {
    float m = 0.f;
    for (float v : c.Samples()) m = std::max(m, std::fabs(v));
    return m;
}
}  // namespace

TEST(Sounds, EverySynthesisedClipIsAudibleBoundedAndRepeatable) {
    struct Case {
        std::string what;
        // The lambdas below capture nothing, so they convert to this plain function pointer.
        AudioClipPtr (*make)();
        float maxSeconds;
    };
    const Case cases[] = {
        {"grass", [] { return Art::Footstep(Art::Ground::Grass, 0); }, 0.3f},
        {"metal", [] { return Art::Footstep(Art::Ground::Metal, 1); }, 0.3f},
        {"dirt", [] { return Art::Footstep(Art::Ground::Dirt, 2); }, 0.3f},
        {"cement", [] { return Art::Footstep(Art::Ground::Cement, 3); }, 0.3f},
        {"pickup", [] { return Art::Pickup(); }, 0.5f},
        {"hit", [] { return Art::Hit(1); }, 0.5f},
        {"laugh", [] { return Art::Laugh(2); }, 1.5f},
        {"death", [] { return Art::DeathCry(0); }, 1.5f},
        {"click", [] { return Art::Click(); }, 0.1f},
        {"tick", [] { return Art::ClockTick(); }, 0.1f},
        {"music", [] { return Art::MusicLoop(1); }, 20.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Two separate builds are needed for the exact sample comparison at the end of the loop.
        AudioClipPtr a = c.make(), b = c.make();
        ASSERT_TRUE(a);
        EXPECT_GT(a->FrameCount(), 0u);
        EXPECT_LE(a->Length(), c.maxSeconds);
        EXPECT_GT(Peak(*a), 0.3f);
        EXPECT_LE(Peak(*a), 1.f);
        EXPECT_EQ(a->Samples(), b->Samples());
    }
}

TEST(Sounds, FootstepTakesAndGroundsSoundDifferent) {
    auto grass = Art::FootstepSet(Art::Ground::Grass);
    auto metal = Art::FootstepSet(Art::Ground::Metal);
    ASSERT_EQ(grass.size(), 4u);
    EXPECT_NE(grass[0]->Samples(), grass[1]->Samples());
    EXPECT_NE(grass[0]->Samples(), metal[0]->Samples());
    // With four takes in a set, take 5 falls back to 5 - 4 = 1.
    EXPECT_EQ(Art::Footstep(Art::Ground::Dirt, 5)->Samples(),
              Art::Footstep(Art::Ground::Dirt, 1)->Samples());  // takes wrap
    EXPECT_NE(Art::MusicLoop(0)->Samples(), Art::MusicLoop(1)->Samples());
}
