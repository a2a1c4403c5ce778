#include "game/characters/AudioClipCollection.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/math/Random.h"
#include "framework/events/PlayAudioEvent.h"

namespace Cragwatch::Characters {

const Engine::AudioClip* AudioClipCollection::PickRandom() const {
    if (audioClips.empty()) return nullptr;
    int i = Engine::Random::Shared().Range(0, static_cast<int>(audioClips.size()));
    return audioClips[static_cast<size_t>(i)].get();
}

void AudioClipCollection::PlayRandom() const {
    const Engine::AudioClip* clip = PickRandom();
    if (clip && playAudioEvent) playAudioEvent->Raise(clip);
}

void AudioClipCollection::PlayRandom(Engine::AudioSource& source) const {
    if (const Engine::AudioClip* clip = PickRandom()) source.PlayOneShot(clip->Shared());
}

void AudioClipCollection::Fields(Engine::FieldVisitor& f) {
    BaseSO::Fields(f);
    f("playAudioEvent", playAudioEvent);
}

}  // namespace Cragwatch::Characters
