// Which blobs can shade which screen tile. A blob darkens only points within its reach of
// its centre horizontally and within a thin height range around its foot; the lit shaders
// loop over the blobs listed for their pixel's tile, so the list must hold every blob whose
// falloff is not zero somewhere in the tile (it may hold more).
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/FrameUniforms.h"

namespace Engine {

namespace {
// A blob covering more tiles than this has each of them tested against its reach.
constexpr int FineTestTiles = 24;

struct CornerRays {
    // Tile corner rays, (tilesX + 1) x (tilesY + 1), from the near plane towards the far one.
    std::array<Vector3, (FrameUniforms::MaxBlobTiles + 1) * 2 + 64> origin, dir;
    // Where each ray meets the blob's lower and upper height planes (valid: in front).
    std::array<Vector2, (FrameUniforms::MaxBlobTiles + 1) * 2 + 64> low, high;
    std::array<bool, (FrameUniforms::MaxBlobTiles + 1) * 2 + 64> valid;
};
CornerRays& Rays() {
    static CornerRays r;
    return r;
}

bool Meet(const Vector3& o, const Vector3& d, float y, Vector2& at) {
    if (std::fabs(d.y) < 1e-6f) return false;
    float t = (y - o.y) / d.y;
    if (t < 0.f) return false;
    at = Vector2(o.x + d.x * t, o.z + d.z * t);
    return true;
}
}  // namespace

void FrameUniforms::BuildBlobTiles(int x, int y, int w, int h, int targetW, int targetH) {
    ++blobStamp;
    blobTileShift = 0;
    if (blobCount == 0 || w <= 0 || h <= 0 || targetW <= 0 || targetH <= 0) return;
    // The smallest tile (32 pixels or more) that keeps the grid within the uniform array.
    int shift = 5;
    auto tilesOf = [](int size, int s) { return (size + (1 << s) - 1) >> s; };
    while (tilesOf(targetW, shift) * tilesOf(targetH, shift) > MaxBlobTiles) ++shift;
    const int tx = tilesOf(targetW, shift), ty = tilesOf(targetH, shift);
    blobTileShift = shift;
    blobTilesX = tx;
    blobTileWords = (tx * ty + 1) / 2;
    std::fill_n(blobTiles, blobTileWords, 0u);

    CornerRays& rays = Rays();
    const int cx = tx + 1, cy = ty + 1;
    bool raysReady = false;
    auto prepareRays = [&] {
        const Matrix4 inv = glm::inverse(viewProj);
        for (int j = 0; j < cy; ++j)
            for (int i = 0; i < cx; ++i) {
                float px = static_cast<float>(std::min(i << shift, targetW));
                float py = static_cast<float>(std::min(j << shift, targetH));
                float nx = (px - static_cast<float>(x)) / static_cast<float>(w) * 2.f - 1.f;
                float ny = (py - static_cast<float>(y)) / static_cast<float>(h) * 2.f - 1.f;
                Vector4 a = inv * Vector4(nx, ny, -1.f, 1.f);
                Vector4 b = inv * Vector4(nx, ny, 1.f, 1.f);
                Vector3 na = Vector3(a) / a.w, fb = Vector3(b) / b.w;
                rays.origin[j * cx + i] = na;
                rays.dir[j * cx + i] = fb - na;
            }
        raysReady = true;
    };

    for (int b = 0; b < blobCount; ++b) {
        const Vector4& s = blobs[b];
        const float reach = s.w * BlobReach::RadiusScale + BlobReach::RadiusGrowth;
        const float yLow = s.y - BlobReach::HeightBelow, yHigh = s.y + BlobReach::HeightAbove;
        // The box that holds every point the blob can darken, projected to pixels.
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        bool behind = false;
        for (int c = 0; c < 8; ++c) {
            Vector4 corner(s.x + ((c & 1) ? reach : -reach), (c & 2) ? yHigh : yLow,
                           s.z + ((c & 4) ? reach : -reach), 1.f);
            Vector4 clip = viewProj * corner;
            if (clip.w <= 1e-4f) {
                behind = true;  // crosses the eye plane: the projection is unbounded
                break;
            }
            float px = static_cast<float>(x) + (clip.x / clip.w * 0.5f + 0.5f) * w;
            float py = static_cast<float>(y) + (clip.y / clip.w * 0.5f + 0.5f) * h;
            x0 = std::min(x0, px);
            x1 = std::max(x1, px);
            y0 = std::min(y0, py);
            y1 = std::max(y1, py);
        }
        int ax = 0, ay = 0, bx = tx - 1, by = ty - 1;
        if (!behind) {
            if (x1 < -1.f || y1 < -1.f || x0 > targetW + 1.f || y0 > targetH + 1.f) continue;
            // A pixel of margin for interpolation: a covered pixel's tile is always marked.
            auto tile = [shift](float v, int last) {
                float top = static_cast<float>(((last + 1) << shift) - 1);
                return static_cast<int>(std::floor(std::clamp(v, 0.f, top))) >> shift;
            };
            ax = tile(x0 - 1.f, tx - 1);
            bx = tile(x1 + 1.f, tx - 1);
            ay = tile(y0 - 1.f, ty - 1);
            by = tile(y1 + 1.f, ty - 1);
        }
        const uint32_t bit = 1u << b;
        auto mark = [&](int i, int j) {
            int idx = j * tx + i;
            blobTiles[idx >> 1] |= bit << ((idx & 1) * 16);
        };
        if ((bx - ax + 1) * (by - ay + 1) <= FineTestTiles) {
            for (int j = ay; j <= by; ++j)
                for (int i = ax; i <= bx; ++i) mark(i, j);
            continue;
        }
        // A large blob: keep only the tiles whose slice of the view, between the two height
        // planes, comes within reach of the centre. That slice lies over the hull of where
        // the tile's corner rays cross both planes; its box is tested against the circle.
        if (!raysReady) prepareRays();
        for (int j = ay; j <= by + 1; ++j)
            for (int i = ax; i <= bx + 1; ++i) {
                int k = j * cx + i;
                rays.valid[k] = Meet(rays.origin[k], rays.dir[k], yLow, rays.low[k]) &&
                                Meet(rays.origin[k], rays.dir[k], yHigh, rays.high[k]);
            }
        const Vector2 centre(s.x, s.z);
        // A little slack over the reach for the rays' rounding.
        const float limit = reach * 1.001f + 1e-3f;
        for (int j = ay; j <= by; ++j)
            for (int i = ax; i <= bx; ++i) {
                const int ks[4] = {j * cx + i, j * cx + i + 1, (j + 1) * cx + i,
                                   (j + 1) * cx + i + 1};
                bool open = false;
                Vector2 mn(1e30f), mx(-1e30f);
                for (int k : ks) {
                    if (!rays.valid[k]) {
                        open = true;
                        break;
                    }
                    mn = glm::min(mn, glm::min(rays.low[k], rays.high[k]));
                    mx = glm::max(mx, glm::max(rays.low[k], rays.high[k]));
                }
                if (!open) {
                    Vector2 nearest = glm::clamp(centre, mn, mx);
                    Vector2 d = nearest - centre;
                    if (glm::dot(d, d) > limit * limit) continue;
                }
                mark(i, j);
            }
    }
}

}  // namespace Engine
