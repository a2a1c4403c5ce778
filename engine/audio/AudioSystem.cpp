/*
 * Feeds one shared mixer from either of two clocks. With a device, SDL's audio thread calls
 * Callback, which mixes each block; without one, Pump advances the voices by the real time that
 * has passed. Play, the stops, the queries and the setters take Lock around the mixer, and Play
 * and the queries on voices run Pump first so that the null device is up to date.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace Engine {

// Holds off SDL's callback while the mixer is touched. With no device there is no audio thread, so
// nothing is locked.
struct AudioSystem::Lock {
    uint32_t dev;
    explicit Lock(AudioSystem& s) : dev(s.device_) {
        if (dev) SDL_LockAudioDevice(dev);
    }
    ~Lock() {
        if (dev) SDL_UnlockAudioDevice(dev);
    }
};

AudioSystem& AudioSystem::Instance() {
    static AudioSystem s;
    return s;
}

AudioSystem::~AudioSystem() {
    Close();
}

void AudioSystem::Callback(void* self, unsigned char* stream, int len) {
    auto* s = static_cast<AudioSystem*>(self);
    // len is in bytes and a stereo frame takes 8, so 8192 bytes are 1024 frames.
    s->mixer_.Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

bool AudioSystem::Open(const std::string& driver) {
    if (open_) return device_ != 0;
    // Set even if the steps below fail, so later calls to Play use the null device instead of
    // trying to open again.
    open_ = true;
    nullClock_ = Time::RealtimeAsDouble();
    std::string why;
    // A named driver is started on its own; otherwise SDL picks (SDL_AUDIODRIVER).
    const bool ok = driver.empty() ? SDL_InitSubSystem(SDL_INIT_AUDIO) == 0
                                   : SDL_AudioInit(driver.c_str()) == 0;
    sdlInit_ = ok ? (driver.empty() ? 1 : 2) : 0;
    if (!ok) {
        why = SDL_GetError();
    } else {
        SDL_AudioSpec want{}, have{};
        want.freq = mixer_.SampleRate();
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &AudioSystem::Callback;
        want.userdata = this;
        // Allowed changes are 0, so SDL converts if the hardware differs and the callback keeps
        // getting the format asked for.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) why = SDL_GetError();
    }
    if (device_ == 0) {
        if (!reported_)
            Log::Warning("audio: no output device (" + why + "); sounds mix into a null device");
        reported_ = true;
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioSystem::OpenNull() {
    if (open_) Close();
    open_ = true;
    nullClock_ = Time::RealtimeAsDouble();
    if (!reported_) Log::Info("audio: headless run; sounds mix into a null device");
    reported_ = true;
}

void AudioSystem::Close() {
    if (!open_) return;
    if (device_) {
        // Closing comes first: once it returns the callback no longer runs, so the voices can be
        // cleared without the lock.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    mixer_.StopAll();
    if (sdlInit_ == 1) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (sdlInit_ == 2) SDL_AudioQuit();
    sdlInit_ = 0;
    open_ = false;
}

void AudioSystem::Pump() {
    if (!open_ || device_ != 0) return;
    const double now = Time::RealtimeAsDouble();
    if (now < nullClock_) nullClock_ = now;  // the clock was reset (a new run)
    auto frames = static_cast<long long>((now - nullClock_) * mixer_.SampleRate());
    if (frames <= 0) return;
    // Only whole frames are paid off and the fraction waits for the next call: 0.01001 s gives 441
    // frames and moves the clock by 0.01 s.
    nullClock_ += static_cast<double>(frames) / mixer_.SampleRate();
    // Nobody hears the null device: the voices only move on in time, so starting a sound
    // or asking about one costs a few operations per voice rather than mixing the samples.
    mixer_.Advance(frames);
}

uint32_t AudioSystem::Play(AudioClipPtr clip, float volume, float pitch, bool loop, uint32_t owner,
                           AudioGroup group) {
    // Open comes before Lock, which reads device_, and Pump before the new voice, so that it is
    // not advanced by time from before its start.
    if (!open_) Open();
    Pump();
    Lock lock(*this);
    return mixer_.Play(std::move(clip), volume, pitch, loop, owner, group);
}

void AudioSystem::Stop(uint32_t voice) {
    Lock lock(*this);
    mixer_.Stop(voice);
}

void AudioSystem::StopOwner(uint32_t owner) {
    Lock lock(*this);
    mixer_.StopOwner(owner);
}

void AudioSystem::StopAll() {
    Lock lock(*this);
    mixer_.StopAll();
}

bool AudioSystem::IsPlaying(uint32_t voice) {
    Pump();
    Lock lock(*this);
    return mixer_.IsPlaying(voice);
}

int AudioSystem::ActiveVoices() {
    Pump();
    Lock lock(*this);
    return mixer_.ActiveVoices();
}

void AudioSystem::SetMuted(bool muted) {
    Lock lock(*this);
    mixer_.SetMuted(muted);
}

bool AudioSystem::Muted() {
    Lock lock(*this);
    return mixer_.Muted();
}

void AudioSystem::SetGroupMuted(AudioGroup g, bool muted) {
    Lock lock(*this);
    mixer_.SetGroupMuted(g, muted);
}

void AudioSystem::SetMasterVolume(float v) {
    Lock lock(*this);
    mixer_.SetMasterVolume(v);
}

}  // namespace Engine
