// The match as a player sees it, offscreen: the power-up offer before the start; then the play
// with the green clock at the top centre and the goal counter at the top left, the fog of war
// darkening what the player's cone does not uncover, and a monster's cone showing through it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>

#include "engine/render/Image.h"

namespace {
Engine::Image Load(const std::string& path) {
    return Engine::Image::Load(path);
}
template <class F>
int Count(const Engine::Image& img, int x0, int y0, int x1, int y1, F f) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += f(img.Pixel(x, y)) ? 1 : 0;
    return n;
}

// `frames` frames of a seeded match of `chapter`, the last one saved.
Engine::Image Shot(const std::string& chapter, int seed, int frames) {
    char pattern[] = "/tmp/cragwatch-shot-XXXXXX";
    if (!mkdtemp(pattern)) return {};
    std::string dir = pattern, png = dir + "/match.png";
    std::string cmd = "CRAGWATCH_DATA_DIR=" + dir + " " + std::string(CW_BINARY_DIR) +
                      "/app/cragwatch/cragwatch --chapter " + chapter + " --seed " +
                      std::to_string(seed) + " --frames " + std::to_string(frames) +
                      " --screenshot " + png + " > /dev/null 2>&1";
    Engine::Image img = std::system(cmd.c_str()) == 0 ? Load(png) : Engine::Image{};
    std::filesystem::remove_all(dir);
    return img;
}

auto green = [](const Engine::Color& c) { return c.g > 0.7f && c.r < 0.7f && c.b < 0.6f; };
auto white = [](const Engine::Color& c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; };
auto gold = [](const Engine::Color& c) { return c.r > 0.8f && c.g > 0.65f && c.b < 0.45f; };
auto Luma = [](const Engine::Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; };
}  // namespace

TEST(MatchScreenshot, TheOfferThenThePlayUnderTheFog) {
    // The offer is up at 3.7 s (the lobby takes 3 s, the autopilot reads it for one);
    // at 15 s the lobby and the start countdown are over.
    auto offerShot = std::async(std::launch::async, [] { return Shot("chapter01", 21, 220); });
    auto coneShot = std::async(std::launch::async, [] { return Shot("chapter01", 21, 1000); });
    Engine::Image img = Shot("chapter02", 3, 900);
    ASSERT_EQ(img.width, 1280);
    EXPECT_GT(Count(img, 540, 10, 740, 70, green), 200);   // "02:35" in green
    EXPECT_GT(Count(img, 80, 10, 200, 70, white), 150);    // "2/7"
    EXPECT_LT(Count(img, 540, 300, 740, 420, green), 50);  // no clock elsewhere
    // The play area between the HUD's top row and the banner: mostly darkened by the fog,
    // with the ground the player's cone uncovers lit.
    const int area = 1280 * 520;
    int dark = Count(img, 0, 100, 1280, 620, [](const Engine::Color& c) { return Luma(c) < 0.3f; });
    int lit = Count(img, 0, 100, 1280, 620, [](const Engine::Color& c) { return Luma(c) > 0.55f; });
    EXPECT_GT(dark, area / 2);
    EXPECT_GT(lit, area / 20);

    Engine::Image offer = offerShot.get();
    ASSERT_EQ(offer.width, 1280);
    EXPECT_GT(Count(offer, 360, 70, 920, 130, gold), 1000);  // "Power-ups for this match"
    EXPECT_LT(Count(offer, 540, 10, 740, 70, green), 50);    // no clock before the start

    // Blue's cone on the ground, blue through the fog (it lies outside the player's sight
    // here, dimmer than in it).
    Engine::Image cone = coneShot.get();
    ASSERT_EQ(cone.width, 1280);
    auto blue = [](const Engine::Color& c) { return c.b > c.r + 0.2f && c.b > c.g + 0.1f; };
    EXPECT_GT(Count(cone, 0, 100, 1280, 620, blue), 800);
    EXPECT_LT(Count(img, 0, 100, 1280, 620, blue), 200);  // none where no monster looks
}
