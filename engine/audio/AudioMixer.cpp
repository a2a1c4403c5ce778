/*
 * Mixes a fixed pool of voices into stereo float blocks, where a voice with no clip is free. Play
 * fills a slot and fixes its step and volume; Mix then adds the voices together, or Advance moves
 * them on without sound, and both free a one-shot that has run out. Mute and master volume are
 * read at each Mix, so they affect voices already playing.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace Engine {

AudioMixer::AudioMixer(int sampleRate, int voices)
    : sampleRate_(sampleRate > 0 ? sampleRate : 44100),
      voices_(static_cast<size_t>(std::max(voices, 1))) {}

uint32_t AudioMixer::Play(AudioClipPtr clip, float volume, float pitch, bool loop, uint32_t owner,
                          AudioGroup group) {
    if (!clip || clip->FrameCount() == 0) return 0;
    Voice* slot = nullptr;
    for (auto& v : voices_)
        if (!v.clip) {
            slot = &v;
            break;
        }
    if (!slot) {
        // All busy: the oldest one-shot gives way; loops (music) only if nothing else does.
        for (auto& v : voices_)
            if (!v.loop && (!slot || v.started < slot->started)) slot = &v;
        if (!slot)
            for (auto& v : voices_)
                if (!slot || v.started < slot->started) slot = &v;
    }
    // Taking over a busy slot gives it a new id, so the old id no longer matches and a late Stop
    // with it does nothing.
    Voice& v = *slot;
    v.clip = std::move(clip);
    v.position = 0.0;
    // NaN and plus infinity become 1, zero and negatives 0.01, so a bad pitch cannot stall a voice
    // or run it backwards.
    const float p = std::isfinite(pitch) && pitch > 0.01f ? pitch : (pitch <= 0.01f ? 0.01f : 1.f);
    // Clip frames per output frame: a 22050 Hz clip at 44100 Hz output and pitch 2 steps by 1.0.
    v.step = static_cast<double>(v.clip->SampleRate()) / sampleRate_ * p;
    v.volume = std::isfinite(volume) ? std::max(volume, 0.f) : 0.f;
    v.loop = loop;
    v.owner = owner;
    v.group = group;
    v.started = ++serial_;
    v.id = nextId_++;
    // Zero means no voice, so the counter skips it when it wraps.
    if (nextId_ == 0) nextId_ = 1;
    return v.id;
}

void AudioMixer::Stop(uint32_t voiceId) {
    for (auto& v : voices_)
        if (v.clip && v.id == voiceId) v.clip.reset();
}

void AudioMixer::StopOwner(uint32_t owner) {
    for (auto& v : voices_)
        if (v.clip && v.owner == owner) v.clip.reset();
}

void AudioMixer::StopAll() {
    for (auto& v : voices_) v.clip.reset();
}

bool AudioMixer::IsPlaying(uint32_t voiceId) const {
    for (auto& v : voices_)
        if (v.clip && v.id == voiceId) return true;
    return false;
}

int AudioMixer::ActiveVoices() const {
    int n = 0;
    for (auto& v : voices_) n += v.clip ? 1 : 0;
    return n;
}

int AudioMixer::ActiveVoices(uint32_t owner) const {
    int n = 0;
    for (auto& v : voices_) n += v.clip && v.owner == owner ? 1 : 0;
    return n;
}

void AudioMixer::MixVoice(Voice& v, float* out, int frames, float gain) {
    const AudioClip& c = *v.clip;
    const float* s = c.Samples().data();
    const size_t n = c.FrameCount();
    const bool stereo = c.Channels() == 2;
    for (int f = 0; f < frames; ++f) {
        if (v.position >= static_cast<double>(n)) {
            if (!v.loop) {
                v.clip.reset();
                return;
            }
            // Keeps the overshoot so the loop stays in time: 100.5 in a 100-frame clip goes on at
            // 0.5. fmod also copes with a step longer than the clip.
            v.position = std::fmod(v.position, static_cast<double>(n));
        }
        if (gain > 0.f) {
            const auto i = static_cast<size_t>(v.position);
            const auto frac = static_cast<float>(v.position - static_cast<double>(i));
            // The last frame blends towards the first in a loop and holds its own value in a
            // one-shot.
            const size_t j = i + 1 < n ? i + 1 : (v.loop ? 0 : i);
            float l, r;
            if (stereo) {
                l = s[2 * i] + (s[2 * j] - s[2 * i]) * frac;
                r = s[2 * i + 1] + (s[2 * j + 1] - s[2 * i + 1]) * frac;
            } else {
                l = r = s[i] + (s[j] - s[i]) * frac;
            }
            out[2 * static_cast<ptrdiff_t>(f)] += l * gain;
            out[2 * f + 1] += r * gain;
        }
        v.position += v.step;
    }
}

void AudioMixer::Advance(long long frames) {
    if (frames <= 0) return;
    for (auto& v : voices_) {
        if (!v.clip) continue;
        const auto n = static_cast<double>(v.clip->FrameCount());
        // As mixing would: a one-shot ends once a frame starts at or past its end.
        const double last = v.position + v.step * static_cast<double>(frames - 1);
        // With 100 clip frames, step 1 and position 90, ten frames give last = 99 and the voice
        // stays, at 100; eleven give last = 100 and free it.
        if (!v.loop) {
            if (last >= n)
                v.clip.reset();
            else
                v.position = last + v.step;
            continue;
        }
        v.position = std::fmod(last, n) + v.step;
    }
}

void AudioMixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + 2 * static_cast<ptrdiff_t>(frames), 0.f);
    for (auto& v : voices_) {
        if (!v.clip) continue;
        const bool silent = muted_ || groupMuted_[static_cast<int>(v.group)];
        MixVoice(v, out, frames, silent ? 0.f : v.volume * master_);
    }
    // Many loud voices at once: clip hard rather than wrap around.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace Engine
