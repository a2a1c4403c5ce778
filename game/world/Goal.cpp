/*
 * Counts delivered boxes against a target, both held in integer variables, and lets each kind of
 * goal show a delivery its own way. SpawnGoalItem sets the target and resets the count before
 * items are placed. DropCollectItem then raises the count, calls OnCollectItem and, once the
 * target is met, OnCollectDone and the event. Because the count rises first, kinds with fixed
 * slots find the place of the current box at count minus one.
 */
#include "game/world/Goal.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "framework/core/Pools.h"

namespace Cragwatch {

int32_t Goal::GoalCount() const {
    return goalItemCount ? goalItemCount->Value() : 0;
}
int32_t Goal::CollectedCount() const {
    return collectedGoalItemCount ? collectedGoalItemCount->Value() : 0;
}

// A target of 0 gives 0 instead of a division by zero; 3 of 4 gives 0.75.
float Goal::Progress() const {
    int32_t n = GoalCount();
    return n == 0 ? 0.f : static_cast<float>(CollectedCount()) / static_cast<float>(n);
}

Engine::Vector3 Goal::Position() const {
    return Owner().Position();
}

void Goal::BindVariable() {
    BaseMono::BindVariable();
    if (goal) goal->SetValue(this);
}

// The variable is cleared only while it still holds this goal, so one bound later is not wiped
// out.
void Goal::UnbindVariable() {
    BaseMono::UnbindVariable();
    // A parked goal must not stay findable by the next match's runners.
    if (goal && goal->Value() == this) goal->SetValue(nullptr);
}

void Goal::Initialize() {
    BaseMono::Initialize();
    if (firework) firework->Owner().SetActive(false);
}

void Goal::SetGoalCount(int32_t v) {
    if (goalItemCount) goalItemCount->SetValue(v);
}

// The base sets the counters and places nothing; each kind calls it first and then SpawnItems with
// its own templates.
void Goal::SpawnGoalItem(int32_t goalCount, int32_t, const std::vector<RectArea*>&) {
    SetGoalCount(goalCount);
    if (collectedGoalItemCount) collectedGoalItemCount->SetValue(0);
}

void Goal::SpawnItems(int32_t count, const std::vector<RectArea*>& spawnAreas,
                      const std::vector<const Engine::ObjectTemplate*>& templates) {
    if (count <= 0) return;
    // The loader refuses chapters whose monsters leave no box area; never divide by none.
    if (spawnAreas.empty() || templates.empty() || !pools) {
        Engine::Log::Error(Owner().Name() + ": cannot spawn " + std::to_string(count) +
                           " goal items (" +
                           (spawnAreas.empty()  ? "no spawn area"
                            : templates.empty() ? "no item template"
                                                : "no pools") +
                           ")");
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        // The index wraps round: 5 items over 2 areas go to 0, 1, 0, 1, 0.
        RectArea* area = spawnAreas[static_cast<size_t>(i) % spawnAreas.size()];
        Engine::Vector3 p = area->GetRandomPosition(*random);
        // The pick relies on Range leaving out its upper bound, since size() itself would index
        // past the end.
        const Engine::ObjectTemplate* t =
            templates[static_cast<size_t>(random->Range(0, static_cast<int>(templates.size())))];
        // An empty template entry uses up its turn, so fewer than `count` items can appear.
        if (!t) continue;
        Engine::SceneObject& o = pools->Spawn(*t);
        o.SetPosition(p);
        if (auto* box = o.GetComponent<CollectBox>()) box->DoGround(*random);
    }
}

void Goal::DropCollectItem(CollectBox& collectBox) {
    // This keeps the event from being raised twice: with a target of 3 the third delivery raises
    // it and a fourth returns here uncounted. A target of 0 is done from the start, so nothing is
    // taken.
    if (IsCollectDone()) return;
    if (collectedGoalItemCount) collectedGoalItemCount->SetValue(CollectedCount() + 1);
    OnCollectItem(collectBox);
    // Tested again after the item has been shown, so the last box is in place before anyone hears
    // that the goal is done.
    if (IsCollectDone()) {
        OnCollectDone();
        if (collectDoneEvent) collectDoneEvent->Raise();
    }
}

void Goal::OnCollectItem(CollectBox& collectBox) {
    collectBox.OnBeDroppedToGoal();
}

void Goal::OnWin() {
    if (firework) {
        firework->Owner().SetActive(true);
        firework->Play();
    }
}

// Without pools the box is just switched off.
void Goal::ReturnToPool(CollectBox& box) {
    if (pools)
        pools->Despawn(box.Owner());
    else
        box.Owner().SetActive(false);
}

void Goal::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("goal", goal);
    f("collectDoneEvent", collectDoneEvent);
    f("goalItemCount", goalItemCount);
    f("collectedGoalItemCount", collectedGoalItemCount);
    f("radius", radius);
    f("redPosition", redPosition);
    f("firework", firework);
}

