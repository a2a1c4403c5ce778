// The game executable renders the sandbox round offscreen and saves the last frame: what anyone
// gets from `cragwatch --scene sandbox --frames N --screenshot FILE.png`.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/Image.h"
#include "tests/support/TestOutput.h"

namespace {

using Cragwatch::Testing::KeepForViewing;
using Cragwatch::Testing::TempDir;

std::string Exe() {
    return std::string(CW_BINARY_DIR) + "/app/cragwatch/cragwatch";
}

// The game with a save folder of its own, so no run shares one with another.
std::string Game(const TempDir& data) {
    return "CRAGWATCH_DATA_DIR=" + data.Path().string() + " " + Exe();
}

Engine::Image Load(const std::string& path) {
    return Engine::Image::Load(path);
}

// Pixels of `img` in the rectangle [x0, x1) x [y0, y1) (every second one) that `match`.
template <class F>
int Count(const Engine::Image& img, int x0, int y0, int x1, int y1, F match) {
    int n = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2) n += match(img.Pixel(x, y)) ? 1 : 0;
    return n;
}

TEST(SandboxScreenshot, ShowsTheRoundAroundTheCapsuleWithFogOutsideItsSight) {
    TempDir data;
    ASSERT_TRUE(data.Ok());
    std::string png = data / "sandbox.png";
    std::string cmd =
        Game(data) + " --scene sandbox --frames 2 --seed 1 --screenshot " + png + " > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    Engine::Image img = Load(png);
    KeepForViewing(png, "render-sandbox.png");
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);
    // The followed capsule stands just above the middle: yellow.
    Engine::Color mid = img.Pixel(638, 335);
    EXPECT_GT(mid.r, 0.6f);
    EXPECT_GT(mid.g, 0.5f);
    EXPECT_LT(mid.b, 0.35f);
    // Green dominates the checker in the sight circle beside the capsule; the lower
    // corners lie in the fog and are darker.
    Engine::Color seen = img.Pixel(720, 400);
    EXPECT_GT(seen.g, seen.r);
    EXPECT_GT(seen.g, seen.b);
    for (int x : {40, 1240}) {
        Engine::Color g = img.Pixel(x, 700);
        EXPECT_GT(g.g, g.r) << x;
        EXPECT_LT(g.g, seen.g * 0.7f) << x;
    }
    // The goal pad below the capsule, orange boxes about (fogged or not), and the white
    // clock of the HUD at the top.
    auto green = [](Engine::Color c) { return c.g > 1.5f * c.r && c.g > 1.3f * c.b; };
    auto orange = [](Engine::Color c) {
        return c.r > 0.2f && c.r > 1.4f * c.g && c.g > 1.5f * c.b;
    };
    auto white = [](Engine::Color c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; };
    EXPECT_GT(Count(img, 500, 480, 780, 700, green), 5000);
    EXPECT_GT(Count(img, 0, 0, img.width, img.height, orange), 200);
    EXPECT_GT(Count(img, 540, 10, 740, 90, white), 100);
}

TEST(SandboxScreenshot, HeadlessRunOfTheSandboxNeedsNoGraphics) {
    TempDir data;
    ASSERT_TRUE(data.Ok());
    std::string cmd = "SDL_VIDEODRIVER=dummy " + Game(data) +
                      " --headless --scene sandbox --frames 10 > /dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

TEST(SandboxScreenshot, UnknownSceneIsABadUsage) {
    std::string cmd = Exe() + " --scene nowhere --frames 1 > /dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 2);
}

// The progression scene with the overlay open: its menu bar across the top and the
// "Progression" window on the right, over the black of a scene with no camera.
TEST(ProgressionScreenshot, OverlayShowsTheProgressionWindow) {
    TempDir data;
    ASSERT_TRUE(data.Ok());
    std::string png = data / "progression.png";
    std::string cmd = Game(data) + " --scene progression --overlay --frames 3 --screenshot " + png +
                      " > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    Engine::Image img = Load(png);
    KeepForViewing(png, "render-progression.png");
    ASSERT_EQ(img.width, 1280);
    auto black = [](Engine::Color c) { return c.r < 0.02f && c.g < 0.02f && c.b < 0.02f; };
    auto drawn = [&](Engine::Color c) { return !black(c); };
    EXPECT_GT(Count(img, 0, 0, 1280, 18, drawn), 4000);        // the menu bar
    EXPECT_GT(Count(img, 900, 100, 1200, 600, drawn), 30000);  // the window
    EXPECT_GT(Count(img, 400, 350, 800, 700, black), 33000);   // nothing drawn mid-screen
}

}  // namespace
