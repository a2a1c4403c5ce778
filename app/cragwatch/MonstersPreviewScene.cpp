/*
 * Builds two scenes for looking at the monsters: a running one on the map and a posed line-up on
 * an empty floor. BuildPreview collects its assets, marks the match as begun, sets up the map and
 * its navigation mesh, then places the goal with Red, six AI runners and the four hunters. The
 * same enemy list goes to the map's setup and to its later position queries, so it must be
 * complete before the map is set up. BuildLineup needs only the monster templates and switches
 * each character off once it is posed.
 */
#include "app/cragwatch/MonstersPreviewScene.h"

#include <string>
#include <vector>

#include "engine/core/ObjectTemplate.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/UISystem.h"
#include "framework/core/Pools.h"
#include "framework/variables/Variables.h"
#include "game/characters/FollowCamera.h"
#include "game/monsters/MonsterKit.h"
#include "game/monsters/Orange.h"
#include "game/monsters/Purple.h"
#include "game/monsters/Red.h"
#include "game/progression/GameMode.h"
#include "game/runners/Runner.h"
#include "game/world/Goal.h"
#include "game/world/Map.h"
#include "game/world/NavMeshBake.h"

namespace Cragwatch::App {

namespace {
using namespace Engine;

// Looks an asset up by type and id and logs a miss, but still returns the null pointer. Callers
// can thus gather several assets first, have each missing one named in the log, and decide once
// whether to stop.
template <class T>
T* Need(const Content::ContentDatabase& db, const std::string& id) {
    T* t = db.Get<T>(id);
    if (!t) Log::Error("monsters preview: no asset \"" + id + "\"");
    return t;
}

// Moves the object and then passes the same point to the character through Wrap, so that both
// agree on where it stands. A null character is allowed: the object is still placed.
void Place(Characters::MovableCharacter* c, SceneObject& o, const SceneObject& pose) {
    o.SetPositionAndRotation(pose.Position(), pose.Rotation());
    if (c) c->Wrap(pose.Position());
}

void BuildPreview(Scene& scene, const Content::ContentDatabase& db) {
    // The UI system is installed before any object is created, because the monsters bring UI of
    // their own, such as the task bubble.
    Engine::UI::UISystem::Install(*Application::Current());
    const ObjectTemplate* mapTemplate = db.FindTemplate("map");
    const ObjectTemplate* runnerTemplate = db.FindTemplate("runner");
    const ObjectTemplate* redTemplate = db.FindTemplate("monsterRed");
    auto* pools = Need<Kestrune::Pools::Pools>(db, "pools");
    auto* began = Need<Kestrune::Variables::BooleanVariable>(db, "isMatchBegan");
    auto* ended = Need<Kestrune::Variables::BooleanVariable>(db, "isMatchEnd");
    auto* aiStat = Need<Characters::CharacterStat>(db, "runnerAIStat");
    auto* chapter = Need<GameMode>(db, "chapter01");
    auto* current = Need<GameModeVariable>(db, "currentGameMode");
    auto* cameraVar = Need<Characters::CameraVariable>(db, "runnerCamera");
    if (!mapTemplate || !runnerTemplate || !redTemplate || !pools || !began || !ended || !aiStat ||
        !chapter || !current) {
        Log::Error("monsters preview: missing content (map, runner, monsterRed or assets)");
        return;
    }
    // The shared match variables are written before anything is spawned, so runners and monsters
    // start out in a match that has begun and not ended.
    current->SetValue(chapter);
    ended->SetValue(false);
    began->SetValue(true);

    auto& camObj = scene.CreateObject("Preview Camera");
    camObj.SetPosition({0.f, 80.f, -30.f});
    camObj.SetRotation(Euler(Vector3(70.f, 0.f, 0.f)));
    auto& cam = camObj.AddComponent<Camera>();
    cam.orthographic = true;
    cam.orthographicSize = 27.f;
    cam.farClipPlane = 300.f;
    cam.backgroundColor = Color(0.12f, 0.13f, 0.16f);
    cameraVar->SetValue(&cam);  // the task bubble turns to it

    // Every zone open: the hunters in one list, as a chapter would name them.
    std::vector<Enemy> enemies;
    // A template that is not found leaves a null prefab in the list. The map still counts that
    // monster in its setup; only the spawn loop at the end passes it over.
    for (auto [kind, id] : {std::pair{MonsterKind::Blue, "monsterBlue"},
                            std::pair{MonsterKind::Green, "monsterGreen"},
                            std::pair{MonsterKind::Orange, "monsterOrange"},
                            std::pair{MonsterKind::Purple, "monsterPurple"}})
        enemies.push_back(Enemy{kind, db.FindTemplate(id)});

    auto& level = scene.CreateObject("Level");
    SceneObject& mapObject = Instantiate(*mapTemplate, &level);
    Map* map = mapObject.GetComponent<Map>();
    if (!map) return;
    map->Setup(enemies);
    // The bake follows Setup, so it works on the map as laid out for these enemies, and it comes
    // before any character is placed. A map that is already baked is left as it is.
    if (auto* bake = mapObject.GetComponent<NavMeshBake>(); bake && !bake->Baked())
        bake->Initialize();

    if (chapter->goal && map->GetGoalPosition()) {
        SceneObject& goalObject = pools->Spawn(*chapter->goal, nullptr, true);
        goalObject.SetPositionAndRotation(map->GetGoalPosition()->Position(),
                                          map->GetGoalPosition()->Rotation());
        // Red is spawned only when the goal object carries a Goal component, since its place is
        // taken from there.
        if (Goal* goal = goalObject.GetComponent<Goal>()) {
            goal->SpawnGoalItem(chapter->goalItemCount, chapter->goalItemCount,
                                map->GetGoalItemSpawnAreas(enemies));
            SceneObject& redObject = pools->Spawn(*redTemplate, nullptr, true);
            auto* red = redObject.GetComponent<Red>();
            // Without an authored redPosition, Red starts at the goal object's own pose.
            Place(red, redObject, goal->redPosition ? *goal->redPosition : goalObject);
            if (red) red->OnWaiting();
        }
    }

    for (int i = 0; i < 6; ++i) {
        SceneObject& o = Instantiate(*runnerTemplate, &level);
        // The map is asked anew for each of the six runners, and the one answer serves both the
        // object and the Wrap call.
        Vector3 at = map->GetSpawnPosition();
        o.SetPosition(at);
        auto* r = o.GetComponent<Runner>();
        if (!r) continue;
        // Start-up on its own is turned off because Initialize is called by hand here. The runner
        // has to be initialized before it is wrapped to its place and handed to the AI.
        r->initOnStart = false;
        r->Initialize();
        r->Wrap(at);
        r->SetAsAI(aiStat, false);
    }

    for (const Enemy& e : enemies) {
        SceneObject* pose = map->GetEnemyPosition(e, enemies);
        if (!e.prefab || !pose) continue;
        SceneObject& m = pools->Spawn(*e.prefab, nullptr, true);
        Place(m.GetComponent<Characters::MovableCharacter>(), m, *pose);
        // Purple and Orange need data from the map besides a pose: the manholes for these enemies
        // and the drawn path. Both are given after placing.
        if (auto* purple = m.GetComponent<Purple>())
            purple->SetPurpleManholes(map->GetPurpleManholes(enemies));
        if (auto* orange = m.GetComponent<Orange>()) orange->SetOrangePath(map->GetOrangePath());
    }
    Log::Info("monsters preview: Red, Blue, Green, Orange and Purple on the map with 6 runners");
}

// The five side by side on a plain floor, seen close, to judge their looks.
void BuildLineup(Scene& scene, const Content::ContentDatabase& db) {
    auto& camObj = scene.CreateObject("Lineup Camera");
    camObj.SetPosition({0.f, 6.5f, -14.f});
    camObj.SetRotation(Euler(Vector3(18.f, 0.f, 0.f)));
    auto& cam = camObj.AddComponent<Camera>();
    cam.fieldOfView = 45.f;
    cam.backgroundColor = Color(0.2f, 0.22f, 0.26f);
    // Red twice: calm, and in its attack pose.
    float x = -7.5f;
    // Six figures 3 units apart from x = -7.5 stand at -7.5, -4.5, -1.5, 1.5, 4.5 and 7.5, centred
    // on the camera.
    const char* ids[] = {"monsterPurple", "monsterBlue",   "monsterRed",
                         "monsterRed",    "monsterOrange", "monsterGreen"};
    for (int i = 0; i < 6; ++i) {
        const ObjectTemplate* t = db.FindTemplate(ids[i]);
        // A missing template does not advance x, so the next figure takes its place and the row
        // has no gap.
        if (!t) continue;
        SceneObject& o = Instantiate(*t);
        o.SetPositionAndRotation({x, 0.f, 0.f}, Euler(0.f, 180.f, 0.f));
        std::vector<BoneSocket*> sockets;
        o.GetComponentsInChildren<BoneSocket>(sockets, true);
        for (BoneSocket* b : sockets) b->Attach();
        if (auto* red = o.GetComponent<Red>()) {
            red->Initialize();
            // Index 3 is the second "monsterRed" in the list, so reordering the ids means changing
            // this number too.
            if (i == 3) red->OnTimeout();
        }
        // Posed only: no rounds, no cones, no bubble.
        if (auto* c = o.GetComponent<Characters::Character>()) c->SetEnabled(false);
        x += 3.f;
    }
}
}  // namespace

void RegisterMonstersPreviewScene(SceneManager& scenes, const Options&,
                                  const Content::ContentDatabase& content) {
    // Both callbacks hold the content by reference, so it must outlive the registered scenes. The
    // options are not used.
    scenes.Register("monsters", [&content](Scene& scene) { BuildPreview(scene, content); });
    scenes.Register("monsterLineup", [&content](Scene& scene) { BuildLineup(scene, content); });
}

}  // namespace Cragwatch::App
