// Sounds authored as content: clips by generator name or WAV file, a random picker, and the
// global sound player (an AudioSource wired to the audio event) playing what is raised.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/art/ArtGenerators.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/audio/AudioSystem.h"
#include "engine/authoring/EngineTypes.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Application.h"
#include "engine/math/Random.h"
#include "framework/registration/FrameworkTypes.h"
#include "game/audio/AudioClipCollection.h"
#include "game/audio/AudioTypes.h"

using namespace Engine;
using Files = std::vector<std::pair<std::string, std::string>>;

namespace {

// A mono 16-bit WAV of `frames` samples of a square wave.
void WriteWav(const std::filesystem::path& p, int rate, int frames) {
    std::ofstream out(p, std::ios::binary);
    // Integers are written as they lie in memory. WAV expects little-endian numbers, so the file
    // is valid only when the host is little-endian too.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = static_cast<uint32_t>(frames) * 2;
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: the header is 44 bytes, so 36 plus the
    // sample data remain.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    // Bytes per second: one channel of two-byte samples makes it twice the rate.
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    // The sign flips every 50 samples, so one wave takes 100 samples, about 220 Hz at a rate of
    // 22050.
    for (int i = 0; i < frames; ++i) u16(static_cast<uint16_t>((i / 50) % 2 ? 8000 : -8000));
}

struct SoundFixture : ::testing::Test {
    // The database is built on this registry, so the registry has to be declared first and is
    // destroyed last.
    Content::TypeRegistry types;
    Content::ContentDatabase db{types};
    Application app{ApplicationConfig{0.02f, 8}};
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "cw-sound-content";

    SoundFixture() {
        Cragwatch::Art::RegisterArtGenerators();
        Kestrune::Content::RegisterFrameworkTypes(types);
        Authoring::RegisterEngineTypes(types);
        Cragwatch::Audio::RegisterAudioTypes(types);
        std::filesystem::create_directories(dir);
        // The content root is static. Relative paths in the assets, such as "door.wav", are looked
        // up in this folder.
        AudioClipAsset::SetContentRoot(dir);
        // There is one audio system for the whole process, so anything left open is closed before
        // the null output is opened.
        AudioSystem::Instance().Close();
        AudioSystem::Instance().OpenNull();
    }
    // The destructor body runs before the members go away, so the audio system closes while the
    // application and the clips still exist.
    ~SoundFixture() override {
        AudioSystem::Instance().Close();
        AudioClipAsset::SetContentRoot({});
        std::filesystem::remove_all(dir);
    }
    // Returns the load errors as text, so an empty list means that the files loaded without a
    // complaint.
    std::vector<std::string> Load(const Files& files) {
        std::vector<std::string> out;
        for (auto& e : db.LoadFiles(files)) out.push_back(e.ToString());
        return out;
    }
};

// Assets refer to each other by id. The template links the pieces: its listener hears
// playAudioEvent and calls PlayOneShot on the AudioSource of its own object, so raising the event
// with a clip plays that clip.
const Files kSounds = {
    {"a/event.json", R"({"type": "PlayAudioEvent", "id": "playAudioEvent"})"},
    {"a/pickup.json", R"({"type": "AudioClipAsset", "id": "pickup", "generator": "Pickup"})"},
    {"a/step0.json", R"({"type": "AudioClipAsset", "id": "step0",
                         "generator": "Footstep.Grass"})"},
    {"a/step1.json", R"({"type": "AudioClipAsset", "id": "step1",
                         "generator": "Footstep.Grass", "variant": 1})"},
    {"a/door.json", R"({"type": "AudioClipAsset", "id": "door", "path": "door.wav"})"},
    {"a/steps.json", R"({"type": "AudioClipCollection", "id": "steps",
                         "playAudioEvent": "playAudioEvent", "audioClips": ["step0", "step1"]})"},
    {"t/player.json", R"({"type": "ObjectTemplate", "id": "soundPlayer", "components": [
        {"type": "AudioSource", "clip": "door"},
        {"type": "PlayAudioEventListener", "event": "playAudioEvent",
         "response": {"calls": [{"target": ".", "method": "AudioSource.PlayOneShot"}]}}]})"},
};

}  // namespace

TEST_F(SoundFixture, ClipsComeFromGeneratorsAndFilesByName) {
    // 2205 samples at 22050 per second last 0.1 s, the length expected of the door clip below.
    WriteWav(dir / "door.wav", 22050, 2205);
    ASSERT_EQ(Load(kSounds), std::vector<std::string>{});
    auto* pickup = db.Get<AudioClipAsset>("pickup");
    auto* door = db.Get<AudioClipAsset>("door");
    ASSERT_TRUE(pickup && door);
    ASSERT_NE(pickup->Clip(), nullptr);
    EXPECT_GT(pickup->Clip()->Length(), 0.05f);
    ASSERT_NE(door->Clip(), nullptr);
    EXPECT_EQ(door->Clip()->SampleRate(), 22050);
    EXPECT_NEAR(door->Clip()->Length(), 0.1f, 1e-4f);
    // Two takes of one generator are different clips; the same asset is made once.
    auto* s0 = db.Get<AudioClipAsset>("step0");
    auto* s1 = db.Get<AudioClipAsset>("step1");
    EXPECT_NE(s0->Clip()->Samples(), s1->Clip()->Samples());
    EXPECT_EQ(s0->Clip(), s0->Clip());
    // The dump gives the generator by its authored name, so the text can be read back as content.
    EXPECT_EQ(db.DumpAsset("step1")["generator"], "Footstep.Grass");
}

