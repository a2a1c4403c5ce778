/*
 * Covers opening an audio device, playing voices through the system and through an AudioSource,
 * loading WAV files and dumping a source's fields. AudioSystem is one instance shared by the
 * tests, so those that open it close it first and again at the end. Where voice lengths or counts
 * matter the tests use the null device, whose time moves with Application frames.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "content/art/Sounds.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/JsonWriter.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"

using namespace Engine;

namespace {
// Writes a 16-bit PCM WAV file: a 44-byte header, then the interleaved samples. Integers go out in
// the host's byte order, which matches the format on little-endian machines. The stream closes on
// return, so the file is complete when the caller loads it.
void WriteWav(const std::string& path, int rate, int channels, const std::vector<int16_t>& pcm) {
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<uint32_t>(pcm.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file: 36 remaining header bytes plus the
    // data. Six samples take 12 bytes, so it is 48.
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame: 22050 Hz stereo gives 88200 and 4.
    u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    f.write("data", 4);
    u32(bytes);
    f.write(reinterpret_cast<const char*>(pcm.data()), bytes);
}
}  // namespace

TEST(AudioDevice, OpensTheDummyDeviceThenFallsBackToANullDeviceAndSaysSoOnce) {
    auto& audio = AudioSystem::Instance();
    audio.Close();
    EXPECT_TRUE(audio.Open());  // SDL_AUDIODRIVER=dummy in the test environment
    EXPECT_FALSE(audio.IsNullDevice());
    EXPECT_NE(audio.PlayOneShot(Cragwatch::Art::Click()), 0u);
    audio.Close();

    LogCapture log;
    // Open returns false for a driver it cannot use, yet the system stays usable on the null
    // device.
    EXPECT_FALSE(audio.Open("no-such-driver"));
    EXPECT_TRUE(audio.IsNullDevice());
    audio.Close();
    EXPECT_FALSE(audio.Open("no-such-driver"));
    // Two failed opens with a Close between them must give one warning in total.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("null device"));

    // The null device plays sounds out in real time.
    Application app;
    uint32_t v = audio.PlayOneShot(Cragwatch::Art::Pickup());  // 0.25 s
    EXPECT_TRUE(audio.IsPlaying(v));
    // After 0.1 s the clip has 0.15 s left; the next frame's 0.2 s carries it past its end.
    app.RunFrame(0.1f);
    EXPECT_TRUE(audio.IsPlaying(v));
    app.RunFrame(0.2f);
    EXPECT_FALSE(audio.IsPlaying(v));
    audio.SetMuted(true);
    EXPECT_TRUE(audio.Muted());
    audio.SetMuted(false);
    audio.Close();
}

TEST(AudioDevice, SourcesOverlapOneShotsAndStopThemWhenDisabled) {
    auto& audio = AudioSystem::Instance();
    audio.Close();
    audio.Open("no-such-driver");
    Application app;
    auto& src = app.Scenes().ActiveScene().CreateObject("s").AddComponent<AudioSource>();
    src.PlayOneShot(Cragwatch::Art::Laugh(0));
    src.PlayOneShot(Cragwatch::Art::Laugh(1));
    EXPECT_EQ(audio.ActiveVoices(), 2);
    src.mute = true;
    src.PlayOneShot(Cragwatch::Art::Laugh(2));
    // A muted source starts no voice at all, rather than a silent one, so the count stays at 2.
    EXPECT_EQ(audio.ActiveVoices(), 2);
    src.mute = false;
    src.clip = Cragwatch::Art::MusicLoop(0);
    src.loop = true;
    src.Play();
    EXPECT_TRUE(src.IsPlaying());
    src.SetEnabled(false);
    // Disabling stops the loop and both one-shots, which no frame has moved on since they started.
    EXPECT_EQ(audio.ActiveVoices(), 0);
    src.PlayOneShot(Cragwatch::Art::Laugh(0));  // disabled: nothing plays
    EXPECT_EQ(audio.ActiveVoices(), 0);
    audio.Close();

    audio.OpenNull();  // a headless run asks for the null device outright
    EXPECT_TRUE(audio.IsNullDevice());
    src.SetEnabled(true);
    src.PlayOneShot(Cragwatch::Art::Click());
    // Just the click: enabling the source again does not bring its music loop back.
    EXPECT_EQ(audio.ActiveVoices(), 1);
    audio.Close();
}

TEST(AudioClipFile, LoadsWavAsFloatAndRefusesBadFilesWithAMessage) {
    const std::string dir = CW_BINARY_DIR;
    const std::string good = dir + "/audio_test_stereo.wav";
    // Six values in two channels make three frames. 16384 loads as 0.5 and 8192 as 0.25 of full
    // scale.
    WriteWav(good, 22050, 2, {16384, -16384, 32767, 0, 0, 8192});
    AudioClipPtr c = AudioClip::LoadWav(good);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->SampleRate(), 22050);
    EXPECT_EQ(c->Channels(), 2);
    ASSERT_EQ(c->FrameCount(), 3u);
    EXPECT_NEAR(c->Samples()[0], 0.5f, 1e-3f);
    EXPECT_NEAR(c->Samples()[1], -0.5f, 1e-3f);
    EXPECT_NEAR(c->Samples()[5], 0.25f, 1e-3f);
    EXPECT_EQ(c->Name(), "audio_test_stereo.wav");

    const std::string bad = dir + "/audio_test_garbage.wav";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // LoadWav reads it.
    std::ofstream(bad) << "not a sound at all";
    LogCapture log;
    EXPECT_FALSE(AudioClip::LoadWav(bad));
    EXPECT_FALSE(AudioClip::LoadWav(dir + "/missing.wav"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    std::remove(good.c_str());
    std::remove(bad.c_str());
}

TEST(AudioDevice, SourceDeclaresItsAuthoredFields) {
    Application app;
    auto& src = app.Scenes().ActiveScene().CreateObject("s").AddComponent<AudioSource>();
    src.volume = 0.5f;
    src.loop = true;
    auto j = Content::Dump(src);
    EXPECT_FLOAT_EQ(j["volume"].get<float>(), 0.5f);
    EXPECT_FLOAT_EQ(j["pitch"].get<float>(), 1.f);
    EXPECT_EQ(j["loop"], true);
    EXPECT_EQ(j["mute"], false);
}
