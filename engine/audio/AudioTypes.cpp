/*
 * Registers the audio source component and the clip asset with the given type registry.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioClipAsset.h"
#include "engine/audio/AudioSource.h"

namespace Engine {

void RegisterAudioTypes(Content::TypeRegistry& t) {
    t.Component<AudioSource>();
    t.Asset<AudioClipAsset>();
}

}  // namespace Engine
