/*
 * Builds a still, top-down view of one chapter's map inside a scene registered as "map". The scene
 * callback runs BuildPreview, which makes the camera first, then the map, then the goal and the
 * monsters. The map has to be set up with the chapter's enemies before it is asked for goal, box
 * or monster positions. Nothing is kept between runs; each opening reads the content database
 * again.
 */
#include "app/cragwatch/MapPreviewScene.h"

#include "engine/core/ObjectTemplate.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "framework/core/Pools.h"
#include "game/progression/GameMode.h"
#include "game/world/Goal.h"
#include "game/world/Map.h"

namespace Cragwatch::App {

namespace {
// Builds the preview; a missing piece of content is logged and the rest still shows.
void BuildPreview(Engine::Scene& scene, const Engine::Content::ContentDatabase& db,
                  const std::string& chapterId) {
    // The camera comes before the content checks, so an early return still leaves a view with the
    // background colour.
    auto& camObj = scene.CreateObject("Preview Camera");
    camObj.SetPosition({0.f, 90.f, 0.f});
    camObj.SetRotation(Engine::Euler(Engine::Vector3(90.f, 0.f, 0.f)));
    auto& cam = camObj.AddComponent<Engine::Camera>();
    cam.orthographic = true;
    cam.orthographicSize = 29.f;
    cam.farClipPlane = 200.f;
    cam.backgroundColor = Engine::Color(0.12f, 0.13f, 0.16f);

    const Engine::ObjectTemplate* mapTemplate = db.FindTemplate("map");
    auto* mode = db.Get<GameMode>(chapterId);
    if (!mapTemplate || !mode) {
        // If both are missing, only the map template is named.
        Engine::Log::Error("map preview: no " + std::string(!mapTemplate
                                                                ? "map template \"map\""
                                                                : "chapter \"" + chapterId + "\""));
        return;
    }
    auto& holder = scene.CreateObject("Level");
    Engine::SceneObject& mapObject = Engine::Instantiate(*mapTemplate, &holder);
    Map* map = mapObject.GetComponent<Map>();
    if (!map) {
        Engine::Log::Error("map preview: the map template has no Map component");
        return;
    }
    map->Setup(mode->enemies);
    Engine::Log::Info("map preview: chapter \"" + chapterId + "\", " +
                      std::to_string(mode->enemies.size()) + " monsters, " +
                      std::to_string(mode->goalItemCount) + " goal items");

    auto* pools = db.Get<Kestrune::Pools::Pools>("pools");
    // The goal is spawned through the pools alone, so without them it is left out, while the
    // monsters below fall back to plain instances.
    if (mode->goal && pools && map->GetGoalPosition()) {
        Engine::SceneObject& goalObject = pools->Spawn(*mode->goal, nullptr, true);
        goalObject.SetPositionAndRotation(map->GetGoalPosition()->Position(),
                                          map->GetGoalPosition()->Rotation());
        if (Goal* goal = goalObject.GetComponent<Goal>())
            goal->SpawnGoalItem(mode->goalItemCount, mode->goalItemCount,
                                map->GetGoalItemSpawnAreas(mode->enemies));
    }
    for (const Enemy& e : mode->enemies) {
        Engine::SceneObject* pose = map->GetEnemyPosition(e, mode->enemies);
        // An enemy with no prefab or no start pose is skipped and the others still appear.
        if (!e.prefab || !pose) continue;
        Engine::SceneObject& m = pools ? pools->Spawn(*e.prefab) : Engine::Instantiate(*e.prefab);
        m.SetPositionAndRotation(pose->Position(), pose->Rotation());
    }
}
}  // namespace

void RegisterMapPreviewScene(Engine::SceneManager& scenes, const Options& options,
                             const Engine::Content::ContentDatabase& content) {
    std::string chapter = options.chapter.empty() ? "chapter01" : options.chapter;
    // The chapter id is copied into the callback, but the content is held by reference and must
    // outlive the registration.
    scenes.Register("map", [&content, chapter](Engine::Scene& scene) {
        BuildPreview(scene, content, chapter);
    });
}

}  // namespace Cragwatch::App
