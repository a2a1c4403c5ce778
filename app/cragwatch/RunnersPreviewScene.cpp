/*
 * Builds a playable preview of one chapter and keeps it running. When the "runners" scene loads,
 * BuildPreview fetches its assets by id, then makes the camera, map, goal, runners, monsters and
 * on-screen stick. A driver component takes over from there, beginning the match, reviving the
 * player and logging progress on each tick. The parts meet in variables owned by the content: the
 * match flags, the player, the camera and the input record. The build order matters: the
 * navigation mesh is baked before runners stand on it, the statuses are dealt before runners take
 * them, and the driver exists before the player is handed to it.
 */
#include "app/cragwatch/RunnersPreviewScene.h"

#include <memory>
#include <vector>

#include "engine/core/ObjectTemplate.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/navigation/NavigationAgent.h"
#include "engine/render/Camera.h"
#include "engine/text/RichText.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "framework/core/BaseMono.h"
#include "framework/core/Pools.h"
#include "framework/input/Joystick.h"
#include "game/characters/FollowCamera.h"
#include "game/characters/MovableCharacter.h"
#include "game/match/Leaderboard.h"
#include "game/monsters/Orange.h"
#include "game/monsters/Purple.h"
#include "game/monsters/Red.h"
#include "game/progression/GameMode.h"
#include "game/progression/Skin.h"
#include "game/runners/PlayerAutopilot.h"
#include "game/runners/Runner.h"
#include "game/runners/RunnerSkin.h"
#include "game/world/Goal.h"
#include "game/world/Map.h"
#include "game/world/NavMeshBake.h"

