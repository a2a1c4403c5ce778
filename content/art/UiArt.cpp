/*
 * Paints the coin image and registers it as the "Coin" texture generator. Each pixel is mapped to
 * coordinates where the coin has a radius of about 1, then rim, face, light and star are blended
 * in that order through soft-edged masks.
 */
#include "content/art/UiArt.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderAssets.h"

namespace Cragwatch::Art {

namespace {

// Coverage of a shape's edge: 0.5 where `v` equals `edge`, 1 from half a `width` inside, 0 from
// half a `width` outside.
float Smooth(float edge, float width, float v) {
    return std::clamp((edge - v) / width + 0.5f, 0.f, 1.f);
}

// Distance-like value of a five-pointed star: below 1 inside.
float Star(float x, float y) {
    const float kPi = 3.14159265f;
    const float a = std::atan2(x, y);  // 0 points up
    const float r = std::hypot(x, y);
    const float sector = 2.f * kPi / 5.f;
    // Folds the angle into one of five sectors: t is 0 mid-sector and 1 at its borders. The 10.5
    // sectors added keep fmod's argument positive, as atan2 goes down to -2.5 sectors.
    const float t =
        std::fabs(std::fmod(a + sector * 10.5f, sector) - sector * 0.5f) / (sector * 0.5f);
    const float edge = 0.45f + 0.55f * t;  // inner radius 0.45 between the points
    return r / edge;
}

}  // namespace

std::unique_ptr<Engine::Texture> CoinTexture(int size) {
    // The lower bound also keeps `px`, one pixel in unit coordinates, finite.
    size = std::clamp(size, 8, 512);
    auto t = std::make_unique<Engine::Texture>(size, size, Engine::TextureFormat::RGBA8, "coin");
    const float half = size * 0.5f, px = 1.f / half;
    const Engine::Color rim(0.72f, 0.45f, 0.05f, 1.f), face(1.f, 0.78f, 0.12f, 1.f),
        light(1.f, 0.93f, 0.55f, 1.f), star(1.f, 0.88f, 0.35f, 1.f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Unit coordinates, y up (texture rows run bottom to top).
            const float u = (x + 0.5f - half) * px, v = (y + 0.5f - half) * px;
            const float r = std::hypot(u, v);
            const float cover = Smooth(0.98f, px * 1.5f, r);
            if (cover <= 0.f) {
                t->SetPixel(x, y, Engine::Color(0.f, 0.f, 0.f, 0.f));
                continue;
            }
            const float inFace = Smooth(0.78f, px * 1.5f, r);
            Engine::Color c = Engine::LerpColor(rim, face, inFace);
            // A soft light towards the top left of the face.
            const float shine = std::clamp(0.6f - std::hypot(u + 0.25f, v - 0.3f), 0.f, 0.6f);
            c = Engine::LerpColor(c, light, shine * inFace);
            // Dividing by 0.5 draws the star at half the coin's radius. That doubles its
            // coordinates, so the edge width is px * 3 to match the 1.5 pixels used elsewhere.
            const float inStar = Smooth(1.f, px * 3.f, Star(u / 0.5f, v / 0.5f + 0.04f)) * inFace;
            c = Engine::LerpColor(c, star, inStar);
            // Set last, because the blends above mix opaque colours and carry no coverage.
            c.a = cover;
            t->SetPixel(x, y, c);
        }
    t->Apply();
    return t;
}

void RegisterUiArt() {
    Engine::TextureAsset::RegisterGenerator(
        "Coin", [](const Engine::TextureAsset& a) { return CoinTexture(a.size); });
}

}  // namespace Cragwatch::Art
