// A match in play, offscreen: the clock (green above the last seconds) at the top centre and
// the goal counter at the top left, over the map seen by the follow camera.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/Image.h"

namespace {
Engine::Image Load(const std::string& path) {
    Engine::Image img;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &img.width, &img.height, &n, 4);
    if (!data) return {};
    img.rgba.assign(data, data + static_cast<size_t>(img.width) * img.height * 4);
    stbi_image_free(data);
    return img;
}
template <class F>
int Count(const Engine::Image& img, int x0, int y0, int x1, int y1, F f) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += f(img.Pixel(x, y)) ? 1 : 0;
    return n;
}
}  // namespace

TEST(MatchScreenshot, TheClockAndGoalCounterShowOverThePlay) {
    char pattern[] = "/tmp/cragwatch-shot-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = pattern, png = dir + "/match.png";
    // 15 s: the lobby and the start countdown are over.
    std::string cmd = "CRAGWATCH_DATA_DIR=" + dir + " " + std::string(CW_BINARY_DIR) +
                      "/app/cragwatch/cragwatch --chapter chapter02 --seed 3 --frames 900 "
                      "--screenshot " +
                      png + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    Engine::Image img = Load(png);
    ASSERT_EQ(img.width, 1280);
    auto green = [](const Engine::Color& c) { return c.g > 0.7f && c.r < 0.7f && c.b < 0.6f; };
    auto white = [](const Engine::Color& c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; };
    EXPECT_GT(Count(img, 540, 10, 740, 70, green), 200);   // "02:34" in green
    EXPECT_GT(Count(img, 80, 10, 200, 70, white), 150);    // "0/7"
    EXPECT_LT(Count(img, 540, 300, 740, 420, green), 50);  // no clock elsewhere
    std::filesystem::remove_all(dir);
}