namespace Cragwatch::App {

namespace {
using namespace Engine;
using Characters::CharacterCollection;
using Characters::CharacterStat;
using Characters::MovableCharacter;

// Both times are in seconds: the first counts from the level load, the second from the moment the
// player goes down.
constexpr float MatchBeginsAfter = 3.f;
constexpr float ReviveAfter = 3.f;
// Seen from the player, the offset rises at atan(13 / 8.5), about 57 degrees, so a pitch of 58
// keeps the player near the middle of the view. Change the offset and the pitch together.
const Vector3 CameraOffset{0.f, 13.f, -8.5f};
constexpr float CameraPitch = 58.f;

// The switch has no default, so a compiler that checks enum switches can report a mode added
// later. The empty string covers a value outside the enum.
const char* ModeName(PlayerAutopilot::Mode m) {
    switch (m) {
        case PlayerAutopilot::Mode::Collect:
            return "collecting";
        case PlayerAutopilot::Mode::Deliver:
            return "delivering";
        case PlayerAutopilot::Mode::Hide:
            return "hiding";
        case PlayerAutopilot::Mode::Flee:
            return "fleeing";
        case PlayerAutopilot::Mode::Idle:
            return "idle";
    }
    return "";
}

// Runs the preview: begins the match after a short lobby, moves the camera after the player,
// walks the monsters, turns Space into the box button and prints the feed and the goal.
class RunnersPreviewDriver : public Kestrune::Core::BaseMono,
                             public Kestrune::Events::IEventListener<std::string> {
public:
    // Borrowed pointers. Most are set while the component is configured, but `player` and
    // `autopilot` are filled in later by BuildPreview, and `goal` stays null when the chapter has
    // none, so the methods test for null before use.
    Runner* player = nullptr;
    Camera* camera = nullptr;
    Kestrune::Variables::BooleanVariable* isMatchBegan = nullptr;
    Kestrune::Variables::BooleanVariable* isMatchEnd = nullptr;
    Kestrune::Events::StringEvent* messageEvent = nullptr;
    Goal* goal = nullptr;
    PlayerAutopilot* autopilot = nullptr;
    std::string TypeName() const override { return "RunnersPreviewDriver"; }

    void OnEventRaised(const std::string& text) override {
        Log::Info("feed: " + Text::StripRichText(text));
    }
    void ListenEvents() override {
        if (messageEvent) messageEvent->AddListener(this);
    }
    // Has to mirror ListenEvents: the event is a content asset that can outlive this component,
    // and would otherwise keep a pointer to a destroyed listener.
    void StopListenEvents() override {
        if (messageEvent) messageEvent->RemoveListener(this);
    }

    void Tick() override {
        // The variable is its own once-only guard: after SetValue(true) the test fails on later
        // ticks, and it also fails if something else has already begun the match.
        if (isMatchBegan && !isMatchBegan->Value() &&
            Time::TimeSinceLevelLoad() > MatchBeginsAfter) {
            isMatchBegan->SetValue(true);
            Log::Info("runners: the match begins");
        }
        if (player && Input::Instance().GetKeyDown(SDL_SCANCODE_SPACE)) player->OnBoxClicked();
        // Thrown: the preview goes on, the player comes back as after a revive.
        if (player && !player->Alive()) {
            // Adds up only while the player is down, and returns to zero on the revive, so the
            // next fall waits the full time again.
            downFor_ += Time::DeltaTime();
            if (downFor_ > ReviveAfter) {
                downFor_ = 0.f;
                player->Revive();
                Log::Info("runners: the player is revived");
            }
        }
        // Starts at zero, so the first tick with a player reports at once, and later reports come
        // about ten seconds apart.
        report_ -= Time::DeltaTime();
        if (player && report_ <= 0.f) {
            report_ = 10.f;
            Vector3 p = player->Position();
            // The pair printed is x and z, the ground plane; height is left out.
            Log::Info("runners: player at (" + std::to_string(p.x) + ", " + std::to_string(p.z) +
                      "), carrying " + std::to_string(player->CollectCount()) + ", score " +
                      std::to_string(player->Status ? player->Status->Score : 0) +
                      (autopilot ? std::string(", autopilot ") + ModeName(autopilot->CurrentMode())
                                 : std::string()));
        }
        // Logs only when the count changes. The match end is set inside this block, so it follows
        // the change that completes the goal and is not repeated on every tick.
        if (goal && goal->CollectedCount() != lastCollected_) {
            lastCollected_ = goal->CollectedCount();
            Log::Info("runners: goal " + std::to_string(lastCollected_) + "/" +
                      std::to_string(goal->GoalCount()) +
                      (goal->IsCollectDone() ? ", collected: the runners win" : ""));
            // The round is over: nobody is a target any more.
            if (goal->IsCollectDone() && isMatchEnd) isMatchEnd->SetValue(true);
        }
    }
    // Runs in the late tick, so the camera takes the position the player has after the frame's
    // regular ticks. The rotation is constant, so the view does not turn with the player.
    void LateTick() override {
        if (!player || !camera) return;
        camera->Owner().SetPositionAndRotation(player->Position() + CameraOffset,
                                               Euler(Vector3(CameraPitch, 0.f, 0.f)));
    }

private:
    float downFor_ = 0.f;
    // -1 is below any real count, so the first tick with a goal also logs its starting state, such
    // as 0 of 12.
    int32_t lastCollected_ = -1;
    float report_ = 0.f;
};

// Logs a missing asset and returns null instead of stopping, so BuildPreview can ask for all of
// its assets and one run names each missing id.
template <class T>
T* Need(const Content::ContentDatabase& db, const std::string& id) {
    T* t = db.Get<T>(id);
    if (!t) Log::Error("runners preview: content has no \"" + id + "\"");
    return t;
}

// An on-screen stick in the lower left that writes the player's joystick record (and reads
// WASD and the arrows itself).
void BuildJoystick(Scene& scene, Kestrune::Input::InputHandlerDataVariable& data,
                   Kestrune::Core::Ticker& ticker) {
    using namespace Engine::UI;
    auto& canvasObj = scene.CreateObject("Hud");
    canvasObj.AddComponent<Canvas>();
    auto& scaler = canvasObj.AddComponent<CanvasScaler>();
    scaler.referenceResolution = {1280, 720};
    // Halfway between following the width (0) and following the height (1).
    scaler.matchWidthOrHeight = 0.5f;
    // Uses one point as both anchors and as the pivot, so the size stays fixed and the position is
    // an offset from that point. The hint, with anchor {1, 0} and position {-30, 30}, has its
    // lower right corner 30 units in from the right edge and 30 above the bottom.
    auto rect = [](SceneObject& parent, const char* name, Vector2 anchor, Vector2 pos,
                   Vector2 size) -> SceneObject& {
        SceneObject& o = parent.CreateChild(name);
        RectTransform& rt = RectOf(o);
        rt.SetAnchors(anchor, anchor);
        rt.SetPivot(anchor);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(pos);
        return o;
    };
    SceneObject& stick = rect(canvasObj, "Joystick", {0, 0}, {40, 40}, {220, 220});
    SceneObject& bg = rect(stick, "Background", {0.5f, 0.5f}, {0, 0}, {220, 220});
    bg.AddComponent<Engine::UI::Image>().SetColor(Color(1, 1, 1, 0.25f));
    SceneObject& knob = rect(bg, "Handle", {0.5f, 0.5f}, {0, 0}, {90, 90});
    auto& knobImage = knob.AddComponent<Engine::UI::Image>();
    knobImage.SetColor(Color(1, 1, 1, 0.8f));
    // The knob lies over the background, so it must not take the press meant for the stick; the
    // hint text is passed over in the same way.
    knobImage.SetRaycastTarget(false);
    auto& hint = rect(canvasObj, "Hint", {1, 0}, {-30, 30}, {520, 40}).AddComponent<Label>();
    hint.SetText("WASD / stick: run    Space: hide in the box");
    hint.SetFontSize(22.f);
    hint.SetAlignment(Text::HorizontalAlign::Right, Text::VerticalAlign::Middle);
    hint.SetRaycastTarget(false);
    // The stick writes to the record it is given here, the same one the autopilot receives when it
    // plays.
    auto& joystick = stick.AddConfiguredComponent<Kestrune::Input::FixedJoystick>(
        [&](Kestrune::Input::FixedJoystick& j) {
            j.data = &data;
            j.handleRange = 1.f;
            j.deadZone = 0.1f;
            j.background.Reset(&RectOf(bg));
            j.handle.Reset(&RectOf(knob));
            j.initOnStart = true;
            j.tick = true;
            j.ticker = &ticker;
        });
    (void)joystick;
}

// Gives up quietly when something essential is missing: it logs and returns, leaving the scene
// empty, or with just a camera and level if the map object has no Map.
void BuildPreview(Scene& scene, const Content::ContentDatabase& db, const Options& options) {
    // Needs a current application, which is dereferenced without a test.
    Engine::UI::UISystem::Install(*Application::Current());
    const std::string chapterId = options.chapter.empty() ? "chapter01" : options.chapter;
    const ObjectTemplate* mapTemplate = db.FindTemplate("map");
    const ObjectTemplate* runnerTemplate = db.FindTemplate("runner");
    auto* mode = Need<GameMode>(db, chapterId);
    auto* ticker = Need<Kestrune::Core::Ticker>(db, "ticker");
    auto* pools = Need<Kestrune::Pools::Pools>(db, "pools");
    auto* playerStat = Need<CharacterStat>(db, "runnerStat");
    auto* aiStat = Need<CharacterStat>(db, "runnerAIStat");
    auto* skins = Need<SkinManager>(db, "skinManager");
    auto* leaderboard = Need<Leaderboard>(db, "leaderboard");
    auto* input = Need<Kestrune::Input::InputHandlerDataVariable>(db, "inputHandlerData");
    auto* began = Need<Kestrune::Variables::BooleanVariable>(db, "isMatchBegan");
    auto* ended = Need<Kestrune::Variables::BooleanVariable>(db, "isMatchEnd");
    auto* playerVar = Need<RunnerVariable>(db, "playerRunner");
    auto* cameraVar = Need<Characters::CameraVariable>(db, "runnerCamera");
    auto* messages = Need<Kestrune::Events::StringEvent>(db, "messageEvent");
    if (!mapTemplate || !runnerTemplate || !mode || !ticker || !pools || !playerStat || !aiStat ||
        !skins || !leaderboard || !input || !began || !ended || !playerVar || !cameraVar ||
        !messages) {
        Log::Error("runners preview: missing content (map, runner or the assets above)");
        return;
    }
    // These flags live in the content, not the scene, so they may hold values from an earlier
    // match. A leftover true in isMatchBegan would make the driver skip its begin step.
    began->SetValue(false);
    ended->SetValue(false);
    // Created only when absent, so an existing record stays shared with whoever already holds it.
    if (!input->Value()) input->SetValue(std::make_shared<Kestrune::Input::InputHandlerData>());

    auto& camObj = scene.CreateObject("Camera");
    auto& cam = camObj.AddComponent<Camera>();
    cam.backgroundColor = Color(0.12f, 0.13f, 0.16f);
    cam.fieldOfView = 50.f;
    cam.farClipPlane = 200.f;
    cameraVar->SetValue(&cam);

    auto& level = scene.CreateObject("Level");
    SceneObject& mapObject = Instantiate(*mapTemplate, &level);
    Map* map = mapObject.GetComponent<Map>();
    if (!map) return;
    // Comes before the bake, so the mesh is built from the map as set up for this chapter's
    // enemies. The later position lookups pass the same list.
    map->Setup(mode->enemies);
    // The runners stand on the mesh as they spawn: bake now rather than on the first frame.
    if (auto* bake = mapObject.GetComponent<NavMeshBake>(); bake && !bake->Baked())
        bake->Initialize();

    // Stays null when the chapter has no goal or the map has no place for it. The preview still
    // runs, without goal reports and without Red.
    Goal* goal = nullptr;
    if (mode->goal && map->GetGoalPosition()) {
        SceneObject& goalObject = pools->Spawn(*mode->goal, nullptr, true);
        goalObject.SetPositionAndRotation(map->GetGoalPosition()->Position(),
                                          map->GetGoalPosition()->Rotation());
        goal = goalObject.GetComponent<Goal>();
        if (goal)
            goal->SpawnGoalItem(mode->goalItemCount, mode->goalItemCount,
                                map->GetGoalItemSpawnAreas(mode->enemies));
    }

    // The roster: the player first, then AI runners in the other skins.
    const int count = std::max(mode->playerCount, 4);
    // The current skin goes first, for the player. At least four runners take part: with a
    // playerCount of 1 the count is 4, and three more skins are asked for.
    std::vector<Skin*> dealt{skins->CurrentSkin()};
    for (Skin* s : skins->GetRandomSkinForMatch(count - 1)) dealt.push_back(s);
    // Has to come before the runner loop, which reads RunnerStatuses by index up to count - 1.
    leaderboard->GenerateRunnerStatus(count, dealt);
    auto& driver = scene.CreateObject("Preview").AddConfiguredComponent<RunnersPreviewDriver>(
        [&](RunnersPreviewDriver& d) {
            d.ticker = ticker;
            d.tick = true;
            d.lateTick = true;
            d.camera = &cam;
            d.isMatchBegan = began;
            d.isMatchEnd = ended;
            d.messageEvent = messages;
            d.goal = goal;
        });
    for (int i = 0; i < count; ++i) {
        RunnerStatus* status = leaderboard->RunnerStatuses[static_cast<size_t>(i)];
        // The search matters for the player only: runner 0 takes the status marked IsPlayer. For
        // runner 2, say, the one status that can match is the one it already holds, so it keeps
        // RunnerStatuses[2].
        for (RunnerStatus* s : leaderboard->RunnerStatuses)
            if (s->IsPlayer == (i == 0) && (i == 0 || s == status)) status = s;
        SceneObject& o = Instantiate(*runnerTemplate, &level);
        Vector3 at = map->GetSpawnPosition();
        o.SetPosition(at);
        auto* r = o.GetComponent<Runner>();
        if (!r) continue;
        // Set up now, in the launcher's order, instead of at the first frame.
        r->initOnStart = false;
        // Done by hand before the skin, stat and status are applied. With initOnStart left on, the
        // start would initialize the runner again on top of them.
        r->Initialize();
        r->Wrap(at);
        // A status without a skin leaves the runner with the look of its template.
        if (status->Skin) ApplySkin(o, *status->Skin);
        r->SetSteal(false);
        r->SetStackCapacity(1);
        if (i == 0) {
            r->SetAsPlayer(playerStat, mode->darkMode);
            // The player is handed over twice: the driver uses this pointer directly, while the
            // autopilot finds the runner through the variable set next.
            driver.player = r;
            playerVar->SetValue(r);
        } else {
            r->SetAsAI(aiStat, mode->darkMode);
            // About three AI runners in ten move at 1.5 times the speed. The draw uses the shared
            // generator, so it follows the run's seed.
            r->SetSpeedMult(Random::Shared().Value() < 0.3f ? 1.5f : 1.f);
        }
        r->SetStatus(status);
    }

    // The chapter's monsters at their start poses, hunting by their own states.
    for (const Enemy& e : mode->enemies) {
        SceneObject* pose = map->GetEnemyPosition(e, mode->enemies);
        // An entry without a prefab, or one the map has no position for, is skipped, and the
        // others still spawn.
        if (!e.prefab || !pose) continue;
        SceneObject& m = pools->Spawn(*e.prefab, nullptr, true);
        m.SetPositionAndRotation(pose->Position(), pose->Rotation());
        if (auto* c = m.GetComponent<MovableCharacter>()) c->Wrap(pose->Position());
        // The component found on the spawned object decides which map data it gets, so other
        // monsters pass through both tests untouched.
        if (auto* purple = m.GetComponent<Purple>())
            purple->SetPurpleManholes(map->GetPurpleManholes(mode->enemies));
        if (auto* orange = m.GetComponent<Orange>()) orange->SetOrangePath(map->GetOrangePath());
    }
    // Red waits at the goal, as while a match's clock runs.
    if (const ObjectTemplate* redTemplate = db.FindTemplate("monsterRed"); redTemplate && goal) {
        SceneObject& redObject = pools->Spawn(*redTemplate, nullptr, true);
        // Without a redPosition of its own, the goal's own pose is used.
        const SceneObject& pose = goal->redPosition ? *goal->redPosition : goal->Owner();
        redObject.SetPositionAndRotation(pose.Position(), pose.Rotation());
        if (auto* red = redObject.GetComponent<Red>()) {
            red->Wrap(pose.Position());
            red->OnWaiting();
        }
    }

    // Relies on the input record made sure of above, since the stick writes into it.
    BuildJoystick(scene, *input, *ticker);
    // Headless and screenshot runs get the autopilot even without autoplay, as nobody is there to
    // move the stick.
    if (options.autoplay || options.headless || !options.screenshot.empty()) {
        driver.autopilot = &scene.CreateObject("Autopilot")
                                .AddConfiguredComponent<PlayerAutopilot>([&](PlayerAutopilot& p) {
                                    p.player = playerVar;
                                    p.inputHandlerData = input;
                                    p.ticker = ticker;
                                    // Ticks early, so its input is in the record before the
                                    // frame's regular ticks.
                                    p.earlyTick = true;
                                });
        Log::Info("runners preview: the autopilot plays the player");
    }
    Log::Info("runners preview: chapter \"" + chapterId + "\", " + std::to_string(count) +
              " runners, goal of " + std::to_string(goal ? goal->GoalCount() : 0));
}
}  // namespace

void RegisterRunnersPreviewScene(SceneManager& scenes, const Options& options,
                                 const Content::ContentDatabase& content) {
    // The builder runs later, at each load of the scene. It copies the options but keeps a
    // reference to the content, so the database must outlive the scene manager's use of it.
    scenes.Register("runners",
                    [&content, options](Scene& scene) { BuildPreview(scene, content, options); });
}

}  // namespace Cragwatch::App
