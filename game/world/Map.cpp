/*
 * Works out from a chapter's monsters which zones are open and where runners, monsters and boxes
 * may start. Blue's places always count, while the green and orange ones join in only if a monster
 * of that kind takes part. Setup and the lookups share this rule, so boxes and purple monsters are
 * not placed in a zone that was left shut. CheckChapter runs the same lookups and reports those
 * that come back empty as content problems.
 */
#include "game/world/Map.h"

#include "engine/core/Fields.h"
#include "game/progression/CycleShuffle.h"

namespace Cragwatch {

namespace {
void SetAll(const std::vector<Engine::Ref<Engine::SceneObject>>& objects, bool active) {
    for (auto& o : objects)
        if (o) o->SetActive(active);
}

// An open zone loses its doors and mask, a closed one its tunnels. Doors and tunnels are switched
// off here but not on again, so the call expects a map where both are still active.
void SetupZone(bool open, const std::vector<Engine::Ref<Engine::SceneObject>>& doors,
               const std::vector<Engine::Ref<Engine::SceneObject>>& tunnels,
               const Engine::Ref<Engine::SceneObject>& mask) {
    if (open) {
        SetAll(doors, false);
        if (mask) mask->SetActive(false);
    } else {
        SetAll(tunnels, false);
        if (mask) mask->SetActive(true);
    }
}

// Empty references are left out, so callers can use each pointer without a null test and an empty
// result means no usable place.
template <class T>
void AppendLive(std::vector<T*>& out, const std::vector<Engine::Ref<T>>& refs) {
    for (auto& r : refs)
        if (r) out.push_back(r.Get());
}
}  // namespace

void Map::Setup(std::span<const Enemy> enemies) {
    SetupZone(HasKind(enemies, MonsterKind::Green), doorsGreen, tunnelsGreen, greenMask);
    SetupZone(HasKind(enemies, MonsterKind::Orange), doorsOrange, tunnelsOrange, orangeMask);
}

Engine::Vector3 Map::GetSpawnPosition(Engine::Random& random) const {
    // The height of the random point is dropped and the rest scaled by 10: (0.5, 0.8, -0.2)
    // becomes an offset of (5, 0, -2). The result stays within 10 units of the centre, at the
    // centre's height.
    Engine::Vector3 u = random.InsideUnitSphere();
    Engine::Vector3 centre = spawnArea ? spawnArea->Position() : Owner().Position();
    return centre + Engine::Vector3(10.f * u.x, 0.f, 10.f * u.z);
}

Engine::SceneObject* Map::GetEnemyPosition(const Enemy& enemy, std::span<const Enemy> enemies,
                                           Engine::Random& random) const {
    switch (enemy.kind) {
        case MonsterKind::Blue:
            return blueSpawnPosition.Get();
        case MonsterKind::Green:
            return greenSpawnPosition.Get();
        case MonsterKind::Orange:
            return orangeSpawnPosition.Get();
        // Purple has no fixed start and takes a random manhole from the open zones. The emptiness
        // test comes first because there would be nothing to index.
        case MonsterKind::Purple: {
            auto manholes = GetPurpleManholes(enemies);
            if (manholes.empty()) return nullptr;
            return manholes[static_cast<size_t>(
                random.Range(0, static_cast<int>(manholes.size())))];
        }
        // Kinds without a start on the map, Red among them, give null, so callers must test the
        // result.
        default:
            return nullptr;
    }
}

std::vector<Engine::SceneObject*> Map::GetPurpleManholes(std::span<const Enemy> enemies) const {
    std::vector<Engine::SceneObject*> out;
    AppendLive(out, purpleManholesBlue);
    if (HasKind(enemies, MonsterKind::Green)) AppendLive(out, purpleManholesGreen);
    if (HasKind(enemies, MonsterKind::Orange)) AppendLive(out, purpleManholesOrange);
    return out;
}

std::vector<RectArea*> Map::GetGoalItemSpawnAreas(std::span<const Enemy> enemies,
                                                  Engine::Random& random) const {
    std::vector<RectArea*> out;
    AppendLive(out, goalItemSpawnAreasBlue);
    if (HasKind(enemies, MonsterKind::Green)) AppendLive(out, goalItemSpawnAreasGreen);
    if (HasKind(enemies, MonsterKind::Orange)) AppendLive(out, goalItemSpawnAreasOrange);
    // Goal::SpawnItems deals boxes out in list order, so the order decides which areas get one
    // more: 5 boxes over 3 areas put two in each of the first two.
    CycleShuffle(out, random);
    return out;
}

void Map::CheckChapter(const GameMode& mode, std::vector<ContentProblem>& problems) const {
    const std::string chapter = "chapter \"" + mode.id + "\"";
    // Only emptiness matters here, so the random order of the areas has no effect on the check.
    if (GetGoalItemSpawnAreas(mode.enemies).empty())
        problems.push_back({"/goalItemSpawnAreasBlue",
                            chapter + ": its monsters open no zone with a box "
                                      "spawn area, so its boxes have nowhere to appear"});
    for (size_t i = 0; i < mode.enemies.size(); ++i) {
        const Enemy& e = mode.enemies[i];
        const std::string which = chapter + " /enemies/" + std::to_string(i);
        // Checked through the manhole list and not GetEnemyPosition, so the message can name what
        // is lacking.
        if (e.kind == MonsterKind::Purple && GetPurpleManholes(mode.enemies).empty())
            problems.push_back(
                {"/purpleManholesBlue", which + ": a Purple needs a manhole in an open zone"});
        if (e.kind == MonsterKind::Orange) {
            // A route made up solely of empty references counts as having no points, just like a
            // missing route.
            bool any = false;
            if (orangePath)
                for (auto& p : orangePath->points) any = any || static_cast<bool>(p);
            if (!any)
                problems.push_back(
                    {"/orangePath", which + ": Orange's patrol route has no points"});
        }
        // Purple was dealt with above and Red has no start in GetEnemyPosition, so testing them
        // here would report a false problem.
        if (e.kind != MonsterKind::Purple && e.kind != MonsterKind::Red &&
            !GetEnemyPosition(e, mode.enemies))
            problems.push_back(
                {"/" + std::string(e.kind == MonsterKind::Blue    ? "blueSpawnPosition"
                                   : e.kind == MonsterKind::Green ? "greenSpawnPosition"
                                                                  : "orangeSpawnPosition"),
                 which + ": no start pose for this monster"});
    }
}

// CheckChapter's problem paths, such as "/orangePath", repeat these names, so a field renamed here
// has to be renamed there too.
void Map::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("goalSpawnPosition", goalSpawnPosition);
    f("spawnArea", spawnArea);
    f("blueSpawnPosition", blueSpawnPosition);
    f("greenSpawnPosition", greenSpawnPosition);
    f("orangeSpawnPosition", orangeSpawnPosition);
    f("goalItemSpawnAreasBlue", goalItemSpawnAreasBlue);
    f("goalItemSpawnAreasGreen", goalItemSpawnAreasGreen);
    f("goalItemSpawnAreasOrange", goalItemSpawnAreasOrange);
    f("orangePath", orangePath);
    f("purpleManholesBlue", purpleManholesBlue);
    f("purpleManholesGreen", purpleManholesGreen);
    f("purpleManholesOrange", purpleManholesOrange);
    f("doorsGreen", doorsGreen);
    f("doorsOrange", doorsOrange);
    f("tunnelsGreen", tunnelsGreen);
    f("tunnelsOrange", tunnelsOrange);
    f("greenMask", greenMask);
    f("orangeMask", orangeMask);
}

}  // namespace Cragwatch
