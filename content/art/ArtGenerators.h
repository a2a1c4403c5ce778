// Makes the procedural art available to content by name: after this call an
// AudioClipAsset can say "generator": "Pickup", a BodyAsset "Humanoid", an
// AnimationClipAsset "Humanoid.Idle" and an AnimatorControllerAsset "Humanoid".
// Call once before loading content.
#pragma once

namespace Cragwatch::Art {

void RegisterArtGenerators();

}  // namespace Cragwatch::Art