TEST_F(SoundFixture, BrokenSoundsAreReported) {
    struct Case {
        const char* what;
        Files files;
        std::string expected;
    };
    const Case cases[] = {
        {"misspelt generator",
         {{"c.json", R"({"type": "AudioClipAsset", "id": "c", "generator": "Pikcup"})"}},
         "c.json /generator: expected one of None, Click, ClockTick, DeathCry, Footstep.Cement, "
         "Footstep.Dirt, Footstep.Grass, Footstep.Metal, Hit, Laugh, MusicLoop, Pickup, found "
         "the string \"Pikcup\""},
        {"a clip field naming another kind of asset",
         {{"e.json", R"({"type": "PlayAudioEvent", "id": "e"})"},
          {"t.json", R"({"type": "ObjectTemplate", "id": "t",
                         "components": [{"type": "AudioSource", "clip": "e"}]})"}},
         "t.json /components/0/clip: asset \"e\" is a PlayAudioEvent, expected an "
         "AudioClipAsset"},
    };
    for (const Case& c : cases) {
        // Each case gets its own database, so its errors can't come from assets of another case.
        // The registered types are shared.
        Content::ContentDatabase fresh(types);
        std::vector<std::string> got;
        for (auto& e : fresh.LoadFiles(c.files)) got.push_back(e.ToString());
        EXPECT_EQ(got, std::vector<std::string>{c.expected}) << c.what;
    }
    // A missing file loads (the asset may be fixed on disk) but gives no clip.
    ASSERT_EQ(Load({{"m.json", R"({"type": "AudioClipAsset", "id": "m", "path": "none.wav"})"}}),
              std::vector<std::string>{});
    EXPECT_EQ(db.Get<AudioClipAsset>("m")->Clip(), nullptr);
}

TEST_F(SoundFixture, TheSoundPlayerPlaysWhatTheEventRaisesAndPickersChooseAmongTheirClips) {
    WriteWav(dir / "door.wav", 22050, 2205);
    ASSERT_EQ(Load(kSounds), std::vector<std::string>{});
    SceneObject& player = Instantiate(*db.FindTemplate("soundPlayer"));
    auto* source = player.GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip.get(), db.Get<AudioClipAsset>("door")->Clip());
    app.RunFrame(0.2f);  // past the first tenth of a second, when every clip is held back

    auto& audio = AudioSystem::Instance();
    auto* event = db.Get<Kestrune::Events::PlayAudioEvent>("playAudioEvent");
    // The event passes through the authored response to the source, and one active voice proves
    // that the whole chain is wired.
    event->Raise(db.Get<AudioClipAsset>("pickup")->Clip());
    EXPECT_EQ(audio.ActiveVoices(), 1);

    // The picker raises one of its own clips, and over many draws both of them.
    auto* steps = db.Get<Cragwatch::AudioClipCollection>("steps");
    std::vector<const AudioClip*> heard;
    // This listener is added beside the authored PlayOneShot call and doesn't replace it. The
    // pickup was raised earlier, so the list holds only what the picker raises.
    player.GetComponent<Kestrune::Events::PlayAudioEventListener>()->response.AddListener(
        [&](const AudioClip* const& c) { heard.push_back(c); });
    for (int i = 0; i < 20; ++i) {
        app.RunFrame(0.2f);
        steps->PlayRandom();
    }
    // One entry per draw shows that each PlayRandom call raises the event exactly once.
    ASSERT_EQ(heard.size(), 20u);
    const AudioClip* a = db.Get<AudioClipAsset>("step0")->Clip();
    const AudioClip* b = db.Get<AudioClipAsset>("step1")->Clip();
    EXPECT_TRUE(std::all_of(heard.begin(), heard.end(),
                            [&](const AudioClip* c) { return c == a || c == b; }));
    // If both clips are equally likely, 20 draws miss one of them about twice in a million runs.
    EXPECT_NE(std::count(heard.begin(), heard.end(), a), 0);
    EXPECT_NE(std::count(heard.begin(), heard.end(), b), 0);

    // Straight to a source: an overlapping one-shot.
    audio.StopAll();
    // Given a source, the picker plays on it directly. StopAll has silenced the earlier voices, so
    // the count of 1 belongs to this call alone.
    steps->PlayRandom(*source);
    EXPECT_EQ(audio.ActiveVoices(), 1);
}
