/*
 * Enters the clip collection in the content type registry as an asset.
 */
#include "game/audio/AudioTypes.h"

#include "game/audio/AudioClipCollection.h"

namespace Cragwatch::Audio {

void RegisterAudioTypes(Engine::Content::TypeRegistry& types) {
    types.Asset<AudioClipCollection>();
}

}  // namespace Cragwatch::Audio
