#include "framework/events/PlayAudioEvent.h"

#include "engine/math/Random.h"
#include "engine/time/Time.h"

namespace Kestrune::Events {

void PlayAudioEvent::Raise(const Engine::AudioClip* const& clip) {
    // A new clip starts at time 0, so the first 0.1 s of a run stay silent for it.
    float& last = lastPlayed_.try_emplace(clip, 0.f).first->second;
    float now = static_cast<float>(Engine::Time::GameTime());
    if (now - last < MinInterval) return;
    last = now;
    BaseEvent::Raise(clip);
}

void PlayAudioEvent::RaiseRandom(std::span<const Engine::AudioClip* const> clips) {
    if (clips.empty()) return;
    int i = Engine::Random::Shared().Range(0, static_cast<int>(clips.size()));
    Raise(clips[static_cast<size_t>(i)]);
}

}  // namespace Kestrune::Events
