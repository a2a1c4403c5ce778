/*
 * Synthesises the game's sound effects and music as mono sample buffers. A clip starts as silence
 * of a fixed length, Noise and Tone add their layers into it, and Done scales the mix to a peak
 * and wraps it as an AudioClip. Because layers add and the mix is rescaled at the end, a layer's
 * gain matters only relative to the others in its clip. Clips that use noise seed their own
 * generator with a constant, so a repeated call draws the same samples.
 */
#include "content/art/Sounds.h"

#include <cmath>
#include <string>

#include "engine/math/Random.h"

namespace Cragwatch::Art {

using Engine::AudioClip;
using Engine::AudioClipPtr;

namespace {

constexpr int Rate = 44100;
constexpr float TwoPi = 6.28318530718f;

// Silence of the given length; a fraction of a sample is dropped, and 0.25 s gives 11025 samples.
std::vector<float> Buffer(float seconds) {
    return std::vector<float>(static_cast<size_t>(seconds * Rate), 0.f);
}

// Rises linearly to 1 over `attack` seconds, then falls exponentially: `decay` seconds after the
// peak the level is about 0.37. An attack of 0 skips the first branch at t = 0, so nothing is
// divided by zero.
float Env(float t, float attack, float decay) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// One-pole low-pass over white noise: `cut` in (0, 1], smaller is duller.
void Noise(std::vector<float>& b, Engine::Random& r, float gain, float cut, float attack,
           float decay, float start = 0.f) {
    float lp = 0.f;
    for (size_t i = static_cast<size_t>(start * Rate); i < b.size(); ++i) {
        float t = static_cast<float>(i) / Rate - start;
        // Moves a fraction `cut` of the way to a fresh random value: 1 passes the raw noise, while
        // 0.12 keeps 88% of the previous output and so loses the highs. Each sample draws once, so
        // a second Noise call on the same generator continues its sequence, and swapping two calls
        // changes both layers.
        lp += cut * (r.Range(-1.f, 1.f) - lp);
        b[i] += lp * gain * Env(t, attack, decay);
    }
}

// A tone gliding from f0 to f1 with vibrato; `shape` 0 sine, 1 bright (saw-like).
void Tone(std::vector<float>& b, float f0, float f1, float gain, float attack, float decay,
          float start, float length, float shape = 0.f, float vibrato = 0.f) {
    float phase = 0.f;
    size_t s = static_cast<size_t>(start * Rate);
    // A tone that would run past the buffer is cut at its end.
    size_t e = std::min(b.size(), static_cast<size_t>((start + length) * Rate));
    for (size_t i = s; i < e; ++i) {
        float t = static_cast<float>(i - s) / Rate;
        float u = length > 0.f ? t / length : 0.f;
        float f = f0 + (f1 - f0) * u;
        // The vibrato runs at 6 Hz and is a fraction of the pitch: 0.02 swings it 2% either way.
        f *= 1.f + vibrato * std::sin(TwoPi * 6.f * t);
        // Phase is accumulated in cycles rather than computed as f * t, so the wave stays
        // continuous while f changes. Wrapping it to [0, 1) keeps float precision and gives the
        // saw its range of -1 to 1.
        phase += f / Rate;
        phase -= std::floor(phase);
        float sine = std::sin(TwoPi * phase);
        float saw = 2.f * phase - 1.f;
        b[i] += (sine * (1.f - shape) + saw * shape * 0.6f) * gain * Env(t, attack, decay);
    }
}

void Normalize(std::vector<float>& b, float peak) {
    float m = 0.f;
    for (float v : b) m = std::max(m, std::fabs(v));
    // A silent buffer stays as it is, since its peak of 0 can't be a divisor.
    if (m > 0.f)
        for (float& v : b) v *= peak / m;
}

// The peak sets how loud clips are next to each other: footsteps end at 0.5, hits at 0.9.
AudioClipPtr Done(std::string name, std::vector<float> b, float peak = 0.8f) {
    Normalize(b, peak);
    return AudioClip::Make(std::move(name), Rate, 1, std::move(b));
}

// In C++, % keeps the sign of `v`, so the second step is needed: -1 with n = 4 gives -1, then 3.
int Wrap(int v, int n) {
    return ((v % n) + n) % n;
}

}  // namespace

AudioClipPtr Footstep(Ground ground, int variant) {
    const int v = Wrap(variant, 4);
    // Grounds are 10 seeds apart and variants stay below 4, so no two footsteps share a seed.
    Engine::Random r(1000u + static_cast<unsigned>(ground) * 10u + static_cast<unsigned>(v));
    auto b = Buffer(0.18f);
    const float detune = 1.f + 0.06f * static_cast<float>(v);
    switch (ground) {
        case Ground::Grass:  // a soft rustle
            Noise(b, r, 0.7f, 0.5f, 0.01f, 0.05f);
            Noise(b, r, 0.3f, 0.9f, 0.02f, 0.03f, 0.02f);
            break;
        case Ground::Metal:  // a clank that rings
            Noise(b, r, 0.4f, 0.8f, 0.001f, 0.01f);
            Tone(b, 820.f * detune, 800.f * detune, 0.5f, 0.001f, 0.06f, 0.f, 0.18f);
            Tone(b, 1370.f * detune, 1350.f * detune, 0.3f, 0.001f, 0.04f, 0.f, 0.18f);
            break;
        case Ground::Dirt:  // a dull thud
            Noise(b, r, 0.8f, 0.12f, 0.005f, 0.04f);
            // Only the starting pitch is detuned; all takes fall to the same 60 Hz.
            Tone(b, 90.f * detune, 60.f, 0.5f, 0.002f, 0.03f, 0.f, 0.1f);
            break;
        case Ground::Cement:  // a short hard tap
            Noise(b, r, 0.9f, 0.7f, 0.001f, 0.015f);
            Tone(b, 180.f * detune, 140.f, 0.3f, 0.001f, 0.02f, 0.f, 0.06f);
            break;
    }
    // Indexed by the enum's value, so the order must match Ground.
    static const char* kNames[] = {"grass", "metal", "dirt", "cement"};
    return Done(
        std::string("footstep_") + kNames[static_cast<int>(ground)] + "_" + std::to_string(v),
        std::move(b), 0.5f);
}

std::vector<AudioClipPtr> FootstepSet(Ground ground) {
    std::vector<AudioClipPtr> set;
    set.reserve(4);
    for (int i = 0; i < 4; ++i) set.push_back(Footstep(ground, i));
    return set;
}

AudioClipPtr Pickup() {
    auto b = Buffer(0.25f);
    Tone(b, 660.f, 660.f, 0.6f, 0.005f, 0.06f, 0.f, 0.1f);
    // The second note is a fifth higher (990 / 660 = 1.5) and enters 0.02 s before the first one
    // ends.
    Tone(b, 990.f, 990.f, 0.6f, 0.005f, 0.1f, 0.08f, 0.17f);
    return Done("pickup", std::move(b));
}

AudioClipPtr Hit(int variant) {
    const int v = Wrap(variant, 3);
    Engine::Random r(2000u + static_cast<unsigned>(v));
    auto b = Buffer(0.3f);
    // Higher variants start lower (120, 105, 90 Hz) but have brighter noise.
    Tone(b, 120.f - 15.f * v, 45.f, 0.9f, 0.002f, 0.08f, 0.f, 0.3f);
    Noise(b, r, 0.6f, 0.3f + 0.1f * v, 0.001f, 0.05f);
    return Done("hit_" + std::to_string(v), std::move(b), 0.9f);
}

AudioClipPtr Laugh(int variant) {
    const int v = Wrap(variant, 3);
    auto b = Buffer(0.9f);
    const float base = 260.f + 40.f * v;
    // "ha-ha-ha": short bright syllables falling in pitch.
    for (int k = 0; k < 4; ++k) {
        float f = base * (1.f - 0.06f * k);
        // Syllables start 0.2 s apart and last 0.16 s, which leaves short gaps between them.
        Tone(b, f * 1.05f, f, 0.6f, 0.015f, 0.06f, 0.2f * k, 0.16f, 0.6f, 0.02f);
    }
    return Done("laugh_" + std::to_string(v), std::move(b), 0.6f);
}

AudioClipPtr DeathCry(int variant) {
    const int v = Wrap(variant, 3);
    auto b = Buffer(0.8f);
    Tone(b, 600.f + 60.f * v, 180.f, 0.8f, 0.02f, 0.35f, 0.f, 0.8f, 0.7f, 0.04f);
    return Done("death_" + std::to_string(v), std::move(b), 0.7f);
}

AudioClipPtr Click() {
    Engine::Random r(3000u);
    auto b = Buffer(0.05f);
    Noise(b, r, 0.5f, 0.9f, 0.0005f, 0.004f);
    Tone(b, 1800.f, 1500.f, 0.5f, 0.0005f, 0.01f, 0.f, 0.05f);
    return Done("click", std::move(b), 0.5f);
}

AudioClipPtr ClockTick() {
    Engine::Random r(3100u);
    auto b = Buffer(0.08f);
    Tone(b, 2500.f, 2500.f, 0.5f, 0.0005f, 0.008f, 0.f, 0.08f);
    Noise(b, r, 0.3f, 0.9f, 0.0005f, 0.003f);
    return Done("clock_tick", std::move(b), 0.5f);
}

AudioClipPtr MusicLoop(int theme) {
    // Negative themes become 0, which also keeps the kBars index in range.
    const int t = std::max(theme, 0);
    const float bpm = 100.f + 10.f * static_cast<float>(t % 3);
    const float beat = 60.f / bpm;
    const int beats = 16;
    auto b = Buffer(beat * beats);
    // Minor-ish progressions: root offsets (semitones) per bar, arpeggiated in eighths.
    static const int kBars[3][4] = {{0, 5, 3, 7}, {0, 3, 8, 7}, {0, 7, 5, 3}};
    // Key repeats every 5 themes, tempo and progression every 3, so the combination recurs after
    // 15.
    const float root = 110.f * std::pow(2.f, static_cast<float>(t % 5) / 12.f);
    const int* bars = kBars[t % 3];
    const int chord[3] = {0, 3, 7};
    for (int bar = 0; bar < 4; ++bar) {
        // Twelve semitones double the frequency: offset 5 over 110 Hz gives about 146.8 Hz.
        float f0 = root * std::pow(2.f, static_cast<float>(bars[bar]) / 12.f);
        // Bass on every beat.
        for (int k = 0; k < 4; ++k)
            Tone(b, f0 * 0.5f, f0 * 0.5f, 0.5f, 0.01f, beat * 0.5f, (bar * 4 + k) * beat,
                 beat * 0.95f);
        // The arpeggio restarts with each bar. Its last note ends at beat 15.98 of 16, so no note
        // is cut at the loop point.
        for (int e = 0; e < 8; ++e) {
            float f = f0 * 2.f * std::pow(2.f, static_cast<float>(chord[e % 3]) / 12.f);
            Tone(b, f, f, 0.25f, 0.005f, beat * 0.3f, (bar * 4) * beat + e * beat * 0.5f,
                 beat * 0.48f, 0.3f);
        }
    }
    return Done("music_" + std::to_string(t), std::move(b), 0.5f);
}

}  // namespace Cragwatch::Art
