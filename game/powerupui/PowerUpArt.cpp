/*
 * Paints the power-up pictures from signed distances and registers each one as a texture generator
 * under a string key. RegisterPowerUpArt is the way in: a generator calls a picture function,
 * which hands PaintTexture a size, a name and a painter for one pixel. The painter gets the
 * position p, with y growing upwards, and blends into c, so later shapes cover earlier ones.
 * Distances are negative inside a shape, which makes std::min a union and std::max an
 * intersection.
 */
#include "game/powerupui/PowerUpArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>

#include "engine/render/Paint2D.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Texture.h"

namespace Cragwatch::UI {

namespace {

using Engine::Color;
using Engine::Texture;
using Engine::TextureAsset;
using Engine::Vector2;
using namespace Engine::Paint2D;

// A shape with a dark outline of `rim` pixels.
void Inked(Color& dst, float d, Color fill, float rim = 4.f) {
    // The outline is the same shape grown outwards by `rim` and painted first, so the fill leaves
    // just the outer band visible. A circle of radius 48 with the default rim reaches 52 pixels
    // from its centre.
    Over(dst, Color(0.12f, 0.1f, 0.16f), Cover(d - rim));
    Over(dst, fill, Cover(d));
}

// Side of the square icons. The painters below use plain pixel coordinates laid out for 128, so
// another value would crop or pad the pictures, not scale them.
constexpr int S = 128;

std::unique_ptr<Texture> Icon(const char* name, const Painter& paint) {
    return PaintTexture(S, S, name, paint);
}

const Color kCard(0.88f, 0.62f, 0.34f), kCardDark(0.62f, 0.4f, 0.2f), kGold(1.f, 0.8f, 0.2f),
    kGoldDark(0.85f, 0.55f, 0.1f),
    kRed(0.93f, 0.26f, 0.33f), kWhite = Color::White(), kInk(0.12f, 0.1f, 0.16f),
                               kGreen(0.3f, 0.85f, 0.45f), kBlue(0.3f, 0.65f, 1.f);

void Crate(Vector2 p, Color& c, Vector2 centre, float half) {
    float d = RoundedBox(p, centre, Vector2(half), 3.f);
    Inked(c, d, kCard, 3.f);
    Over(c, kCardDark, Cover(RoundedBox(p, centre, Vector2(half * 0.2f, half), 1.f)));
}

std::unique_ptr<Texture> Capacity() {
    return Icon("powerUpCapacity", [](Vector2 p, Color& c) {
        Crate(p, c, {40, 36}, 22);
        Crate(p, c, {88, 36}, 22);
        Crate(p, c, {64, 84}, 22);
    });
}

std::unique_ptr<Texture> Coins() {
    return Icon("powerUpCoins", [](Vector2 p, Color& c) {
        Inked(c, Circle(p, {64, 64}, 48), kGoldDark);
        Over(c, kGold, Cover(Circle(p, {64, 68}, 42)));
        // "x2" in strokes.
        Over(c, kGoldDark,
             Cover(std::min(Segment(p, {34, 50}, {54, 82}, 6), Segment(p, {34, 82}, {54, 50}, 6))));
        float two =
            std::min({Segment(p, {66, 78}, {78, 86}, 6), Segment(p, {78, 86}, {92, 78}, 6),
                      Segment(p, {92, 78}, {68, 50}, 6), Segment(p, {68, 50}, {94, 50}, 6)});
        Over(c, kGoldDark, Cover(two));
    });
}

std::unique_ptr<Texture> Steal() {
    return Icon("powerUpSteal", [](Vector2 p, Color& c) {
        Crate(p, c, {48, 48}, 28);
        // An arrow pulling the box to the right and up.
        float shaft = Segment(p, {70, 70}, {100, 100}, 7);
        // Corners run counter-clockwise with y up, as in every Convex call here; keep new polygons
        // in the same order.
        float head = Convex(p, {{88, 112}, {112, 88}, {118, 118}});
        Inked(c, std::min(shaft, head), kRed, 3.f);
    });
}

std::unique_ptr<Texture> Eye() {
    return Icon("powerUpEye", [](Vector2 p, Color& c) {
        // An almond: two circles intersected.
        float almond = std::max(Circle(p, {64, 20}, 64), Circle(p, {64, 108}, 64));
        // With radius 64 and centres 88 apart, the overlap is 40 pixels high (y 44 to 84) and
        // about 93 wide.
        Inked(c, almond, kWhite);
        Over(c, kBlue, Cover(Circle(p, {64, 64}, 22)));
        Over(c, kInk, Cover(Circle(p, {64, 64}, 10)));
        Over(c, kWhite, Cover(Circle(p, {70, 71}, 4)));
    });
}

float HeartShape(Vector2 p) {
    float lobes = std::min(Circle(p, {44, 78}, 26), Circle(p, {84, 78}, 26));
    float tip = Convex(p, {{64, 16}, {108, 66}, {64, 86}, {20, 66}});
    return std::min(lobes, tip);
}

std::unique_ptr<Texture> Heart() {
    return Icon("powerUpHeart", [](Vector2 p, Color& c) {
        Inked(c, HeartShape(p), kRed);
        Over(c, Color(1.f, 0.7f, 0.75f), Cover(Circle(p, {40, 84}, 8)));
    });
}

std::unique_ptr<Texture> Clock() {
    return Icon("powerUpClock", [](Vector2 p, Color& c) {
        Inked(c, RoundedBox(p, {58, 110}, {10, 6}, 2), kBlue, 3.f);
        Inked(c, Circle(p, {58, 58}, 42), kWhite);
        Over(c, kInk, Cover(Segment(p, {58, 58}, {58, 86}, 4)));
        Over(c, kInk, Cover(Segment(p, {58, 58}, {78, 50}, 4)));
        float plus =
            std::min(Segment(p, {104, 14}, {104, 46}, 6), Segment(p, {88, 30}, {120, 30}, 6));
        Inked(c, plus, kGreen, 3.f);
    });
}

std::unique_ptr<Texture> Speed() {
    return Icon("powerUpSpeed", [](Vector2 p, Color& c) {
        // A bolt is not convex, so two pieces overlap between y 64 and 70. Joined as distances,
        // they get one outline with no line across the middle.
        float bolt = std::min(Convex(p, {{40, 64}, {78, 64}, {84, 120}, {46, 120}}),
                              Convex(p, {{44, 70}, {40, 8}, {96, 70}}));
        Inked(c, bolt, kGold);
    });
}

std::unique_ptr<Texture> Radar(bool monster) {
    return Icon(
        monster ? "powerUpRadarMonster" : "powerUpRadarBox", [monster](Vector2 p, Color& c) {
            Inked(c, Circle(p, {64, 64}, 54), Color(0.1f, 0.3f, 0.2f));
            // The absolute distance to a circle measures from its line, so taking off 1.5 leaves a
            // ring 3 pixels wide: 16.5 to 19.5 for the first.
            for (float r : {18.f, 36.f})
                Over(c, kGreen, Cover(std::abs(Circle(p, {64, 64}, r)) - 1.5f));
            // The sweep: a wedge from the centre.
            float wedge =
                std::max(Circle(p, {64, 64}, 52), Convex(p, {{64, 64}, {116, 70}, {104, 112}}));
            Over(c, Color(0.3f, 0.85f, 0.45f, 0.45f), Cover(wedge));
            // The blip lies inside the sweep and is painted after it, so the translucent green
            // doesn't tint it.
            if (monster)
                Inked(c, Circle(p, {84, 86}, 11), kRed, 2.f);
            else
                Inked(c, RoundedBox(p, {84, 86}, {10, 10}, 2), kCard, 2.f);
        });
}

std::unique_ptr<Texture> Skull() {
    return Icon("powerUpSkull", [](Vector2 p, Color& c) {
        float head = std::min(Circle(p, {64, 72}, 40), RoundedBox(p, {64, 34}, {22, 16}, 4));
        Inked(c, head, kWhite);
        Over(c, kInk, Cover(Circle(p, {48, 70}, 11)));
        Over(c, kInk, Cover(Circle(p, {80, 70}, 11)));
        Over(c, kInk, Cover(Convex(p, {{64, 56}, {58, 44}, {70, 44}})));
        for (float x : {54.f, 64.f, 74.f}) Over(c, kInk, Cover(Segment(p, {x, 20}, {x, 32}, 2)));
    });
}

std::unique_ptr<Texture> Play() {
    return Icon("powerUpPlay", [](Vector2 p, Color& c) {
        Inked(c, RoundedBox(p, {64, 64}, {52, 40}, 12), kWhite);
        Over(c, kRed, Cover(Convex(p, {{50, 40}, {88, 64}, {50, 88}})));
    });
}

std::unique_ptr<Texture> Check() {
    return Icon("powerUpCheck", [](Vector2 p, Color& c) {
        Inked(c, Circle(p, {64, 64}, 52), kGreen);
        float tick = std::min(Segment(p, {36, 66}, {56, 44}, 9), Segment(p, {56, 44}, {94, 86}, 9));
        Over(c, kWhite, Cover(tick));
    });
}

std::unique_ptr<Texture> Dots() {
    return Icon("powerUpDots", [](Vector2 p, Color& c) {
        for (int i = 0; i < 3; ++i) {
            // Centres fall at x 28, 64 and 100, with alpha 0.45, 0.7 and 0.95. Inked would not do
            // here: its dark shape would show through the translucent fill.
            float x = 28.f + 36.f * static_cast<float>(i);
            Over(c, Color(1.f, 1.f, 1.f, 0.45f + 0.25f * static_cast<float>(i)),
                 Cover(Circle(p, {x, 64}, 13)));
        }
    });
}

std::unique_ptr<Texture> Medal() {
    return Icon("powerUpMedal", [](Vector2 p, Color& c) {
        // The straps overlap near their lower ends, where the disc painted afterwards hides the
        // join. Greys and white alone leave the hue to the tint.
        float ribbon = std::min(Convex(p, {{54, 70}, {70, 70}, {52, 128}, {36, 128}}),
                                Convex(p, {{58, 70}, {74, 70}, {92, 128}, {76, 128}}));
        Over(c, Color(0.8f, 0.8f, 0.85f), Cover(ribbon));
        Over(c, Color(0.35f, 0.35f, 0.4f), Cover(Circle(p, {64, 54}, 44)));
        Over(c, kWhite, Cover(Circle(p, {64, 54}, 40)));
        Over(c, Color(0.85f, 0.85f, 0.85f), Cover(std::abs(Circle(p, {64, 54}, 30)) - 2.f));
    });
}

std::unique_ptr<Texture> Panel(const TextureAsset& a) {
    // Both sides are held to 8..1024, and the height comes from the clamped width: size 256 with
    // fill 0.5 gives 256 x 128 and a corner radius of 25.6.
    int w = std::clamp(a.size, 8, 1024);
    int h = std::clamp(static_cast<int>(std::lround(static_cast<float>(w) * a.fill)), 8, 1024);
    float r = static_cast<float>(std::min(w, h)) * 0.2f;
    Vector2 centre(static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f);
    Vector2 half = centre - Vector2(1.f);
    // The painter borrows the locals and the asset by reference, so it must not be kept beyond
    // this call.
    return PaintTexture(w, h, "powerUpPanel", [&](Vector2 p, Color& c) {
        float d = RoundedBox(p, centre, half, r);
        Over(c, a.color, Cover(d));
        // The product keeps a band from the edge to 4 pixels inside: one factor cuts the outside,
        // the other the interior. A `color2` with alpha 0 means no rim.
        if (a.color2.a > 0.f) Over(c, a.color2, Cover(d) * Cover(-(d + 4.f)));
        // Lighter towards the top, the usual glossy game panel.
        float t = std::clamp((p.y - centre.y * 0.6f) / (centre.y * 1.4f), 0.f, 1.f);
        // t stays 0 up to 30% of the height and reaches 1 at the top. For a height of 128 it
        // starts at 38.4, and at 83.2 it is 0.5, giving white an alpha of 0.06. Cover(d + 4.f)
        // keeps the shine off the rim.
        Over(c, Color(1.f, 1.f, 1.f, 0.12f * t), Cover(d + 4.f));
    });
}

}  // namespace

void RegisterPowerUpArt() {
    using G = TextureAsset::Generator;
    // Adapts a function without parameters to the generator signature. The asset is ignored, so
    // its size and colours have no effect on these icons. `make` is captured by value because the
    // returned lambda outlives this call.
    auto fixed = [](std::unique_ptr<Texture> (*make)()) -> G {
        return [make](const TextureAsset&) { return make(); };
    };
    TextureAsset::RegisterGenerator("PowerUp.Capacity", fixed(Capacity));
    TextureAsset::RegisterGenerator("PowerUp.Coins", fixed(Coins));
    TextureAsset::RegisterGenerator("PowerUp.Steal", fixed(Steal));
    TextureAsset::RegisterGenerator("PowerUp.Eye", fixed(Eye));
    TextureAsset::RegisterGenerator("PowerUp.Heart", fixed(Heart));
    TextureAsset::RegisterGenerator("PowerUp.Clock", fixed(Clock));
    TextureAsset::RegisterGenerator("PowerUp.Speed", fixed(Speed));
    TextureAsset::RegisterGenerator("PowerUp.RadarBox",
                                    [](const TextureAsset&) { return Radar(false); });
    TextureAsset::RegisterGenerator("PowerUp.RadarMonster",
                                    [](const TextureAsset&) { return Radar(true); });
    TextureAsset::RegisterGenerator("PowerUp.Skull", fixed(Skull));
    TextureAsset::RegisterGenerator("PowerUp.Play", fixed(Play));
    TextureAsset::RegisterGenerator("PowerUp.Check", fixed(Check));
    TextureAsset::RegisterGenerator("PowerUp.Dots", fixed(Dots));
    TextureAsset::RegisterGenerator("PowerUp.Medal", fixed(Medal));
    TextureAsset::RegisterGenerator("PowerUp.Panel", Panel);
}

}  // namespace Cragwatch::UI
