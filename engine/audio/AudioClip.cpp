/*
 * Creates immutable shared clips of float samples, from memory or from a WAV file. LoadWav has SDL
 * read and convert the file, then hands the samples to Make, so both routes pass through the
 * constructor's corrections. A load that fails is logged and gives null.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/log/Log.h"

namespace Engine {

// A rate of zero or less becomes 44100, and a channel count other than 2 becomes 1.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate > 0 ? sampleRate : 44100),
      channels_(channels == 2 ? 2 : 1),
      samples_(std::move(samples)) {
    // Drops an incomplete last frame: 5 stereo samples become 4. It uses channels_, the corrected
    // count, which is never zero.
    samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
}

AudioClipPtr AudioClip::Make(std::string name, int sampleRate, int channels,
                             std::vector<float> samples) {
    return std::make_shared<const AudioClip>(std::move(name), sampleRate, channels,
                                             std::move(samples));
}

AudioClipPtr AudioClip::LoadWav(const std::string& path) {
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) {
        Log::Error("audio: cannot load \"" + path + "\": " + SDL_GetError());
        return nullptr;
    }
    // Mono stays mono, and files with more than two channels are mixed down to stereo. The sample
    // rate is kept.
    const int channels = std::min<int>(spec.channels, 2);
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS,
                          static_cast<Uint8>(channels), spec.freq) < 0) {
        Log::Error("audio: unsupported format in \"" + path + "\": " + SDL_GetError());
        SDL_FreeWAV(buf);
        return nullptr;
    }
    // SDL converts in place, so the buffer must hold the largest intermediate size, len *
    // len_mult.
    std::vector<Uint8> work(static_cast<size_t>(len) *
                            static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(work.data(), buf, len);
    // Freed right after the copy, so the failure path below has nothing left to release.
    SDL_FreeWAV(buf);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        Log::Error("audio: cannot convert \"" + path + "\": " + SDL_GetError());
        return nullptr;
    }
    // len_cvt is only set by a conversion. For example, 1000 bytes of 16-bit mono become 2000
    // bytes, or 500 floats.
    const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : len;
    std::vector<float> samples(bytes / sizeof(float));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    // Keeps the part after the last slash of either kind, extension included: "sfx/hit.wav" is
    // named "hit.wav".
    std::string name = path.substr(
        path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
    return Make(std::move(name), spec.freq, channels, std::move(samples));
}

}  // namespace Engine