// --- GoalBlock ---

std::vector<GoalBlock::Layer> GoalBlock::Layers(int32_t count) {
    // Layers are added until they hold at least `count` blocks. For 9: 1x1 leaves 8, 2x1 leaves 6,
    // 3x2 leaves 0, which ends the loop. For 10 one block is left over, so a 4x3 layer is added
    // too. A count of 0 or less gives no layers.
    std::vector<Layer> layers;
    int a = 1, b = 1;
    for (int n = count; n >= 1;) {
        layers.push_back({a, b});
        n -= a * b;
        a += 1;
        // Rows stay one behind columns from the second layer on: after 2x1, a becomes 3, which is
        // above b + 1 = 2, so b becomes 2.
        if (a > b + 1) b += 1;
    }
    return layers;
}

std::vector<Engine::Vector3> GoalBlock::SlotCoordinates(int32_t count, const Engine::Vector3& s) {
    std::vector<Engine::Vector3> out;
    auto layers = Layers(count);
    int k = 0;
    // The list runs from smallest to largest, so it is walked backwards to put the largest layer
    // at height 0.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it, ++k) {
        float height = s.y * static_cast<float>(k);
        const int a = it->columns, b = it->rows;
        // Subtracting half the width and adding half a block centres each row on the goal. With
        // s.x = 1, three columns land at -1, 0 and 1, two at -0.5 and 0.5.
        for (int j = 0; j < a; ++j)
            for (int m = 0; m < b; ++m) {
                // The layers can have more places than `count`, so filling stops here and the
                // upper layers are the ones left short.
                if (static_cast<int32_t>(out.size()) >= count) return out;
                // a / 2 and b / 2 as written by the designers' layout: real halves.
                out.push_back(
                    {(static_cast<float>(j) - static_cast<float>(a) / 2.f) * s.x + s.x / 2.f,
                     height,
                     (static_cast<float>(m) - static_cast<float>(b) / 2.f) * s.z + s.z / 2.f});
            }
    }
    return out;
}

void GoalBlock::SpawnGoalItem(int32_t goalCount, int32_t count,
                              const std::vector<RectArea*>& spawnAreas) {
    Goal::SpawnGoalItem(goalCount, count, spawnAreas);
    // Slots of an earlier spawn must not receive this match's blocks.
    slots.clear();
    if (boxSlotPrefab && pools) {
        // The target is read back from its variable, so without goalItemCount it is 0 and no slots
        // are made.
        for (const Engine::Vector3& c : SlotCoordinates(GoalCount(), boxSize)) {
            Engine::SceneObject& slot = pools->Spawn(*boxSlotPrefab, &Owner());
            slot.SetPosition(Owner().Position() + c);
            slot.SetRotation(Engine::Euler(Engine::Vector3(0.f, random->Range(-10.f, 10.f), 0.f)));
            // Slots stay hidden except the front one, which marks where the next block goes. It is
            // switched on at the end of this method and after each delivery.
            slot.SetActive(false);
            slots.emplace_back(slot);
        }
    }
    SpawnItems(count, spawnAreas, boxPrefab);
    if (!slots.empty() && slots.front()) slots.front()->SetActive(true);
}

