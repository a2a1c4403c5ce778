// AudioSource: a component that plays sounds for its object. One-shots overlap freely;
// Play() starts the source's own clip (looping if `loop`). Its sounds stop when it is
// disabled or destroyed. Volume, pitch and mute apply to sounds started afterwards.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace Engine {

class AudioSource : public Component {
public:
    AudioClipPtr clip;
    float volume = 1.f;
    float pitch = 1.f;
    bool loop = false;
    bool mute = false;
    AudioGroup group = AudioGroup::Sound;

    void PlayOneShot(const AudioClipPtr& c, float volumeScale = 1.f);
    void Play();
    void Stop();
    bool IsPlaying() const;

    void Fields(FieldVisitor& f) override;

protected:
    void OnDisable() override;

private:
    uint32_t OwnerId() const { return Slot() + 1; }
    uint32_t voice_ = 0;
};

}  // namespace Engine
