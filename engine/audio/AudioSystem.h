// The audio output: one SDL audio device fed by the mixer from SDL's audio thread. When
// no device can be opened (no sound card, a headless run) the system says so once in the
// log and mixes into a null device instead, paced by real time, so voices still start,
// play out and end; nothing fails. Every call is safe from the game thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace Engine {

class AudioSystem {
public:
    static AudioSystem& Instance();

    // Opens the output (also done by the first Play). `driver` empty: SDL's choice (the
    // SDL_AUDIODRIVER variable); else that driver. Returns true with a real device.
    bool Open(const std::string& driver = {});
    // Headless runs: no device at all, sounds mix into the null device.
    void OpenNull();
    void Close();
    bool IsOpen() const { return open_; }
    bool IsNullDevice() const { return open_ && device_ == 0; }

    uint32_t Play(AudioClipPtr clip, float volume = 1.f, float pitch = 1.f, bool loop = false,
                  uint32_t owner = 0, AudioGroup group = AudioGroup::Sound);
    uint32_t PlayOneShot(AudioClipPtr clip, float volume = 1.f, float pitch = 1.f) {
        return Play(std::move(clip), volume, pitch);
    }
    void Stop(uint32_t voice);
    void StopOwner(uint32_t owner);
    void StopAll();
    bool IsPlaying(uint32_t voice);
    int ActiveVoices();

    // Global mute from the settings; per-group mute (sound effects, music).
    void SetMuted(bool muted);
    bool Muted();
    void SetGroupMuted(AudioGroup g, bool muted);
    void SetMasterVolume(float v);

    // Advances the null device to the current real time (calls do this themselves).
    void Pump();

private:
    AudioSystem() = default;
    ~AudioSystem();
    struct Lock;
    static void Callback(void* self, unsigned char* stream, int len);

    AudioMixer mixer_{44100, 32};
    uint32_t device_ = 0;
    bool open_ = false;
    bool reported_ = false;
    int sdlInit_ = 0;  // 1: the audio subsystem, 2: a driver started by name
    double nullClock_ = 0.0;
};

}  // namespace Engine