void GoalBlock::OnCollectItem(CollectBox& box) {
    box.OnBeDroppedToGoal();
    Engine::Ref<Engine::SceneObject> slot;
    // References whose object is gone test false and are skipped, so one delivery can take several
    // entries off the queue.
    while (!slots.empty() && !slot) {
        slot = slots.front();
        slots.pop_front();
    }
    // Detached before it is posed, so the block no longer moves with whatever it was parented to.
    box.Owner().SetParent(nullptr);
    if (slot) {
        slot->SetActive(false);
        box.Owner().SetPositionAndRotation(slot->Position(), slot->Rotation());
    } else {
        box.Owner().SetActive(false);
    }
    if (!slots.empty() && slots.front()) slots.front()->SetActive(true);
}

void GoalBlock::CleanUp() {
    Goal::CleanUp();
    // Only the references are dropped; the slot objects came from the pools and are not despawned
    // here.
    slots.clear();
}

void GoalBlock::Fields(Engine::FieldVisitor& f) {
    Goal::Fields(f);
    f("boxSize", boxSize);
    f("boxSlotPrefab", boxSlotPrefab);
    f("boxPrefab", boxPrefab);
}

// --- GoalBulb and GoalBattery ---

void GoalBulb::SpawnGoalItem(int32_t goalCount, int32_t count,
                             const std::vector<RectArea*>& spawnAreas) {
    Goal::SpawnGoalItem(goalCount, count, spawnAreas);
    // The target cannot exceed the places to fill: 8 wanted with 5 slots becomes 5. The number of
    // items spawned, `count`, is not lowered.
    const int32_t n = std::min(goalCount, static_cast<int32_t>(slots.size()));
    // Overwrites the uncapped target that the base call has just stored.
    SetGoalCount(n);
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i]) slots[i]->SetActive(static_cast<int32_t>(i) < n);
    SpawnItems(count, spawnAreas, ItemTemplates());
}

void GoalBulb::OnCollectItem(CollectBox& box) {
    box.OnBeDroppedToGoal();
    const int32_t c = CollectedCount();
    // The count already includes this box, so the first delivery has c = 1 and uses slot 0.
    if (c - 1 < static_cast<int32_t>(slots.size()) && slots[static_cast<size_t>(c - 1)]) {
        box.Owner().SetParent(slots[static_cast<size_t>(c - 1)].Get(), false);
        // With the slot as parent, clearing the local pose puts the item exactly on the slot.
        box.Owner().ResetLocal();
    } else {
        box.Owner().SetParent(nullptr);
        box.Owner().SetActive(false);
    }
}

// Kept apart from Fields so that GoalBattery can replace these names with its own; a battery goal
// therefore does not visit bulbPrefab.
void GoalBulb::SlotFields(Engine::FieldVisitor& f) {
    f("bulbPrefab", bulbPrefab);
    f("slots", slots);
}

void GoalBulb::Fields(Engine::FieldVisitor& f) {
    Goal::Fields(f);
    SlotFields(f);
}

void GoalBattery::Initialize() {
    GoalBulb::Initialize();
    // OnCollectDone swaps these two, so a goal used again has to start unlit.
    if (bulbOff) bulbOff->SetActive(true);
    if (bulbOn) bulbOn->SetActive(false);
}

void GoalBattery::OnCollectDone() {
    if (bulbOff) bulbOff->SetActive(false);
    if (bulbOn) bulbOn->SetActive(true);
}

void GoalBattery::SlotFields(Engine::FieldVisitor& f) {
    f("batteryPrefab", batteryPrefab);
    f("slots", slots);
    f("bulbOff", bulbOff);
    f("bulbOn", bulbOn);
}

// --- GoalXmas ---

void GoalXmas::Initialize() {
    Goal::Initialize();
    // Slot objects start hidden, and each delivery reveals one.
    for (auto& s : slots)
        if (s) s->SetActive(false);
}

void GoalXmas::SpawnGoalItem(int32_t goalCount, int32_t count,
                             const std::vector<RectArea*>& spawnAreas) {
    Goal::SpawnGoalItem(goalCount, count, spawnAreas);
    // Capped at the slots as in GoalBulb; otherwise the last deliveries would have nothing to
    // reveal.
    SetGoalCount(std::min(goalCount, static_cast<int32_t>(slots.size())));
    SpawnItems(count, spawnAreas, bulbPrefab);
}

