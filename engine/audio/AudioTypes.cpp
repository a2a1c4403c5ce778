#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioSource.h"

namespace Engine {

void RegisterAudioTypes(Content::TypeRegistry& t) {
    t.Component<AudioSource>();
}

}  // namespace Engine
