/*
 * Paints the HUD's textures in code, one generator per registered name. Each painter gives a
 * function from a pixel position to a colour, built on signed distances that are negative inside a
 * shape and positive outside. Cover turns a distance into opacity and Over lays a colour on what
 * is already there, so later layers hide earlier ones. Between distances, min joins shapes, max
 * keeps their overlap, and a minus sign swaps inside and outside. Positions are in pixels with y
 * pointing up. RegisterHudArt has to run before a texture asks for one of these names.
 */
#include "game/hud/HudArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "engine/math/Random.h"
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

using ColorPainter = std::function<Color(Vector2)>;

// Adapts a painter that returns its colour to PaintTexture, which wants it written through a
// reference. The painter is captured by reference, so it must not be called after this returns.
std::unique_ptr<Texture> Paint(int w, int h, const char* name, const ColorPainter& paint) {
    return PaintTexture(w, h, name, [&](Vector2 p, Color& c) { c = paint(p); });
}

std::unique_ptr<Texture> Panel(const TextureAsset& a) {
    int w = std::clamp(a.size, 8, 1024);
    // The height is a share of the width: size 256 with fill 0.25 gives 64. The clamp keeps a tiny
    // share from making a texture with no rows.
    int h = std::clamp(static_cast<int>(std::lround(w * a.fill)), 8, 1024);
    float r = std::min(w, h) * 0.32f;
    // Half sizes one pixel short of the texture leave room for the soft edge.
    Vector2 c(w * 0.5f, h * 0.5f), half(w * 0.5f - 1.f, h * 0.5f - 1.f);
    return Paint(w, h, "hudPanel", [&](Vector2 p) {
        float d = RoundedBox(p, c, half, r);
        Color out = Color::Clear();
        Over(out, a.color, Cover(d));
        // A rim about 4 pixels wide along the inside of the edge. At d = -2 the second distance is
        // -2, so it is covered; at d = -10 it is 6, so it is not. A fully transparent color2 means
        // no rim.
        if (a.color2.a > 0.f) Over(out, a.color2, Cover(d) * Cover(-(d + 4.f)));
        return out;
    });
}

// A cardboard box seen from the front; open with its flaps up, closed with tape across.
std::unique_ptr<Texture> Box(bool closed) {
    const int S = 128;
    const Color card(0.85f, 0.6f, 0.33f), dark(0.55f, 0.36f, 0.18f), tape(0.95f, 0.85f, 0.6f),
        ink(0.2f, 0.12f, 0.06f);
    return Paint(S, S, closed ? "hudBoxClosed" : "hudBoxOpen", [&](Vector2 p) {
        Color out = Color::Clear();
        float body = RoundedBox(p, {64, 46}, {40, 30}, 4);
        // Taking 3 from the distance grows the shape by 3 pixels; painted first, what sticks out
        // around the card is the outline.
        Over(out, ink, Cover(body - 3.f));
        Over(out, card, Cover(body));
        if (closed) {
            // The lid reaches from y 73 to 91 and the body up to 76, so they overlap and leave no
            // gap.
            float lid = RoundedBox(p, {64, 82}, {44, 9}, 3);
            Over(out, ink, Cover(lid - 3.f));
            Over(out, dark, Cover(lid));
            Over(out, tape, Cover(RoundedBox(p, {64, 60}, {7, 30}, 1)));
            // Two eyes peeking through the slit: someone is in there.
            Over(out, Color::White(), Cover(Circle(p, {50, 66}, 4.5f)));
            Over(out, Color::White(), Cover(Circle(p, {78, 66}, 4.5f)));
            Over(out, ink, Cover(Circle(p, {51, 66}, 2.f)));
            Over(out, ink, Cover(Circle(p, {79, 66}, 2.f)));
        } else {
            // The right flap mirrors the left about x = 64, so corner 8 becomes 120; move a corner
            // on both sides together.
            float left = Convex(p, {{24, 76}, {8, 104}, {30, 110}, {44, 76}});
            float right = Convex(p, {{84, 76}, {98, 110}, {120, 104}, {104, 76}});
            // The two flaps are joined before the outline is grown, so one layer serves both.
            Over(out, ink, Cover(std::min(left, right) - 3.f));
            Over(out, dark, Cover(std::min(left, right)));
            // The dark opening spans y 71 to 77 and is painted last, over the flaps' lower edge at
            // 76 and the top of the body.
            Over(out, Color(0.3f, 0.18f, 0.08f), Cover(RoundedBox(p, {64, 74}, {38, 3}, 1)));
        }
        return out;
    });
}

