// Camera projections between world, viewport and screen, on the null backend.
#include "tests/engine/render/headless/HeadlessFixture.h"

namespace Engine::Testing {
namespace {

TEST_F(HeadlessTest, ProjectionsRoundTripAndPlaceKnownPoints) {
    struct Case {
        const char* what;
        bool ortho;
    };
    const Case cases[] = {{"perspective", false}, {"orthographic", true}};
    for (const Case& c : cases) {
        auto& cam = MakeCamera({1, 2, -10}, {1, 2, 0});
        cam.orthographic = c.ortho;
        // Straight ahead at distance 10 is the viewport centre.
        Vector3 v = cam.WorldToViewportPoint({1, 2, 0});
        EXPECT_NEAR(v.x, 0.5f, 1e-4f) << c.what;
        EXPECT_NEAR(v.y, 0.5f, 1e-4f) << c.what;
        EXPECT_NEAR(v.z, 10.f, 1e-4f) << c.what;
        // Screen pixels of the 200x100 output.
        Vector3 s = cam.WorldToScreenPoint({1, 2, 0});
        EXPECT_NEAR(s.x, 100.f, 1e-2f) << c.what;
        EXPECT_NEAR(s.y, 50.f, 1e-2f) << c.what;
        // Right and up in the world are right and up on screen.
        EXPECT_GT(cam.WorldToScreenPoint({3, 2, 0}).x, 100.f) << c.what;
        EXPECT_GT(cam.WorldToScreenPoint({1, 3, 0}).y, 50.f) << c.what;
        // Behind the camera reads a negative z.
        EXPECT_LT(cam.WorldToViewportPoint({1, 2, -20}).z, 0.f) << c.what;
        // Screen to world at a distance and back.
        const Vector3 world[] = {{1, 2, 0}, {3.5f, -1, 4}, {-2, 5, 1}};
        for (auto& w : world) {
            Vector3 sp = cam.WorldToScreenPoint(w);
            Vector3 back = cam.ScreenToWorldPoint(sp);
            EXPECT_NEAR(glm::distance(back, w), 0.f, 1e-3f) << c.what;
            Vector3 vp = cam.ScreenToViewportPoint(sp);
            EXPECT_NEAR(glm::distance(cam.ViewportToScreenPoint(vp), sp), 0.f, 1e-3f);
        }
        Ray r = cam.ScreenPointToRay({100, 50});
        EXPECT_NEAR(glm::distance(r.direction, Vector3(0, 0, 1)), 0.f, 1e-4f) << c.what;
        Destroy(cam.Owner());
    }
}

TEST_F(HeadlessTest, OrthographicSizeIsHalfTheViewHeight) {
    auto& cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    cam.orthographic = true;
    cam.orthographicSize = 4.f;
    EXPECT_NEAR(cam.WorldToViewportPoint({0, 4, 0}).y, 1.f, 1e-4f);
    EXPECT_NEAR(cam.WorldToViewportPoint({8, 0, 0}).x, 1.f, 1e-4f);  // aspect 2
}

TEST_F(HeadlessTest, TargetTextureSetsThePixelSize) {
    auto& cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    EXPECT_EQ(cam.PixelWidth(), 200);
    RenderTexture rt(64, 32, 0, TextureFormat::R8);
    cam.SetTargetTexture(&rt);
    EXPECT_EQ(cam.PixelWidth(), 64);
    EXPECT_EQ(cam.PixelHeight(), 32);
    EXPECT_EQ(Camera::Main(), nullptr);  // no camera draws to the screen now
    Camera copy;
    auto& other = MakeCamera({0, 0, 0}, {0, 0, 1});
    cam.fieldOfView = 33.f;
    cam.cullingMask = 6;
    other.CopyFrom(cam);
    EXPECT_EQ(other.fieldOfView, 33.f);
    EXPECT_EQ(other.cullingMask, 6u);
    EXPECT_EQ(other.TargetTexture(), nullptr);
}

}  // namespace
}  // namespace Engine::Testing
