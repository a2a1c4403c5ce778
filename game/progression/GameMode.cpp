/*
 * Keeps a chapter's record in the save data and checks its authored set-up. The getters and
 * setters go to GameData on each call under keys made from the chapter's id, so changing an id
 * leaves the old record behind. The setters raise nothing themselves; OnWon, OnLost and Unlock
 * build on them and raise OnChangedEvent after storing, so listeners read the new record.
 */
#include "game/progression/GameMode.h"

#include "engine/core/Fields.h"
#include "framework/events/ShortDoubleField.h"
#include "framework/storage/GameData.h"

namespace Cragwatch {

using Kestrune::DataStorage::GameData;

void Enemy::Fields(Engine::FieldVisitor& f) {
    f("kind", kind);
    f("prefab", prefab);
}

bool HasKind(std::span<const Enemy> enemies, MonsterKind kind) {
    for (const Enemy& e : enemies)
        if (e.kind == kind) return true;
    return false;
}

bool GameMode::Unlocked() const {
    // With nothing saved yet, a chapter that requires no other starts unlocked and the rest start
    // locked.
    return GameData::Get<bool>(id + "_unlocked", requireMode == nullptr);
}
void GameMode::SetUnlocked(bool v) {
    GameData::Set(id + "_unlocked", v);
}
int32_t GameMode::Won() const {
    return GameData::Get<int32_t>(id + "_won", 0);
}
void GameMode::SetWon(int32_t v) {
    GameData::Set(id + "_won", v);
}
int32_t GameMode::Lost() const {
    return GameData::Get<int32_t>(id + "_lost", 0);
}
void GameMode::SetLost(int32_t v) {
    GameData::Set(id + "_lost", v);
}

bool GameMode::Unlockable() const {
    // One win in the required chapter is enough; unlockCost plays no part here.
    return !Unlocked() && requireMode != nullptr && requireMode->Won() > 0;
}

void GameMode::OnWon() {
    SetWon(Won() + 1);
    OnChangedEvent();
}

void GameMode::OnLost() {
    SetLost(Lost() + 1);
    OnChangedEvent();
}

void GameMode::Unlock() {
    // A repeated call raises no event. Neither Unlockable() nor unlockCost is looked at, so both
    // are up to the caller.
    if (Unlocked()) return;
    SetUnlocked(true);
    OnChangedEvent();
}

void GameMode::Check(std::vector<ContentProblem>& problems) const {
    if (!goal) problems.push_back({"/goal", "a chapter needs a goal template"});
    if (playerCount < 1)
        problems.push_back({"/playerCount", "expected at least 1 participant (the player)"});
    if (goalItemCount < 1) problems.push_back({"/goalItemCount", "expected at least 1 goal item"});
    if (time <= 0.f) problems.push_back({"/time", "expected a match time above 0 seconds"});
    for (size_t i = 0; i < enemies.size(); ++i)
        if (!enemies[i].prefab)
            problems.push_back(
                {"/enemies/" + std::to_string(i) + "/prefab", "a monster needs its template"});
    // Walking the chain must end: a cycle would leave every chapter in it locked forever.
    const GameMode* m = requireMode;
    // The step limit catches a loop that this chapter leads into without being part of it: if A
    // requires B, and B and C require each other, a check of A never meets A again and stops at
    // step 1001.
    for (size_t steps = 0; m; m = m->requireMode, ++steps) {
        if (m == this || steps > 1000) {
            problems.push_back(
                {"/requireMode", "the chain of required chapters loops back to \"" + id + "\""});
            break;
        }
    }
}

void GameMode::Fields(Engine::FieldVisitor& f) {
    BaseSO::Fields(f);
    f("requireMode", requireMode);
    f("unlockCost", unlockCost);
    f("bigIcon", bigIcon);
    f("smallIcon", smallIcon);
    f("powerUpIcon", powerUpIcon);
    f("powerUpText", powerUpText);
    f("bgm", bgm);
    f("time", time);
    f("playerCount", playerCount);
    f("goalItemCount", goalItemCount);
    f("bonus", bonus);
    f("scoreBonus", scoreBonus);
    f("darkMode", darkMode);
    f("goal", goal);
    f("availablePowerUps", availablePowerUps);
    f("enemies", enemies);
}

}  // namespace Cragwatch