// The tip is at the top, at y 62, and HintUI turns the arrow on the assumption that it points up.
// The notch is a second triangle, negated and combined by max, which cuts it out: a pixel at (32,
// 20) lies in both triangles and so ends up outside.
std::unique_ptr<Texture> Arrow() {
    const int S = 64;
    return Paint(S, S, "hudArrow", [&](Vector2 p) {
        // A head with a notch cut from its base.
        float tip = std::max(Convex(p, {{32, 62}, {6, 14}, {58, 14}}),
                             -Convex(p, {{32, 32}, {12, 4}, {52, 4}}));
        Color out = Color::Clear();
        Over(out, Color(0, 0, 0, 0.6f), Cover(tip - 3.f));
        Over(out, Color::White(), Cover(tip));
        return out;
    });
}

std::unique_ptr<Texture> Disc() {
    const int S = 128;
    return Paint(S, S, "hudDisc", [&](Vector2 p) {
        Color out = Color::Clear();
        Over(out, Color::White(), Cover(Circle(p, {64, 64}, 62)));
        return out;
    });
}

std::unique_ptr<Texture> Ring(bool notches) {
    const int S = 256;
    return Paint(S, S, notches ? "hudStick" : "hudRing", [&](Vector2 p) {
        float d = Circle(p, {128, 128}, 124);
        Color out = Color::Clear();
        Over(out, Color(1, 1, 1, 0.22f), Cover(d));
        // The brighter band covers the outer 6 pixels. At radius 121, d is -3 and both factors
        // cover; at radius 100, d is -24 and just the faint fill shows.
        Over(out, Color(1, 1, 1, 0.8f), Cover(d) * Cover(-(d + 6.f)));
        // The stick's four notches show the directions.
        if (notches)
            for (Vector2 dir : {Vector2(0, 1), Vector2(1, 0), Vector2(0, -1), Vector2(-1, 0)}) {
                Vector2 c = Vector2(128) + dir * 100.f;
                // The direction turned a quarter, used for the width of the notch. For up, c is
                // (128, 228): the tip lands at (128, 238) and the base corners at (138, 224) and
                // (118, 224).
                Vector2 side(dir.y, -dir.x);
                Over(out, Color(1, 1, 1, 0.7f),
                     Cover(Convex(p, {c + dir * 10.f, c - dir * 4.f + side * 10.f,
                                      c - dir * 4.f - side * 10.f})));
            }
        return out;
    });
}

std::unique_ptr<Texture> Knob() {
    const int S = 128;
    return Paint(S, S, "hudKnob", [&](Vector2 p) {
        float d = Circle(p, {64, 64}, 60);
        // Brightness falls with the distance from a point up and left of the centre, which makes
        // the disc look round. At 44 pixels it is 1 - 44 / 110 = 0.6; from about 50 pixels on, the
        // floor of 0.55 holds.
        float shade = std::clamp(1.f - glm::length(p - Vector2(52, 78)) / 110.f, 0.55f, 1.f);
        Color out = Color::Clear();
        Over(out, Color(0, 0, 0, 0.35f), Cover(d - 3.f));
        Over(out, Color(shade, shade, shade, 1.f), Cover(d));
        return out;
    });
}

std::unique_ptr<Texture> Stopwatch() {
    const int S = 64;
    return Paint(S, S, "hudStopwatch", [&](Vector2 p) {
        float face = Circle(p, {32, 28}, 22);
        // Keeps the outer 5 pixels of the face, radius 17 to 22, and leaves the middle empty for
        // the hands.
        float rim = std::max(face, -(face + 5.f));
        float crown = RoundedBox(p, {32, 55}, {6, 3}, 1);
        float stem = RoundedBox(p, {32, 50}, {2.5f, 4}, 0);
        float hand = Segment(p, {32, 28}, {32, 42}, 2.5f);
        float hand2 = Segment(p, {32, 28}, {41, 28}, 2.5f);
        // One joined distance makes all the parts a single white shape, with no seams where they
        // overlap.
        float d = std::min({rim, crown, stem, hand, hand2});
        Color out = Color::Clear();
        Over(out, Color::White(), Cover(d));
        return out;
    });
}

std::unique_ptr<Texture> RunnerIcon() {
    const int S = 64;
    return Paint(S, S, "hudRunner", [&](Vector2 p) {
        float head = Circle(p, {32, 46}, 10);
        // The body ends at y 26 and the head begins at 36; the gap of 10 keeps them apart as two
        // shapes.
        float body = RoundedBox(p, {32, 14}, {18, 12}, 10);
        Color out = Color::Clear();
        Over(out, Color::White(), Cover(std::min(head, body)));
        return out;
    });
}

std::unique_ptr<Texture> Pause() {
    const int S = 64;
    return Paint(S, S, "hudPause", [&](Vector2 p) {
        // The bars span x 16 to 28 and 36 to 48, even about the centre at 32.
        float d =
            std::min(RoundedBox(p, {22, 32}, {6, 20}, 3), RoundedBox(p, {42, 32}, {6, 20}, 3));
        Color out = Color::Clear();
        Over(out, Color::White(), Cover(d));
        return out;
    });
}

