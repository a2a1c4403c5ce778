// PlayAudioEvent: raises audio clips, but the same clip at most once per 0.1 s of game time
// (a burst of identical sounds in one moment plays once). The per-clip table of last play
// times is runtime state, emptied whenever the asset is loaded.
#pragma once

#include <span>
#include <unordered_map>

#include "framework/events/Events.h"

namespace Kestrune::Events {

class PlayAudioEvent : public BaseEvent<const Engine::AudioClip*> {
public:
    static constexpr float MinInterval = 0.1f;

    void Raise(const Engine::AudioClip* const& clip) override;
    // Raises one of `clips`, picked uniformly by the shared random generator.
    void RaiseRandom(std::span<const Engine::AudioClip* const> clips);
    void OnAfterDeserialize() override { lastPlayed_.clear(); }

private:
    std::unordered_map<const Engine::AudioClip*, float> lastPlayed_;
};

class PlayAudioEventListener : public BaseEventListener<PlayAudioEvent, PlayAudioEventResponse> {};

}  // namespace Kestrune::Events
