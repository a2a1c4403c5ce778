/*
 * Assembles a playable scene in one pass: arena first, then boxes, goal, player, watcher and view,
 * and last the director, which is handed pointers to what was built before it. Meshes and
 * materials go through one SandboxAssets component and are shared by pointer. References to
 * objects and components are held while more are added, so the build relies on their addresses
 * staying put. Registration only stores a callback that runs this build, and the finished round is
 * found again by its object's name.
 */
#include "samples/sandbox/Sandbox.h"

#include <cmath>

#include "content/art/Sounds.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/render/Graphics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Procedural.h"
#include "engine/render/Renderer.h"
#include "samples/sandbox/Level.h"
#include "samples/sandbox/View.h"
#include "samples/sandbox/Watcher.h"

namespace Cragwatch::Sandbox {

using namespace Engine;

namespace {
struct Builder {
    Scene& scene;
    SandboxAssets& assets;
    Mesh& capsule;

    // An agent standing at `at` with a capsule body drawn in `body`.
    SceneObject& Actor(const char* name, const Vector3& at, Material& body) {
        auto& o = scene.CreateObject(name);
        o.SetPosition(at);
        o.SetLayer(ActorLayer());
        auto& b = o.CreateChild("Body");
        // Half of the capsule's 1.8 height, so the agent's own position is at its feet and can be
        // set straight to a spot on the ground.
        b.SetLocalPosition({0.f, 0.9f, 0.f});
        b.AddComponent<MeshFilter>().SetSharedMesh(&capsule);
        b.AddComponent<MeshRenderer>().SetSharedMaterial(&body);
        return o;
    }
    void Cone(SceneObject& owner, Mesh& mesh, const Color& c) {
        auto& o = owner.CreateChild("Sight");
        o.SetLocalPosition({0.f, 0.05f, 0.f});
        o.AddComponent<MeshFilter>().SetSharedMesh(&mesh);
        auto& r = o.AddComponent<MeshRenderer>();
        r.SetSharedMaterial(&assets.MakeMaterial(BuiltinShader::VisionCone, c));
        r.castShadow = false;
    }
};

// Radius and height repeat the capsule mesh's 0.45 and 1.8, so the room an agent takes on the
// navigation mesh matches the body drawn; change them together.
NavigationAgent& Walker(SceneObject& o, float speed, float acceleration, float turn) {
    auto& a = o.AddComponent<NavigationAgent>();
    a.SetSpeed(speed);
    a.SetAcceleration(acceleration);
    a.SetAngularSpeed(turn);
    a.SetRadius(0.45f);
    a.SetHeight(1.8f);
    return a;
}

// The normal tick is requested in both cases and `late` adds the late one: the watcher takes the
// first alone, the director takes both.
void Subscribe(Kestrune::Core::BaseMono& m, Kestrune::Core::Ticker* ticker, bool late) {
    m.tick = true;
    m.lateTick = late;
    m.ticker = ticker;
}
}  // namespace

void BuildSandbox(Scene& scene, const SandboxConfig& config) {
    auto& assets = scene.CreateObject("Assets").AddComponent<SandboxAssets>();
    // The light belongs to the Graphics singleton, not to the scene, so it is reset here in case
    // an earlier scene changed it.
    Graphics::Instance().Light() = Lighting{};
    // A failed bake is logged and the build goes on. The watcher then stays idle, since its Tick
    // returns early while its agent is off the navigation mesh.
    if (!BuildArena(scene, assets)) Log::Error("sandbox: the arena could not be baked");
    auto& capsule = assets.Keep(Procedural::Capsule(0.45f, 1.8f, 20));
    auto& cube = assets.Keep(Procedural::Box());
    Builder b{scene, assets, capsule};

    // Boxes on their spots, each a trigger the player picks it up by.
    std::vector<Vector3> homes = ScatterBoxes(Random::Shared(), config.boxes);
    auto& boxMat = assets.MakeMaterial(BuiltinShader::Lit, Color(0.9f, 0.58f, 0.2f));
    std::vector<SceneObject*> boxes;
    for (size_t i = 0; i < homes.size(); ++i) {
        auto& o = scene.CreateObject("Box " + std::to_string(i + 1));
        // Raised by half of the 0.9 scale, so the box rests on its spot instead of being sunk into
        // it.
        o.SetPosition(homes[i] + Vector3(0.f, 0.45f, 0.f));
        o.SetLocalScale(Vector3(0.9f));
        o.SetRotation(Euler(0.f, 20.f * static_cast<float>(i), 0.f));
        o.AddComponent<MeshFilter>().SetSharedMesh(&cube);
        o.AddComponent<MeshRenderer>().SetSharedMaterial(&boxMat);
        auto& c = o.AddComponent<BoxCollider>();
        c.SetSize(Vector3(1.4f));
        c.SetTrigger(true);
        auto& t = o.AddComponent<Touchable>();
        // The index is the box's place in both `homes` and `boxes`, and the round receives the
        // same `homes`. Index 2 is therefore "Box 3" for the touch, the round and the director;
        // reordering one list alone would mix them up.
        t.index = static_cast<int>(i);
        boxes.push_back(&o);
    }

    // The goal: a green pad with a trigger over it and a burst for each delivery.
    auto& goal = scene.CreateObject("Goal");
    goal.SetPosition(LevelLayout::GoalCenter());
    auto& zone = goal.AddComponent<BoxCollider>();
    zone.SetSize(LevelLayout::GoalSize());
    zone.SetCenter({0.f, 1.f, 0.f});
    zone.SetTrigger(true);
    goal.AddComponent<Touchable>().kind = Touchable::Kind::Goal;
    auto& pad = goal.CreateChild("Pad");
    pad.SetLocalPosition({0.f, 0.02f, 0.f});
    // The footprint comes from the trigger's own size, so the green area shows where a delivery
    // counts. At 0.04 thick and centred at 0.02, the pad's underside is level with the goal's
    // origin.
    pad.SetLocalScale({LevelLayout::GoalSize().x, 0.04f, LevelLayout::GoalSize().z});
    pad.AddComponent<MeshFilter>().SetSharedMesh(&cube);
    pad.AddComponent<MeshRenderer>().SetSharedMaterial(
        &assets.MakeMaterial(BuiltinShader::Lit, Color(0.3f, 0.85f, 0.45f)));
    pad.GetComponent<MeshRenderer>()->castShadow = false;
    auto& fx = goal.CreateChild("Burst");
    fx.SetLocalPosition({0.f, 0.5f, 0.f});
    auto& ps = fx.AddComponent<ParticleSystem>();
    // The burst waits for the director, which gets it as `burst` below.
    ps.playOnAwake = false;
    ps.startLifetime = {0.5f, 1.1f};
    ps.startSpeed = {3.f, 7.f};
    ps.startSize = {0.2f, 0.45f};
    ps.startColor = Color(1.f, 0.8f, 0.3f, 1.f);
    ps.gravity = 6.f;
    ps.coneAngle = 60.f;
    ps.SetSharedMaterial(&assets.MakeMaterial(BuiltinShader::Particles, Color::White(),
                                              &assets.Keep(Procedural::SoftDot(64))));

    // The player: a yellow capsule, its sight cone and trail.
    auto& player = b.Actor("Player", LevelLayout::PlayerStart(),
                           assets.MakeMaterial(BuiltinShader::Lit, Color(0.95f, 0.85f, 0.25f)));
    // Not made a trigger, unlike the colliders of the boxes, the goal and the watcher that it
    // meets.
    auto& body = player.AddComponent<CapsuleCollider>();
    body.SetRadius(0.45f);
    body.SetHeight(1.8f);
    body.SetCenter({0.f, 0.9f, 0.f});
    auto& playerAgent = Walker(player, 5.f, 40.f, 720.f);
    // One mesh serves twice, as the visible yellow cone and as a mask in the fog, so what is drawn
    // as sight and what the fog leaves clear stay the same shape.
    auto& sight = assets.Keep(Procedural::Cone(7.f, 70.f, 32));
    b.Cone(player, sight, Color(1.f, 0.95f, 0.6f, 0.3f));
    auto& trailObj = player.CreateChild("Trail");
    trailObj.SetLocalPosition({0.f, 0.1f, 0.f});
    auto& trail = trailObj.AddComponent<TrailRenderer>();
    trail.time = 0.6f;
    trail.startWidth = 0.5f;
    trail.startColor = Color(1.f, 1.f, 1.f, 0.5f);
    trail.SetSharedMaterial(&assets.MakeMaterial(BuiltinShader::Line, Color::White()));

    // The watcher: a red capsule with a red cone, touching the player by a trigger.
    auto& watcherObj = b.Actor("Watcher", LevelLayout::WatcherStart(),
                               assets.MakeMaterial(BuiltinShader::Lit, Color(0.85f, 0.15f, 0.15f)));
    auto& reach = watcherObj.AddComponent<SphereCollider>();
    reach.SetRadius(0.8f);
    reach.SetCenter({0.f, 0.9f, 0.f});
    reach.SetTrigger(true);
    watcherObj.AddComponent<Touchable>().kind = Touchable::Kind::Watcher;
    // The speed is only a starting value: Watcher::Enter replaces it with patrolSpeed or
    // chaseSpeed at each change of mode. Acceleration and turn rate stay as given.
    Walker(watcherObj, 2.5f, 20.f, 360.f);
    auto& watcher = watcherObj.AddComponent<Watcher>();
    // Needed before Initialize runs, because entering patrol picks the nearest waypoint at once.
    watcher.waypoints = LevelLayout::Waypoints();
    watcher.target = &player;
    watcher.initOnStart = true;
    Subscribe(watcher, config.ticker, false);
    // Built from the same radius and angle that CanSee tests. They are read once, so changing them
    // on the watcher later leaves the drawn cone as it was.
    auto& watcherCone = assets.Keep(Procedural::Cone(watcher.sightRadius, watcher.viewAngle, 32));
    b.Cone(watcherObj, watcherCone, Color(1.f, 0.25f, 0.2f, 0.35f));

    // A full circle of radius 3 that goes only into the fog mask: the ground close around the
    // player stays clear even behind their back.
    auto& around = assets.Keep(Procedural::Cone(3.f, 360.f, 48));
    BuildView(scene, assets, player, config.ticker, {&sight, &around});

    auto& director = scene.CreateObject("Round").AddComponent<RoundDirector>();
    director.round.emplace(config.round, homes);
    director.boxes = boxes;
    director.player = &player;
    director.playerAgent = &playerAgent;
    director.watcher = &watcher;
    director.burst = &ps;
    director.autopilot = config.autopilot;
    director.quitWhenOver = config.quitWhenOver;
    director.sceneName = config.sceneName;
    if (config.hud) director.hud = BuildHud(scene);
    // A device that is already open is kept; the null device is opened only when there is none.
    if (config.silent && !AudioSystem::Instance().IsOpen()) AudioSystem::Instance().OpenNull();
    director.pickupClip = Art::Pickup();
    director.deliverClip = Art::Pickup();
    director.caughtClip = Art::Laugh(0);
    director.tickClip = Art::ClockTick();
    Subscribe(director, config.ticker, true);
    player.AddComponent<PlayerTouch>().director = &director;

    const Round& round = *director.round;
    Log::Info("round: " + std::to_string(round.BoxCount()) + " boxes, deliver " +
              std::to_string(round.Settings().required) + " within " + round.ClockText() +
              ", carry up to " + std::to_string(round.Settings().carryLimit));
}

void RegisterSandboxScene(SceneManager& scenes, const SandboxConfig& config) {
    // The config is captured by value, since the callback may run after the caller's copy is gone.
    // Its ticker is still a plain pointer and must outlive the scene.
    scenes.Register(config.sceneName, [config](Scene& scene) { BuildSandbox(scene, config); });
}

// Takes the default round length plus 10 seconds to spare, rounded up to whole frames. A 60 second
// round at 0.25 seconds a frame would give 70 / 0.25 = 280. `frameTime` must be above zero.
int64_t SandboxFrameLimit(float frameTime) {
    RoundSettings round;
    return static_cast<int64_t>(std::ceil((round.duration + 10.f) / frameTime));
}

RoundDirector* FindDirector(Scene& scene) {
    // The name has to match the one BuildSandbox gives the director's object. A scene without it
    // yields nullptr, as does an object of that name without the component.
    SceneObject* o = scene.Find("Round");
    return o ? o->GetComponent<RoundDirector>() : nullptr;
}

}  // namespace Cragwatch::Sandbox