// A watching eye: the monster hint's mark.
std::unique_ptr<Texture> Eye() {
    const int S = 64;
    return Paint(S, S, "hudEye", [&](Vector2 p) {
        // The lens shape: where two large circles overlap.
        float lens = std::max(Circle(p, {32, 6}, 34), Circle(p, {32, 58}, 34));
        Color out = Color::Clear();
        Over(out, Color::White(), Cover(lens));
        // The circles overlap from y 24 to 40, so the lens is 16 high while the pupil is 18 across
        // and slightly overruns its top and bottom.
        Over(out, Color(0.1f, 0.05f, 0.05f), Cover(Circle(p, {32, 32}, 9)));
        Over(out, Color::White(), Cover(Circle(p, {29, 35}, 2.5f)));
        return out;
    });
}

// Dark red blotches hugging the edges of the screen, clear in the middle.
std::unique_ptr<Texture> Blood(const TextureAsset& a) {
    const int S = 256;
    // The seed depends on cells alone, so the same value repeats the same pattern and another
    // value gives a different one. Adding or reordering draws below changes every blot that
    // follows.
    Engine::Random rng(static_cast<uint64_t>(1000 + a.cells));
    struct Blot {
        Vector2 at;
        float r;
    };
    std::vector<Blot> blots;
    for (int i = 0; i < 44; ++i) {
        // Spread along the border, a few reaching further in.
        float t = rng.Range(0.f, 4.f);
        // The whole part of t picks the side and the rest is the way along it: 2.25 gives side 2
        // and u = 64, a point on the top edge at x = 256 - 64 = 192. A t of exactly 4 would fall
        // to the last case, at the top left corner.
        int side = static_cast<int>(t);
        float u = (t - side) * S;
        // A negative inset puts the centre outside the texture, so just part of that blot shows.
        float inset = rng.Range(-12.f, 16.f);
        Vector2 at = side == 0   ? Vector2(u, inset)
                     : side == 1 ? Vector2(S - inset, u)
                     : side == 2 ? Vector2(S - u, S - inset)
                                 : Vector2(inset, S - u);
        blots.push_back({at, rng.Range(5.f, 20.f)});
        // Droplets thrown beside it, reaching into the screen.
        for (int k = 0; k < 3; ++k)
            blots.push_back({at + Vector2(rng.Range(-34.f, 34.f), rng.Range(-34.f, 34.f)),
                             rng.Range(1.2f, 4.5f)});
    }
    // The blots are fixed before painting starts, because the painter runs for each pixel and must
    // see the same list. With 44 * 4 = 176 blots, the cost per pixel grows with that count.
    return Paint(S, S, "hudBlood", [&](Vector2 p) {
        float d = 1e9f;
        for (const Blot& b : blots) d = std::min(d, Circle(p, b.at, b.r));
        Vector2 c = p / float(S) - Vector2(0.5f);
        // Measured from the centre in fractions of the texture: clear up to 0.34, then (0.5 -
        // 0.34) * 2 = 0.32 at the middle of an edge; corners, at about 0.71, are held at 0.5.
        float vignette = std::clamp((glm::length(c) - 0.34f) * 2.f, 0.f, 0.5f);
        Color out(0.45f, 0.f, 0.02f, vignette);
        Over(out, Color(0.62f, 0.02f, 0.04f, 0.92f), Cover(d));
        return out;
    });
}

}  // namespace

// The names are plain text keys, so renaming one means changing whatever asks for it. Panel and
// Blood are registered directly because they read the asset's settings; the lambdas drop the
// asset, and for Box and Ring they also choose the variant.
void RegisterHudArt() {
    TextureAsset::RegisterGenerator("Hud.Panel", Panel);
    TextureAsset::RegisterGenerator("Hud.BoxOpen", [](const TextureAsset&) { return Box(false); });
    TextureAsset::RegisterGenerator("Hud.BoxClosed", [](const TextureAsset&) { return Box(true); });
    TextureAsset::RegisterGenerator("Hud.Arrow", [](const TextureAsset&) { return Arrow(); });
    TextureAsset::RegisterGenerator("Hud.Disc", [](const TextureAsset&) { return Disc(); });
    TextureAsset::RegisterGenerator("Hud.Ring", [](const TextureAsset&) { return Ring(false); });
    TextureAsset::RegisterGenerator("Hud.Stick", [](const TextureAsset&) { return Ring(true); });
    TextureAsset::RegisterGenerator("Hud.Knob", [](const TextureAsset&) { return Knob(); });
    TextureAsset::RegisterGenerator("Hud.Stopwatch",
                                    [](const TextureAsset&) { return Stopwatch(); });
    TextureAsset::RegisterGenerator("Hud.Runner", [](const TextureAsset&) { return RunnerIcon(); });
    TextureAsset::RegisterGenerator("Hud.Pause", [](const TextureAsset&) { return Pause(); });
    TextureAsset::RegisterGenerator("Hud.Eye", [](const TextureAsset&) { return Eye(); });
    TextureAsset::RegisterGenerator("Hud.Blood", Blood);
}

}  // namespace Cragwatch::UI
