// The game executable renders the sandbox offscreen and saves the last frame: what anyone
// gets from `cragwatch --scene sandbox --frames N --screenshot FILE.png`.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <string>

#include "engine/render/Image.h"

namespace {

std::string Exe() {
    return std::string(CW_BINARY_DIR) + "/app/cragwatch/cragwatch";
}

Engine::Image Load(const std::string& path) {
    Engine::Image img;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &img.width, &img.height, &n, 4);
    if (!data) return {};
    img.rgba.assign(data, data + static_cast<size_t>(img.width) * img.height * 4);
    stbi_image_free(data);
    return img;
}

TEST(SandboxScreenshot, ShowsTheCapsuleAmongBoxesWithFogOutsideItsSight) {
    std::string png = std::string(CW_BINARY_DIR) + "/render-sandbox.png";
    std::remove(png.c_str());
    std::string cmd =
        Exe() + " --scene sandbox --frames 20 --seed 1 --screenshot " + png + " > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    Engine::Image img = Load(png);
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);
    // The followed capsule sits in the middle: yellow.
    Engine::Color mid = img.Pixel(640, 350);
    EXPECT_GT(mid.r, 0.6f);
    EXPECT_GT(mid.g, 0.5f);
    EXPECT_LT(mid.b, 0.35f);
    // The ground fills the lower corners: green dominates the checker there and in the
    // sight circle around the capsule, but the corners lie in the fog and are darker.
    Engine::Color seen = img.Pixel(640, 470);
    EXPECT_GT(seen.g, seen.r);
    EXPECT_GT(seen.g, seen.b);
    for (int x : {40, 1240}) {
        Engine::Color g = img.Pixel(x, 700);
        EXPECT_GT(g.g, g.r) << x;
        EXPECT_LT(g.g, seen.g * 0.7f) << x;
    }
    // Boxes in three colours: clearly red and clearly blue pixels exist, fogged or not.
    int red = 0, blue = 0;
    for (int y = 0; y < img.height; y += 4) {
        for (int x = 0; x < img.width; x += 4) {
            Engine::Color c = img.Pixel(x, y);
            red += c.r > 0.25f && c.r > 2.f * c.g && c.r > 1.5f * c.b;
            blue += c.b > 0.25f && c.b > 1.8f * c.r && c.b > 1.3f * c.g;
        }
    }
    EXPECT_GT(red, 50);
    EXPECT_GT(blue, 50);
}

TEST(SandboxScreenshot, HeadlessRunOfTheSandboxNeedsNoGraphics) {
    std::string cmd =
        "SDL_VIDEODRIVER=dummy " + Exe() + " --headless --scene sandbox --frames 10 > /dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

TEST(SandboxScreenshot, UnknownSceneIsABadUsage) {
    std::string cmd = Exe() + " --scene nowhere --frames 1 > /dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 2);
}

}  // namespace
