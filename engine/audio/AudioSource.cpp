/*
 * Starts and stops a source's sounds through AudioSystem, tagging them with OwnerId. Only the
 * voice from Play is remembered in voice_; one-shots are reached by owner, which is how OnDisable
 * ends them.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClipAsset.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Fields.h"

template <>
struct Engine::EnumNames<Engine::AudioGroup> {
    static std::span<const std::string_view> Get() {
        // In the order of AudioGroup's values; Count is no choice.
        static const std::string_view names[] = {"Sound", "Music"};
        return names;
    }
};

namespace Engine {

void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
    if (!c || mute || !IsActiveAndEnabled()) return;
    AudioSystem::Instance().Play(c, volume * volumeScale, pitch, false, OwnerId(), group);
}

void AudioSource::Play() {
    if (!clip || !IsActiveAndEnabled()) return;
    auto& a = AudioSystem::Instance();
    if (voice_) a.Stop(voice_);
    // A muted source still takes a voice, at volume 0, so IsPlaying holds while the clip runs; a
    // muted PlayOneShot starts nothing.
    voice_ = a.Play(clip, mute ? 0.f : volume, pitch, loop, OwnerId(), group);
}

void AudioSource::Stop() {
    if (voice_) AudioSystem::Instance().Stop(voice_);
    voice_ = 0;
}

bool AudioSource::IsPlaying() const {
    return voice_ != 0 && AudioSystem::Instance().IsPlaying(voice_);
}

void AudioSource::Fields(FieldVisitor& f) {
    f("clip", clip);
    f("volume", volume);
    f("pitch", pitch);
    f("loop", loop);
    f("mute", mute);
    f("group", group);
}

void AudioSource::OnDisable() {
    AudioSystem::Instance().StopOwner(OwnerId());
    voice_ = 0;
}

}  // namespace Engine
