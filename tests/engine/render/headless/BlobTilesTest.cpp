// The screen tiles that list the blob shadows each lit pixel loops over: a tile must list
// every blob whose falloff is not zero at some point its pixels show, or a shadow would be
// cut off at a tile's edge; and far-away tiles must not list a blob, or nothing is saved.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/FrameUniforms.h"

namespace Engine::Testing {
namespace {

// The lit shaders' blob falloff at world point p.
float Falloff(const Vector4& b, const Vector3& p) {
    float h = b.y - p.y + 0.05f;
    float r = b.w * 1.15f + h * 0.25f;
    float dx = p.x - b.x, dz = p.z - b.z;
    float dd = dx * dx + dz * dz;
    if (!(h > 0.f && dd < r * r)) return 0.f;
    float t = std::clamp((std::sqrt(dd) - 0.3f * r) / (0.7f * r), 0.f, 1.f);
    float k = 1.f - t * t * (3.f - 2.f * t);
    return k * std::clamp(1.f - h / 3.f, 0.f, 1.f);
}

bool Listed(const FrameUniforms& u, int px, int py, int blob) {
    int idx = (py >> u.blobTileShift) * u.blobTilesX + (px >> u.blobTileShift);
    return ((u.blobTiles[idx >> 1] >> ((idx & 1) * 16)) >> blob) & 1u;
}

TEST(BlobTiles, EveryShadedPixelsTileListsItsBlobsAndDistantTilesDoNot) {
    constexpr int W = 320, H = 180;
    struct Case {
        const char* what;
        Vector3 eye, at;
    };
    const Case cases[] = {
        {"looking down at an angle", {0, 13, -10}, {0, 0, 0}},
        {"low and grazing", {0, 2.5f, -12}, {0, 0, 6}},
        {"straight down", {1, 20, 0.01f}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameUniforms u;
        u.viewProj = glm::perspective(glm::radians(55.f), float(W) / H, 0.3f, 200.f) *
                     glm::lookAt(c.eye, c.at, Vector3(0, 1, 0));
        u.AddBlob({-15, 0, 0, 15});       // a long wall's blob: most of the view
        u.AddBlob({2, 0, 1, 0.5f});       // a runner
        u.AddBlob({-3, 2, 3, 0.35f});     // a box carried high
        u.AddBlob({14, 0, 9, 0.6f});      // at or beyond the edge of the view
        u.AddBlob({0, 0, -9.5f, 0.45f});  // near the eye
        u.BuildBlobTiles(0, 0, W, H, W, H);
        ASSERT_GT(u.blobTileShift, 0);
        const Matrix4 inv = glm::inverse(u.viewProj);
        const float heights[] = {-2.9f, -1.f, 0.f, 0.04f, 1.2f, 1.99f, 2.04f};
        int missing = 0;
        for (int py = 0; py < H; ++py)
            for (int px = 0; px < W; ++px) {
                float nx = (px + 0.5f) / W * 2.f - 1.f, ny = (py + 0.5f) / H * 2.f - 1.f;
                Vector4 a = inv * Vector4(nx, ny, -1, 1), b = inv * Vector4(nx, ny, 1, 1);
                Vector3 na = Vector3(a) / a.w, fb = Vector3(b) / b.w;
                for (float y : heights) {
                    if (std::fabs(fb.y - na.y) < 1e-6f) continue;
                    float t = (y - na.y) / (fb.y - na.y);
                    if (t < 0.f || t > 1.f) continue;
                    Vector3 p = na + (fb - na) * t;
                    for (int k = 0; k < u.blobCount; ++k)
                        if (Falloff(u.blobs[k], p) > 0.f && !Listed(u, px, py, k)) ++missing;
                }
            }
        EXPECT_EQ(missing, 0);
        // The runner's and the carried box's small shadows stay in a few tiles.
        int tiles = ((W + (1 << u.blobTileShift) - 1) >> u.blobTileShift) *
                    ((H + (1 << u.blobTileShift) - 1) >> u.blobTileShift);
        for (int k : {1, 2}) {
            int listed = 0;
            for (int i = 0; i < tiles; ++i)
                listed += ((u.blobTiles[i >> 1] >> ((i & 1) * 16)) >> k) & 1u;
            EXPECT_LT(listed, tiles / 2) << "blob " << k;
        }
    }
}

TEST(BlobTiles, NoTilesMeansEveryBlobEverywhere) {
    FrameUniforms u;
    u.AddBlob({0, 0, 0, 1});
    u.ResetCamera();
    EXPECT_EQ(u.blobTileShift, 0);
    EXPECT_EQ(u.blobCount, 0);
    // A target too large for 32-pixel tiles gets larger tiles, never more than fit.
    u.AddBlob({0, 0, 0, 1});
    u.viewProj = glm::perspective(1.f, 2.f, 0.3f, 100.f) *
                 glm::lookAt(Vector3(0, 10, -10), Vector3(0), Vector3(0, 1, 0));
    u.BuildBlobTiles(0, 0, 3840, 2160, 3840, 2160);
    EXPECT_GT(u.blobTileShift, 5);
    EXPECT_LE(u.blobTileWords * 2, FrameUniforms::MaxBlobTiles);
}

}  // namespace
}  // namespace Engine::Testing
