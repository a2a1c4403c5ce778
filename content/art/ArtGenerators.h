// Makes the procedural art available to content by name: after this call an
// AudioClipAsset can say "generator": "Pickup". Call once before loading content.
#pragma once

namespace Cragwatch::Art {

void RegisterArtGenerators();

}  // namespace Cragwatch::Art
