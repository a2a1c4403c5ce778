/*
 * Picks one clip at random from the set and either raises it through the sound event or plays it
 * on a source the caller gives; with an empty set both do nothing.
 */
#include "game/characters/AudioClipCollection.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/math/Random.h"
#include "framework/events/PlayAudioEvent.h"

namespace Cragwatch::Characters {

const Engine::AudioClipPtr* AudioClipCollection::PickRandom() const {
    if (audioClips.empty()) return nullptr;
    int i = Engine::Random::Shared().Range(0, static_cast<int>(audioClips.size()));
    // The pointer aims into the vector itself, so it holds only until audioClips is next resized.
    return &audioClips[static_cast<size_t>(i)];
}

void AudioClipCollection::PlayRandom() const {
    const Engine::AudioClipPtr* clip = PickRandom();
    if (clip && playAudioEvent) playAudioEvent->Raise(clip->get());
}

void AudioClipCollection::PlayRandom(Engine::AudioSource& source) const {
    if (const Engine::AudioClipPtr* clip = PickRandom()) source.PlayOneShot(*clip);
}

void AudioClipCollection::Fields(Engine::FieldVisitor& f) {
    BaseSO::Fields(f);
    f("playAudioEvent", playAudioEvent);
}

}  // namespace Cragwatch::Characters
