// One small authored character, all from JSON: a skinned body with its controller, a
// cone-shaped mesh pair, sounds through the global player, a world-space name label and a
// button wired to hide it, and a one-shot effect that removes itself.
#include <gtest/gtest.h>

#include "content/art/ArtGenerators.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/audio/AudioSystem.h"
#include "engine/authoring/EngineTypes.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Application.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "framework/events/PlayAudioEvent.h"
#include "framework/registration/FrameworkTypes.h"

using namespace Engine;

namespace {
// Each pair is a file path and its JSON text. Files refer to each other by id, such as "body" or
// "paint", while components refer to objects by path: "Eye" is a root object of the scene and "."
// is the object that holds the listener. The scene places the template "green" at z = 2 and the
// label at the same x and z, 2.6 up.
const std::vector<std::pair<std::string, std::string>> kFiles = {
    {"a/event.json", R"({"type": "PlayAudioEvent", "id": "playAudioEvent"})"},
    {"a/laugh.json", R"({"type": "AudioClipAsset", "id": "laugh", "generator": "Laugh"})"},
    {"a/body.json", R"({"type": "BodyAsset", "id": "body", "generator": "Humanoid",
                        "shape": {"height": 1.2, "headSize": 1.3}})"},
    {"a/controller.json", R"({"type": "AnimatorControllerAsset", "id": "controller",
                              "generator": "Humanoid"})"},
    {"a/sightFan.json", R"({"type": "MeshAsset", "id": "sightFan", "shape": "cone",
                            "radius": 6, "angle": 60, "segments": 24})"},
    {"a/hat.json", R"({"type": "MeshAsset", "id": "hat", "shape": "solidCone",
                       "radius": 0.2, "height": 0.4})"},
    {"a/paint.json", R"({"type": "MaterialAsset", "id": "paint", "color": "#30A050"})"},
    {"t/player.json", R"({"type": "ObjectTemplate", "id": "soundPlayer", "components": [
        {"type": "AudioSource"},
        {"type": "PlayAudioEventListener", "event": "playAudioEvent",
         "response": {"calls": [{"target": ".", "method": "AudioSource.PlayOneShot"}]}}]})"},
    {"t/green.json", R"({"type": "ObjectTemplate", "id": "green", "name": "Green",
        "components": [
          {"type": "SkinnedBody", "body": "body", "controller": "controller", "color": "#30C050"},
          {"type": "Animator"}],
        "children": [
          {"name": "Sight", "components": [
            {"type": "MeshRenderer", "mesh": "sightFan", "materials": ["paint"]}]},
          {"name": "Hat", "position": [0, 2, 0], "components": [
            {"type": "MeshRenderer", "mesh": "hat", "materials": ["paint"]}]},
          {"name": "Puff", "components": [
            {"type": "ParticleSystem", "duration": 0.2, "stopAction": "Destroy",
             "bursts": [{"time": 0, "count": 5}]}]}]})"},
    {"s/scene.json", R"({"type": "Scene", "id": "demo", "objects": [
        {"name": "Eye", "position": [0, 3, -8], "components": [{"type": "Camera"}]},
        {"template": "soundPlayer"},
        {"template": "green", "position": [0, 0, 2]},
        {"name": "Tag", "position": [0, 2.6, 2], "components": [
          {"type": "Canvas", "renderMode": "WorldSpace", "worldCamera": "Eye"},
          {"type": "RectTransform", "sizeDelta": [2, 0.5]}],
         "children": [{"name": "Name", "components": [
           {"type": "RectTransform"}, {"type": "Label", "text": "Green"}]}]},
        {"name": "Hide", "components": [{"type": "Button"},
          {"type": "ButtonClickListener", "button": "Hide",
           "response": {"calls": [{"target": "Tag", "method": "SceneObject.SetActive",
                                   "forwardValue": false, "constant": "bool"}]}}]}]})"},
};
}  // namespace

