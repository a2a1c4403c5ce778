/*
 * Fills the engine's name registries with factories for sounds, the humanoid's body, clips and
 * controller, then lets the monster and UI art add theirs. Sounds with several takes receive the
 * variant number; the others ignore it. Walking over HumanoidClips builds the whole clip set here,
 * during registration.
 */
#include "content/art/ArtGenerators.h"

#include "content/art/HumanoidClips.h"
#include "content/art/HumanoidRig.h"
#include "content/art/MonsterArt.h"
#include "content/art/Sounds.h"
#include "content/art/UiArt.h"
#include "engine/animation/AnimationGenerators.h"
#include "engine/audio/AudioClipAsset.h"

namespace Cragwatch::Art {

void RegisterArtGenerators() {
    using Engine::AudioClipAsset;
    // Footsteps per ground; the variant is the take.
    const struct {
        const char* name;
        Ground ground;
    } grounds[] = {{"Footstep.Grass", Ground::Grass},
                   {"Footstep.Metal", Ground::Metal},
                   {"Footstep.Dirt", Ground::Dirt},
                   {"Footstep.Cement", Ground::Cement}};
    // The factory keeps its own copy of the ground, since g ends with its pass of the loop.
    for (auto g : grounds)
        AudioClipAsset::RegisterGenerator(
            g.name, [ground = g.ground](int v) { return Footstep(ground, v); });
    AudioClipAsset::RegisterGenerator("Pickup", [](int) { return Pickup(); });
    AudioClipAsset::RegisterGenerator("Hit", [](int v) { return Hit(v); });
    AudioClipAsset::RegisterGenerator("Laugh", [](int v) { return Laugh(v); });
    AudioClipAsset::RegisterGenerator("DeathCry", [](int v) { return DeathCry(v); });
    AudioClipAsset::RegisterGenerator("Click", [](int) { return Click(); });
    AudioClipAsset::RegisterGenerator("ClockTick", [](int) { return ClockTick(); });
    AudioClipAsset::RegisterGenerator("MusicLoop", [](int v) { return MusicLoop(v); });

    // The humanoid rig: its body in any proportions, its clips as "Humanoid.<state>" and
    // its controller.
    namespace Gen = Engine::AnimationGenerators;
    Gen::RegisterBody("Humanoid", [](const Engine::BodyShape& s) { return HumanoidBody(s); });
    // The prefix belongs to the registered name alone: "Humanoid.Walk" looks up "Walk" when it is
    // asked for.
    for (const Engine::AnimationClip& c : HumanoidClips())
        Gen::RegisterClip("Humanoid." + c.name, [name = c.name] { return FindHumanoidClip(name); });
    // Makes a new controller per call, so behaviours attached to one don't reach another.
    Gen::RegisterController("Humanoid", [] { return MakeHumanoidController(); });
    RegisterMonsterArt();
    RegisterUiArt();
}

}  // namespace Cragwatch::Art
