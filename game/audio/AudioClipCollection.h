// AudioClipCollection: a random sound picker. Each play draws a clip index uniformly from
// the shared random generator; the clip goes either to the global sound player (through
// `playAudioEvent`) or straight to a given source as an overlapping one-shot.
//
//   {"type": "AudioClipCollection", "id": "grassFootAudioCollection",
//    "playAudioEvent": "playAudioEvent",
//    "audioClips": ["grassStep0", "grassStep1", "grassStep2", "grassStep3"]}
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "framework/core/BaseSO.h"
#include "framework/events/PlayAudioEvent.h"

namespace Cragwatch {

class AudioClipCollection : public Kestrune::Core::BaseSO {
public:
    Kestrune::Events::PlayAudioEvent* playAudioEvent = nullptr;
    std::vector<Engine::AudioClipPtr> audioClips;  // at least one

    // One clip picked uniformly by the shared generator; nullptr when there is none.
    const Engine::AudioClipPtr* PickRandom() const;
    // Raises a random clip on `playAudioEvent`. An empty list or a missing event is an
    // authoring error and throws.
    void PlayRandom() const;
    // Plays a random clip once on `audioSource`, overlapping what it plays.
    void PlayRandom(Engine::AudioSource& audioSource) const;

    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Cragwatch