TEST(AuthoredCharacter, LoadsFromJsonAndRuns) {
    // The files ask for the generators "Laugh" and "Humanoid" by name, so these are registered
    // before anything loads.
    Cragwatch::Art::RegisterArtGenerators();
    Content::TypeRegistry types;
    // Framework and engine types go into the same registry, because the files mix both kinds, even
    // within a single object.
    Kestrune::Content::RegisterFrameworkTypes(types);
    Authoring::RegisterEngineTypes(types);
    Content::ContentDatabase db(types);
    // The audio system is one instance for the whole process. It is closed first in case it is
    // already open, then opened without a real device so that voices can be counted on any
    // machine.
    AudioSystem::Instance().Close();
    AudioSystem::Instance().OpenNull();
    Application app{ApplicationConfig{0.02f, 8}};
    // Each load problem becomes its own failure without ending the test, so one run lists them
    // all.
    for (auto& e : db.LoadFiles(kFiles)) ADD_FAILURE() << e.ToString();
    // This makes the scene known under its id, "demo", which the next call asks for.
    db.RegisterScenes(app.Scenes());
    app.Scenes().LoadScene("demo");
    // The checks look at the scene after a frame has run, not straight after the load.
    app.RunFrame(0.2f);
    Scene& s = app.Scenes().ActiveScene();

    // The object is found by the template's name, "Green", not by its id, "green". The position
    // checked below comes from the scene's entry, since the template gives none.
    SceneObject* green = s.Find("Green");
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(green->Position(), Vector3(0, 0, 2));
    ASSERT_NE(green->GetComponent<SkinnedMeshRenderer>(), nullptr);
    EXPECT_EQ(green->GetComponent<Animator>()->CurrentStateName(0), "Idle");
    // The fan is authored with 24 segments, so the bound of 20 leaves some room for how the mesh
    // is built. The hat gives no segment count and only has to be non-empty.
    EXPECT_GT(s.Find("Green/Sight")->GetComponent<MeshRenderer>()->DrawMesh()->TriangleCount(),
              20u);
    EXPECT_GT(s.Find("Green/Hat")->GetComponent<MeshRenderer>()->DrawMesh()->TriangleCount(), 0u);

    // The label sits over the character's head as its camera sees it.
    auto* tag = s.Find("Tag")->GetComponent<UI::Canvas>();
    ASSERT_NE(tag->worldCamera, nullptr);
    // The z of a screen point is the depth in front of the camera. Eye stands at z = -8 and Tag at
    // z = 2, so the label should lie ahead of it.
    EXPECT_GT(tag->worldCamera->WorldToScreenPoint(s.Find("Tag")->Position()).z, 0.f);

    // A raised sound plays through the global player.
    db.Get<Kestrune::Events::PlayAudioEvent>("playAudioEvent")
        ->Raise(db.Get<AudioClipAsset>("laugh")->Clip());
    // The authored call has no constant, so the raised clip itself is what reaches PlayOneShot,
    // and exactly one voice must result.
    EXPECT_EQ(AudioSystem::Instance().ActiveVoices(), 1);

    // The button hides the label; the puff removes itself once it has played out.
    UI::PointerEventData click;
    // The click handler is called directly, so no pointer position or hit test is involved. The
    // authored call ignores the event's value and passes its constant, false, to SetActive.
    s.Find("Hide")->GetComponent<UI::Button>()->OnPointerClick(click);
    // Find has to return the label even though it is inactive now.
    EXPECT_FALSE(s.Find("Tag")->ActiveSelf());
    auto* puff = s.Find("Green/Puff")->GetComponent<ParticleSystem>();
    // The loop condition looks the puff up again before each pass, so the pointer is not used once
    // the object is gone. A hundred passes of 0.05 s simulate up to 5 s, far beyond the 0.2 s
    // duration, and keep a puff that never ends from hanging the test.
    for (int i = 0; i < 100 && s.Find("Green/Puff"); ++i) {
        puff->Simulate(0.05f);  // no window here to drive effects
        app.RunFrame(0.02f);
    }
    EXPECT_EQ(s.Find("Green/Puff"), nullptr);
    // Closing the shared instance keeps this test's voice and null output from carrying over to
    // later tests.
    AudioSystem::Instance().Close();
}
