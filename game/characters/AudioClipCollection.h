// AudioClipCollection: a random pick from a set of clips, raised through the global sound
// event or played on a given source (footsteps).
// TODO(authoring): clips become authored assets with the engine's own AudioClipCollection;
// swap this one for it then. Until then the clips are handed over by code.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "framework/core/BaseSO.h"

namespace Engine {
class AudioSource;
}
namespace Kestrune::Events {
class PlayAudioEvent;
}

namespace Cragwatch::Characters {

class AudioClipCollection : public Kestrune::Core::BaseSO {
public:
    Kestrune::Events::PlayAudioEvent* playAudioEvent = nullptr;
    std::vector<Engine::AudioClipPtr> audioClips;

    // One clip picked uniformly by the shared generator; nullptr when there is none.
    const Engine::AudioClipPtr* PickRandom() const;
    // Raises playAudioEvent with one clip picked uniformly.
    void PlayRandom() const;
    // Plays one clip picked uniformly once, overlapping, on `source`.
    void PlayRandom(Engine::AudioSource& source) const;

    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Cragwatch::Characters
