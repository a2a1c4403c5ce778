/*
 * Tests AudioMixer by playing clips of constant value and reading the samples it mixes, with no
 * device involved. Since a clip's value is the same throughout, an output sample shows directly
 * which voices are sounding and at what volume. Successive Mix calls continue the same voices, so
 * many checks depend on how many frames earlier calls consumed. The last test runs Advance beside
 * Mix to show that both end voices at the same step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioMixer.h"

using namespace Engine;

namespace {
// frames counts per channel, so a stereo clip holds twice as many samples.
AudioClipPtr Constant(float v, size_t frames, int rate = 44100, int channels = 1) {
    return AudioClip::Make("c", rate, channels, std::vector<float>(frames * channels, v));
}
std::vector<float> Mix(AudioMixer& m, int frames) {
    // Filled with 9 so that a mixer which adds to the buffer, or leaves part of it unwritten,
    // gives a wrong sample.
    std::vector<float> out(static_cast<size_t>(frames) * 2, 9.f);
    m.Mix(out.data(), frames);
    return out;
}
// The left sample of an interleaved stereo frame.
float Left(const std::vector<float>& out, size_t frame) {
    return out[2 * frame];
}
}  // namespace

TEST(Mixer, VoicesSumWithTheirVolumeAndEndWithTheirClip) {
    AudioMixer m(44100, 8);
    uint32_t a = m.Play(Constant(0.5f, 100), 0.5f);
    m.Play(Constant(0.2f, 50), 1.f);
    auto out = Mix(m, 40);
    // 0.5 * 0.5 from the first voice plus 0.2 * 1 from the second.
    EXPECT_NEAR(out[0], 0.45f, 1e-6f);
    EXPECT_NEAR(out[1], 0.45f, 1e-6f);
    out = Mix(m, 40);  // the short clip ends at frame 50
    // This block holds frames 40 to 79, so index 5 is frame 45, with both voices, and index 15 is
    // frame 55, with the long one alone at 0.25.
    EXPECT_NEAR(Left(out, 5), 0.45f, 1e-6f);
    EXPECT_NEAR(Left(out, 15), 0.25f, 1e-6f);
    EXPECT_EQ(m.ActiveVoices(), 1);
    EXPECT_TRUE(m.IsPlaying(a));
    out = Mix(m, 40);
    EXPECT_FALSE(m.IsPlaying(a));
    // Frame 119, past the end of the 100-frame clip: silence, not the old contents of the buffer.
    EXPECT_EQ(Left(out, 39), 0.f);
}

TEST(Mixer, PitchAndSampleRateChangeHowLongAClipLasts) {
    struct Case {
        int clipRate;
        float pitch;
        int framesUntilDone;  // output frames at 44.1 kHz for a 100-frame clip
    };
    // A clip lasts 100 / (clipRate / 44100 * pitch) output frames: at 22050 Hz each output frame
    // moves half a clip frame, so it takes 200.
    const Case cases[] = {
        {44100, 1.f, 100}, {44100, 2.f, 50}, {22050, 1.f, 200}, {44100, 0.5f, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.framesUntilDone);
        AudioMixer m(44100, 4);
        uint32_t v = m.Play(Constant(0.5f, 100, c.clipRate), 1.f, c.pitch);
        Mix(m, c.framesUntilDone - 1);
        EXPECT_TRUE(m.IsPlaying(v));
        // Two frames go one past the computed end, so the check does not hang on the exact frame
        // in which a voice is dropped.
        Mix(m, 2);
        EXPECT_FALSE(m.IsPlaying(v));
    }
}

TEST(Mixer, StereoClipsKeepTheirChannelsAndLoopsWrap) {
    AudioMixer m(44100, 4);
    m.Play(AudioClip::Make("s", 44100, 2, {0.1f, -0.1f, 0.3f, -0.3f}), 1.f, 1.f, true);
    // Four output frames from a two-frame clip play it twice; out[4] is the left sample of the
    // third frame.
    auto out = Mix(m, 4);
    EXPECT_NEAR(out[0], 0.1f, 1e-6f);
    EXPECT_NEAR(out[1], -0.1f, 1e-6f);
    EXPECT_NEAR(out[2], 0.3f, 1e-6f);
    EXPECT_NEAR(out[4], 0.1f, 1e-6f);  // wrapped round
    EXPECT_EQ(m.ActiveVoices(), 1);
}

TEST(Mixer, MuteSilencesButTimeGoesOnAndGroupsMuteApart) {
    AudioMixer m(44100, 4);
    uint32_t sfx = m.Play(Constant(0.5f, 100));
    m.Play(Constant(0.25f, 1000), 1.f, 1.f, true, 0, AudioGroup::Music);
    m.SetMuted(true);
    auto out = Mix(m, 60);
    EXPECT_EQ(out[0], 0.f);
    m.SetMuted(false);
    m.SetGroupMuted(AudioGroup::Music, true);
    out = Mix(m, 60);
    EXPECT_NEAR(out[0], 0.5f, 1e-6f);  // the effect continues where it had got to
    EXPECT_EQ(Left(out, 45), 0.f);     // and ends at frame 100 as if never muted
    EXPECT_FALSE(m.IsPlaying(sfx));
    m.SetGroupMuted(AudioGroup::Music, false);
    m.SetMasterVolume(2.f);
    out = Mix(m, 1);
    // The music loop is the one voice left: 0.25 at master volume 2.
    EXPECT_NEAR(out[0], 0.5f, 1e-6f);
}

TEST(Mixer, FullMixerStealsTheOldestOneShotAndKeepsLoops) {
    AudioMixer m(44100, 3);
    uint32_t music = m.Play(Constant(0.1f, 10), 1.f, 1.f, true);
    uint32_t first = m.Play(Constant(0.1f, 1000));
    uint32_t second = m.Play(Constant(0.1f, 1000));
    // The three slots are full, so this takes the place of first. The music is older still but
    // loops, and is passed over.
    uint32_t third = m.Play(Constant(0.1f, 1000));
    EXPECT_EQ(m.ActiveVoices(), 3);
    EXPECT_TRUE(m.IsPlaying(music));
    EXPECT_FALSE(m.IsPlaying(first));
    EXPECT_TRUE(m.IsPlaying(second));
    EXPECT_TRUE(m.IsPlaying(third));
    // Loud sums clip instead of wrapping.
    for (int i = 0; i < 3; ++i) m.Play(Constant(0.9f, 1000));
    auto out = Mix(m, 1);
    // The loud one-shots take the two slots beside the loop, the third replacing the first of
    // them. The sum is 0.1 + 0.9 + 0.9 = 1.9, held at 1.
    EXPECT_EQ(out[0], 1.f);
    m.StopAll();
    EXPECT_EQ(m.ActiveVoices(), 0);
}

TEST(Mixer, OwnersStopTogetherAndEmptyOrBadInputIsRefused) {
    AudioMixer m(44100, 8);
    m.Play(Constant(0.1f, 100), 1.f, 1.f, false, 7);
    m.Play(Constant(0.1f, 100), 1.f, 1.f, false, 7);
    m.Play(Constant(0.1f, 100), 1.f, 1.f, false, 8);
    EXPECT_EQ(m.ActiveVoices(7), 2);
    m.StopOwner(7);
    EXPECT_EQ(m.ActiveVoices(), 1);
    // 0 is the handle of a refused sound; a null clip and one without frames both get it.
    EXPECT_EQ(m.Play(nullptr), 0u);
    EXPECT_EQ(m.Play(AudioClip::Make("e", 44100, 1, {})), 0u);
    // A volume and pitch that are not numbers are replaced, not refused: the voice still plays,
    // and nothing non-finite reaches the output.
    uint32_t nan = m.Play(Constant(0.1f, 100), std::nanf(""), std::nanf(""));
    auto out = Mix(m, 2);
    EXPECT_TRUE(m.IsPlaying(nan));
    EXPECT_TRUE(std::isfinite(out[0]));
}

// The null device moves voices on without mixing: they must start and end exactly when
// mixed ones do, whatever the pitch, loop or chunking.
TEST(Mixer, AdvancingWithoutSamplesEndsVoicesWhenMixingWould) {
    struct Case {
        size_t frames;
        float pitch;
        bool loop;
        int chunk;
    };
    // Chunks of 7, 64 and 33 frames do not divide the clips' lengths, so those voices end inside a
    // chunk. For example, 333 frames at pitch 1.7 last about 196 output frames and end in the
    // fourth chunk of 64.
    const Case cases[] = {
        {100, 1.f, false, 7},   {100, 1.f, false, 100}, {30, 1.f, false, 1},
        {333, 1.7f, false, 64}, {50, 0.3f, false, 33},  {40, 1.f, true, 25},
    };
    for (const auto& c : cases) {
        AudioMixer mixed(44100, 4), advanced(44100, 4);
        uint32_t a = mixed.Play(Constant(0.1f, c.frames), 1.f, c.pitch, c.loop);
        uint32_t b = advanced.Play(Constant(0.1f, c.frames), 1.f, c.pitch, c.loop);
        // 40 steps outlast the one-shots here, the tightest being 30 frames in chunks of 1.
        // Without that, two voices that both failed to end would agree throughout.
        for (int step = 0; step < 40; ++step) {
            Mix(mixed, c.chunk);
            advanced.Advance(c.chunk);
            ASSERT_EQ(mixed.IsPlaying(a), advanced.IsPlaying(b))
                << c.frames << " frames, pitch " << c.pitch << ", chunk " << c.chunk << ", step "
                << step;
        }
        EXPECT_EQ(advanced.IsPlaying(b), c.loop) << "every one-shot has ended by now";
    }
}
