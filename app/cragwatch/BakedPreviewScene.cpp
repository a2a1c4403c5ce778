/*
 * Fills the "baked" scene with a camera, a crowd of baked characters, one angry monster, material
 * props and a wall with a masked figure behind it. Templates and materials are looked up in the
 * content by id. A missing template is logged and skipped, and a missing material leaves its
 * renderer without one, so the rest of the stage still appears.
 */
#include "app/cragwatch/BakedPreviewScene.h"

#include <string>

#include "engine/core/ObjectTemplate.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Procedural.h"
#include "engine/render/RenderAssets.h"
#include "framework/variables/Variables.h"
#include "rendering/BakedSkinMesh/BakedAnimator.h"

namespace Cragwatch::App {

namespace {
using namespace Engine;
using Kestrune::BakedSkinMesh::BakedAnimator;

// Returns null when the template is missing, so callers that go on to use the object must test the
// result. The yaw turns it about the vertical axis.
SceneObject* Place(const Content::ContentDatabase& db, const std::string& id, const Vector3& at,
                   float yaw = 0.f) {
    const ObjectTemplate* t = db.FindTemplate(id);
    if (!t) {
        Log::Error("baked preview: no template \"" + id + "\"");
        return nullptr;
    }
    SceneObject& o = Instantiate(*t);
    o.SetPositionAndRotation(at, Euler(Vector3(0.f, yaw, 0.f)));
    return &o;
}

void BuildPreview(Scene& scene, const Content::ContentDatabase& db) {
    auto& camObj = scene.CreateObject("Preview Camera");
    camObj.SetPosition({0.f, 4.2f, -8.5f});
    camObj.LookAt({0.f, 1.f, 2.f});
    auto& cam = camObj.AddComponent<Camera>();
    cam.fieldOfView = 50.f;
    cam.backgroundColor = Color(0.12f, 0.13f, 0.16f);

    // The wall hack is on here, so the masked monster shows through the wall.
    if (auto* hack = db.Get<Kestrune::Variables::BooleanVariable>("isWallHackActive"))
        hack->SetValue(true);

    if (SceneObject* crowd = Place(db, "bakedCrowd", {0.f, 0.f, 3.f})) {
        const char* clips[] = {"Idle", "Walk", "Run", "Victory"};
        int i = 0;
        // The index counts only children with an animator, so other children do not disturb the
        // pattern. Child 3 plays Victory and is toxic, child 5 plays Walk and is powered up; 38 is
        // the first index to get both tints.
        for (const auto& child : crowd->Children()) {
            auto* a = child->GetComponent<BakedAnimator>();
            if (!a) continue;
            // Initialize goes first so that the animator is set up before it is told to play or
            // change tint.
            a->Initialize();
            a->Play(clips[i % 4], 0.f);
            a->SetToxic(i % 7 == 3);
            a->SetPowerUp(i % 11 == 5);
            ++i;
        }
    }
    if (SceneObject* blue = Place(db, "bakedBlue", {-1.4f, 0.f, 1.f}, 160.f)) {
        if (auto* a = blue->GetComponent<BakedAnimator>()) {
            a->Initialize();
            a->Play("Walk", 0.f);
            a->SetAngry(true);
        }
    }
    Place(db, "juiceTank", {-3.2f, 0.6f, 0.f});
    Place(db, "floatingCrate", {-2.f, 0.3f, -1.5f});
    Place(db, "outlinedMarker", {2.2f, 0.6f, -1.2f});
    Place(db, "stencilSwitch", {0.f, 0.f, 0.f});

    // A wall with the masked monster behind it.
    static auto box = Procedural::Box();
    auto* wallMat = db.Get<MaterialAsset>("mat_boxCardboard");
    auto& wall = scene.CreateObject("Wall");
    wall.SetPosition({3.3f, 1.f, 0.f});
    wall.SetLocalScale({1.6f, 2.f, 0.2f});
    // The filter is given a raw pointer, so the box is static: it outlives this function and
    // serves the wall, the monster and the stage.
    wall.AddComponent<MeshFilter>().SetSharedMesh(box.get());
    auto& wr = wall.AddComponent<MeshRenderer>();
    if (wallMat) wr.SetSharedMaterial(wallMat->Get());
    auto* maskedMat = db.Get<MaterialAsset>("monsterMaskedMaterial");
    auto& hidden = scene.CreateObject("Hidden monster");
    // Further from the camera than the wall and smaller than it in width and height, so the wall
    // can cover it.
    hidden.SetPosition({3.3f, 0.9f, 1.2f});
    hidden.SetLocalScale({0.7f, 1.8f, 0.7f});
    hidden.AddComponent<MeshFilter>().SetSharedMesh(box.get());
    auto& hr = hidden.AddComponent<MeshRenderer>();
    if (maskedMat) hr.SetSharedMaterial(maskedMat->Get());

    auto& ground = scene.CreateObject("Stage");
    // With a unit box, a centre at -0.05 and a thickness of 0.1 put the top at y = 0, where the
    // wall and the hidden figure stand.
    ground.SetPosition({0.f, -0.05f, 2.f});
    ground.SetLocalScale({9.f, 0.1f, 8.f});
    ground.AddComponent<MeshFilter>().SetSharedMesh(box.get());
    auto& gr = ground.AddComponent<MeshRenderer>();
    if (auto* g = db.Get<MaterialAsset>("mat_battery")) gr.SetSharedMaterial(g->Get());
}
}  // namespace

void RegisterBakedPreviewScene(SceneManager& scenes, const Options&,
                               const Content::ContentDatabase& content) {
    // The content is captured by reference and read at each load, so it must outlive the
    // registration.
    scenes.Register("baked", [&content](Scene& scene) { BuildPreview(scene, content); });
}

}  // namespace Cragwatch::App
