/*
 * Draws a random clip and plays it through an event or on a given source. Both ways share
 * PickRandom and turn its null result into an exception that names the asset.
 */
#include "game/audio/AudioClipCollection.h"

#include <stdexcept>

#include "engine/audio/AudioClipAsset.h"
#include "engine/core/Fields.h"
#include "engine/math/Random.h"

namespace Cragwatch {

// The result points into audioClips, so it is valid only until that list changes.
const Engine::AudioClipPtr* AudioClipCollection::PickRandom() const {
    if (audioClips.empty()) return nullptr;
    int i = Engine::Random::Shared().Range(0, static_cast<int>(audioClips.size()));
    return &audioClips[static_cast<size_t>(i)];
}

void AudioClipCollection::PlayRandom() const {
    const Engine::AudioClipPtr* clip = PickRandom();
    // Clips are checked before the event, so an asset lacking both reports the missing clips.
    if (!clip) throw std::logic_error("AudioClipCollection \"" + AssetName() + "\" has no clips");
    if (!playAudioEvent)
        throw std::logic_error("AudioClipCollection \"" + AssetName() + "\" has no playAudioEvent");
    // The event gets a raw pointer; audioClips keeps its own hold on the clip.
    playAudioEvent->Raise(clip->get());
}

void AudioClipCollection::PlayRandom(Engine::AudioSource& audioSource) const {
    const Engine::AudioClipPtr* clip = PickRandom();
    if (!clip) throw std::logic_error("AudioClipCollection \"" + AssetName() + "\" has no clips");
    audioSource.PlayOneShot(*clip);
}

void AudioClipCollection::Fields(Engine::FieldVisitor& f) {
    BaseSO::Fields(f);
    f("playAudioEvent", playAudioEvent);
    f("audioClips", audioClips);
}

}  // namespace Cragwatch
