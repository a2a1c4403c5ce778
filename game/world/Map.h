// Map: the authored level of a match. A base zone (Blue's) is always open; the Green and
// Orange zones open only when their monster takes part (doors gone, cover hidden) and are
// closed off otherwise (tunnels gone, cover shown). It answers where runners, monsters, the
// goal and the goal's boxes appear.
#pragma once

#include <span>
#include <vector>

#include "engine/math/Random.h"
#include "framework/core/BaseMono.h"
#include "game/progression/GameMode.h"
#include "game/world/OrangePath.h"
#include "game/world/RectArea.h"

namespace Cragwatch {

class Map : public Kestrune::Core::BaseMono {
public:
    Engine::Ref<Engine::SceneObject> goalSpawnPosition;
    Engine::Ref<Engine::SceneObject> spawnArea;
    Engine::Ref<Engine::SceneObject> blueSpawnPosition, greenSpawnPosition, orangeSpawnPosition;
    std::vector<Engine::Ref<RectArea>> goalItemSpawnAreasBlue, goalItemSpawnAreasGreen,
        goalItemSpawnAreasOrange;
    Engine::Ref<OrangePath> orangePath;
    std::vector<Engine::Ref<Engine::SceneObject>> purpleManholesBlue, purpleManholesGreen,
        purpleManholesOrange;
    std::vector<Engine::Ref<Engine::SceneObject>> doorsGreen, doorsOrange;
    std::vector<Engine::Ref<Engine::SceneObject>> tunnelsGreen, tunnelsOrange;
    Engine::Ref<Engine::SceneObject> greenMask, orangeMask;

    void Setup(std::span<const Enemy> enemies);
    Engine::SceneObject* GetGoalPosition() const { return goalSpawnPosition.Get(); }
    // Within 10 units of the spawn area's centre on its plane, denser toward the centre.
    Engine::Vector3 GetSpawnPosition(Engine::Random& random = Engine::Random::Shared()) const;
    Engine::SceneObject* GetEnemyPosition(const Enemy& enemy, std::span<const Enemy> enemies,
                                          Engine::Random& random = Engine::Random::Shared()) const;
    std::vector<Engine::SceneObject*> GetPurpleManholes(std::span<const Enemy> enemies) const;
    // The zones' box areas in zone order, then shuffled into one random cycle.
    std::vector<RectArea*> GetGoalItemSpawnAreas(
        std::span<const Enemy> enemies, Engine::Random& random = Engine::Random::Shared()) const;
    OrangePath* GetOrangePath() const { return orangePath.Get(); }

    // Authoring mistakes that would stop a match of `mode` on this map: no box area for its
    // monster mix, no manhole for a Purple, no patrol point for an Orange, no start pose.
    void CheckChapter(const GameMode& mode, std::vector<ContentProblem>& problems) const;

    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Cragwatch
