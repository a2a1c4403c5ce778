#include "app/cragwatch/SightPreviewScene.h"

#include <iostream>
#include <memory>

#include "app/cragwatch/Content.h"
#include "engine/authoring/NavigationSettings.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "framework/core/BaseMono.h"
#include "game/characters/FollowCamera.h"
#include "game/characters/MovableCharacter.h"

namespace Cragwatch::App {

namespace {
using namespace Cragwatch::Characters;

// Sends the watcher to a new random point of the arena whenever it arrives (or gives up
// after a while), with its cone drawn as the player's is.
class SightPreviewDriver : public Kestrune::Core::BaseMono {
public:
    MovableCharacter* walker = nullptr;
    FollowCamera* rig = nullptr;
    std::string TypeName() const override { return "SightPreviewDriver"; }

    void Tick() override {
        if (!walker || !walker->stat) return;
        const CharacterStat& s = *walker->stat;
        if (!started_) {
            started_ = true;
            // After the watcher's own set-up, which builds its cone silently.
            if (walker->fieldOfView)
                walker->fieldOfView->Setup(true, false, s.viewRadius, s.viewAngle, s.attackRadius);
            if (rig) rig->Follow(&walker->Owner());
        }
        legTime_ -= Engine::Time::DeltaTime();
        if (legTime_ > 0.f && !walker->IsReachDestination()) return;
        legTime_ = 6.f;
        // Around the arena's middle, so the walks cross it rather than hug the walls.
        Engine::Vector3 next =
            MovableCharacter::GetWanderTarget(Engine::Vec3::Zero, s.wanderingRadius);
        walker->MovePosition(next, s.walkSpeed, s.stoppingDistance);
    }

private:
    bool started_ = false;
    float legTime_ = 0.f;
};
}  // namespace

void RegisterSightPreviewScene(Engine::SceneManager& scenes, const Options& options) {
    scenes.Register("sight", [options](Engine::Scene& scene) {
        // The preview reads its arena from the content folder on first use and keeps it.
        static std::unique_ptr<GameContent> content;
        if (!content) content = LoadContent(options);
        if (!content) return;
        const Engine::ObjectTemplate* arena = content->database.FindTemplate("sightArena");
        auto* ticker = content->database.Get<Kestrune::Core::Ticker>("ticker");
        auto* nav = content->database.Get<Engine::Authoring::NavigationSettings>("sightNavigation");
        if (!arena || !ticker || !nav) {
            Engine::Log::Error("sight: the content lacks sightArena, ticker or sightNavigation");
            return;
        }
        Engine::SceneObject& root = Engine::Instantiate(*arena);
        if (!nav->BakeScene(scene)) Engine::Log::Error("sight: the arena's navigation mesh failed");
        auto& driver = scene.CreateObject("Preview").AddComponent<SightPreviewDriver>();
        driver.walker = root.GetComponentInChildren<MovableCharacter>();
        driver.rig = root.GetComponentInChildren<FollowCamera>();
        driver.ticker = ticker;
        driver.SetEnabled(false);
        driver.tick = true;
        driver.SetEnabled(true);
    });
}

}  // namespace Cragwatch::App