void GoalXmas::OnCollectItem(CollectBox& box) {
    box.OnBeDroppedToGoal();
    // The delivered state is set before the box is handed back, and the box is not touched after
    // this.
    ReturnToPool(box);
    const int32_t c = CollectedCount();
    if (c - 1 < static_cast<int32_t>(slots.size()) && slots[static_cast<size_t>(c - 1)])
        slots[static_cast<size_t>(c - 1)]->SetActive(true);
}

void GoalXmas::Fields(Engine::FieldVisitor& f) {
    Goal::Fields(f);
    f("bulbPrefab", bulbPrefab);
    f("slots", slots);
}

// --- GoalFood ---

namespace {
// How hard a delivery that fills a container sloshes its liquid, in wobble maxima.
constexpr float SplashWobble = 3.f;
}  // namespace

void GoalFood::Initialize() {
    Goal::Initialize();
    for (int i = 0; i < 3; ++i) progress[i] = targetProgress[i] = 0.f;
    liquidWobble.clear();
    for (const auto& sampler : sampleAnim) {
        // An entry is added even for an empty sampler or one without liquid, so index i means the
        // same container in both lists.
        Effects::Wobble* w =
            sampler ? sampler->Owner().GetComponentInChildren<Effects::Wobble>() : nullptr;
        liquidWobble.emplace_back(w);
    }
}

void GoalFood::SpawnGoalItem(int32_t goalCount, int32_t count,
                             const std::vector<RectArea*>& spawnAreas) {
    Goal::SpawnGoalItem(goalCount, count, spawnAreas);
    SpawnItems(count, spawnAreas, foodPrefab);
}

void GoalFood::OnCollectItem(CollectBox& box) {
    box.OnBeDroppedToGoal();
    ReturnToPool(box);
    const float p = Progress();
    for (int i = 0; i < 3; ++i) {
        // Each container covers a third of the total progress. At 0.5 the first is full (1), the
        // second gets (0.5 - 0.333) / 0.333 = 0.5 and the third, clamped to its lower end, 0.
        const float lo = static_cast<float>(i) / 3.f, hi = static_cast<float>(i + 1) / 3.f;
        const float f = (std::clamp(p, lo, hi) - lo) / (hi - lo);
        // Only a container whose share rose reacts. A delivery that crosses a third can raise two
        // at once.
        if (f > targetProgress[i]) {
            targetProgress[i] = f;
            if (static_cast<size_t>(i) < cerealFx.size() && cerealFx[static_cast<size_t>(i)]) {
                auto& fx = *cerealFx[static_cast<size_t>(i)];
                // Stopped first so that a burst still running starts over for this delivery.
                if (fx.IsPlaying()) fx.Stop();
                fx.Play();
            }
            if (static_cast<size_t>(i) < liquidWobble.size())
                if (Effects::Wobble* w = liquidWobble[static_cast<size_t>(i)].Get()) {
                    // The push is added to what is there, so quick deliveries build up. It is
                    // three maxima along X and one and a half along Z.
                    w->wobbleAmountToAddX += w->MaxWobble * SplashWobble;
                    w->wobbleAmountToAddZ += w->MaxWobble * SplashWobble * 0.5f;
                }
        }
    }
}

void GoalFood::Tick() {
    Goal::Tick();
    // A container fills by a tenth of its height in clip terms per second, so a full one takes ten
    // seconds whatever the frame rate.
    const float step = 0.1f * Engine::Time::DeltaTime();
    for (int i = 0; i < 3; ++i) {
        const float before = progress[i];
        // The minimum makes progress land exactly on its target, which the equality test below
        // depends on.
        progress[i] = std::min(targetProgress[i], progress[i] + step);
        // A resting container shows the pose it was last sampled at (its sampler posed frame
        // 0 when it started), so only a moving one is sampled again.
        if (progress[i] == before) continue;
        if (static_cast<size_t>(i) < sampleAnim.size() && sampleAnim[static_cast<size_t>(i)])
            sampleAnim[static_cast<size_t>(i)]->SampleRate(progress[i]);
    }
}

void GoalFood::Fields(Engine::FieldVisitor& f) {
    Goal::Fields(f);
    f("foodPrefab", foodPrefab);
    f("sampleAnim", sampleAnim);
    f("cerealFx", cerealFx);
}

}  // namespace Cragwatch
