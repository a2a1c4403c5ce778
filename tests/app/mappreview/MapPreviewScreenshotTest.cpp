// `cragwatch --scene map --chapter ID --screenshot FILE.png`: the map seen from above, set up
// for the chapter. The camera frames the map's centre at the screen's centre, 12.4 pixels to
// a unit (an orthographic half-height of 29 units over 360 pixels).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/Image.h"
#include "tests/support/TestOutput.h"

namespace {

Engine::Image Load(const std::string& path) {
    return Engine::Image::Load(path);
}

// The screen pixel over world point (x, z) on the floor.
Engine::Color At(const Engine::Image& img, float x, float z) {
    const float perUnit = 360.f / 29.f;
    return img.Pixel(static_cast<int>(640.f + x * perUnit), static_cast<int>(360.f - z * perUnit));
}

bool Cover(const Engine::Color& c) {
    return c.r < 0.15f && c.g < 0.15f && c.b < 0.18f;
}
bool Grass(const Engine::Color& c) {
    return c.g > 0.3f && c.g > c.r + 0.1f && c.g > c.b + 0.1f;
}
bool Metal(const Engine::Color& c) {
    return c.b > 0.25f && c.b > c.r && !Grass(c);
}
bool DoorOf(const Engine::Color& c, bool green) {
    return green ? c.g > c.r + 0.2f && c.g > c.b + 0.2f : c.r > c.g + 0.15f && c.g > c.b + 0.1f;
}

}  // namespace

TEST(MapPreviewScreenshot, ClosedZonesShowTheirCoverAndOpenZonesTheirFloor) {
    struct Case {
        const char* chapter;
        bool greenOpen, orangeOpen;
    };
    const Case cases[] = {
        {"chapter02", true, false},  // Blue and Green
        {"chapter03", false, true},  // Blue and Orange
    };
    for (const Case& c : cases) {
        Cragwatch::Testing::TempDir data;
        ASSERT_TRUE(data.Ok());
        std::string png = data / "map.png";
        std::string cmd = "CRAGWATCH_DATA_DIR=" + data.Path().string() + " " +
                          std::string(CW_BINARY_DIR) +
                          "/app/cragwatch/cragwatch --scene map --chapter " + c.chapter +
                          " --frames 2 --seed 1 --screenshot " + png + " > /dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << c.chapter;
        Engine::Image img = Load(png);
        Cragwatch::Testing::KeepForViewing(png, std::string("render-map-") + c.chapter + ".png");
        ASSERT_EQ(img.width, 1280) << c.chapter;
        ASSERT_EQ(img.height, 720) << c.chapter;
        // Away from walls, areas and tunnels: the middle of each optional zone's south half.
        for (float z : {-4.f, 0.f}) {
            Engine::Color green = At(img, -33.f, z), orange = At(img, 33.f, z);
            EXPECT_EQ(Grass(green), c.greenOpen) << c.chapter << " green zone at z " << z;
            EXPECT_EQ(Cover(green), !c.greenOpen) << c.chapter << " green zone at z " << z;
            EXPECT_EQ(Metal(orange), c.orangeOpen) << c.chapter << " orange zone at z " << z;
            EXPECT_EQ(Cover(orange), !c.orangeOpen) << c.chapter << " orange zone at z " << z;
        }
        // A closed zone keeps its door in the gap of its wall (its Blue-side edge shows past
        // the cover); an open one has none.
        EXPECT_EQ(DoorOf(At(img, -17.6f, 1.f), true), !c.greenOpen) << c.chapter;
        EXPECT_EQ(DoorOf(At(img, 17.6f, 1.f), false), !c.orangeOpen) << c.chapter;
        // The base zone is always open: cement, neither covered nor grass.
        Engine::Color blue = At(img, 4.f, 18.f);
        EXPECT_FALSE(Cover(blue));
        EXPECT_FALSE(Grass(blue));
    }
}
