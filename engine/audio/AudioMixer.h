// The software mixer: a fixed set of voices (no allocation while playing), each a clip with
// volume, pitch (resampled linearly) and an optional loop, summed into interleaved stereo
// float at the output rate. When every voice is busy a new sound takes the oldest one-shot.
// Mute silences the output but time goes on, so sounds unmuted mid-way continue in place.
// Not thread safe by itself: AudioSystem locks around it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Engine {

enum class AudioGroup { Sound, Music, Count };

class AudioMixer {
public:
    explicit AudioMixer(int sampleRate = 44100, int voices = 32);

    int SampleRate() const { return sampleRate_; }
    int VoiceCount() const { return static_cast<int>(voices_.size()); }
    // Starts a voice; returns its id (never 0), or 0 when the clip is empty.
    uint32_t Play(AudioClipPtr clip, float volume = 1.f, float pitch = 1.f, bool loop = false,
                  uint32_t owner = 0, AudioGroup group = AudioGroup::Sound);
    void Stop(uint32_t voiceId);
    // Stops every voice started for `owner` (a source going away).
    void StopOwner(uint32_t owner);
    void StopAll();
    bool IsPlaying(uint32_t voiceId) const;
    int ActiveVoices() const;
    int ActiveVoices(uint32_t owner) const;

    void SetMuted(bool muted) { muted_ = muted; }
    bool Muted() const { return muted_; }
    void SetGroupMuted(AudioGroup g, bool muted) { groupMuted_[static_cast<int>(g)] = muted; }
    bool GroupMuted(AudioGroup g) const { return groupMuted_[static_cast<int>(g)]; }
    void SetMasterVolume(float v) { master_ = v < 0.f ? 0.f : v; }
    float MasterVolume() const { return master_; }

    // Writes `frames` stereo frames (2 floats each) to `out`, advancing every voice.
    void Mix(float* out, int frames);
    // Moves every voice on by `frames` output frames without producing samples (what the
    // null device does: nobody hears it, so voices only need to start and end on time).
    void Advance(long long frames);

private:
    struct Voice {
        AudioClipPtr clip;
        double position = 0.0;  // in clip frames
        double step = 1.0;
        float volume = 1.f;
        bool loop = false;
        uint32_t id = 0;
        uint32_t owner = 0;
        AudioGroup group = AudioGroup::Sound;
        uint64_t started = 0;
    };
    void MixVoice(Voice& v, float* out, int frames, float gain);

    int sampleRate_;
    std::vector<Voice> voices_;
    uint32_t nextId_ = 1;
    uint64_t serial_ = 0;
    bool muted_ = false;
    bool groupMuted_[static_cast<int>(AudioGroup::Count)] = {false, false};
    float master_ = 1.f;
};

}  // namespace Engine
