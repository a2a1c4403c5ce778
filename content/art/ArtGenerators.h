// Makes the procedural art available to content by name: after this call an
// AudioClipAsset can say "generator": "Pickup", a BodyAsset "Humanoid", an
// AnimationClipAsset "Humanoid.Idle", an AnimatorControllerAsset "Humanoid" and a
// TextureAsset "Coin".
// Call once before loading content.
#pragma once

namespace Cragwatch::Art {

void RegisterArtGenerators();

}  // namespace Cragwatch::Art
