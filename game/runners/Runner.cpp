/*
 * Runs one match participant, player or AI, whose state machine calls back into the methods here.
 * Boxes travel from the world onto a stack, then to the goal, to the ground or to a thief, and the
 * visible one is the top of the stack. Animation events move the worn box through its opening and
 * closing phases, while flags such as BeingAttacked, Jumping and IsHideInBox decide whether
 * monsters may target the runner. Initialize resets the per-match state, so Steal has to be set
 * after it, and SetAsPlayer or SetAsAI must fill the states before the machine can enter one. A
 * catch goes through OnBeAttacked, and Revive undoes it.
 */
#include "game/runners/Runner.h"

#include <limits>

#include "engine/core/Fields.h"
#include "engine/math/Random.h"
#include "engine/text/RichText.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "framework/utils/MonoBehaviorExtension.h"
#include "game/runners/AIStates.h"
#include "game/runners/PlayerStates.h"
#include "game/runners/RunnerUI.h"

namespace Cragwatch {

using namespace Engine;
using Characters::CharacterStat;

namespace {
// Laugh delays are in seconds of game time, drawn at random between the two bounds.
constexpr float LaughFirstMin = 1.f, LaughFirstMax = 20.f;
constexpr float LaughNextMin = 5.f, LaughNextMax = 20.f;
constexpr float TunnelReach = 2.f;
// A squared distance: 2.5 * 2.5 = 6.25. It must stay above TunnelReach squared (4), so that a
// runner has left the tunnel's reach before that tunnel becomes usable again.
constexpr float OldTunnelClearSqr = 6.25f;
constexpr float JumpHeight = 3.f;
constexpr float JumpDuration = 0.5f;
constexpr float ReviveOutside = 2.f;
constexpr float ReviveInvisible = 3.f;
constexpr float ThrowEventDelay = 1.f;
constexpr float DarkViewAngle = 30.f;
constexpr float FullCircle = 360.f;

// Ignores height and returns the square, so callers must compare it with a squared radius.
float HorizontalSqr(const Vector3& a, const Vector3& b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

void SetAll(const std::vector<Ref<SceneObject>>& objects, bool active) {
    for (auto& o : objects)
        if (o) o->SetActive(active);
}
}  // namespace

// --- properties --------------------------------------------------------------------------

bool Runner::CanBeTargeted() const {
    // An unassigned isMatchEnd counts as a match still running.
    bool ended = isMatchEnd && isMatchEnd->Value();
    return invisibleTime <= 0.f && !BeingAttacked && !IsHideInBox && !Jumping && !ended;
}

Goal* Runner::CurrentGoal() const {
    return goal ? goal->Value() : nullptr;
}

Vector3 Runner::GoalPosition() const {
    Goal* g = CurrentGoal();
    // Without a goal this is the world origin, which a caller cannot tell from a goal that really
    // stands there.
    return g ? g->Position() : Vector3(0.f);
}

bool Runner::IsMatchBegan() const {
    return isMatchBegan && isMatchBegan->Value();
}

float Runner::Speed() const {
    // Without a stat the speed is 0. Otherwise a runSpeed of 5 with a speedMult of 1.2 gives 6.
    return (stat ? stat->runSpeed : 0.f) * speedMult;
}

// --- set-up ------------------------------------------------------------------------------

void Runner::SetAsPlayer(CharacterStat* s, bool darkMode) {
    stat = s;
    IsPlayer = true;
    // The agent no longer turns the player; AI runners keep the agent's own rotation setting.
    if (agent) agent->SetUpdateRotation(false);
    // Dark mode swaps the stat's view angle for the fixed 30 degrees; both radii still come from
    // the stat.
    if (fieldOfView)
        fieldOfView->Setup(true, darkMode, s->viewRadius, darkMode ? DarkViewAngle : s->viewAngle,
                           s->attackRadius);
    IsDarkMode = darkMode;
    if (flashlight) flashlight->SetActive(darkMode);
    SetFlashlightHandIKWeight(darkMode ? 1.f : 0.f);
    std::vector<std::unique_ptr<Kestrune::Fsm::State>> states;
    states.push_back(std::make_unique<PlayerIdleState>(*this));
    states.push_back(std::make_unique<PlayerMoveState>(*this));
    states.push_back(std::make_unique<PlayerIdleBoxState>(*this));
    states.push_back(std::make_unique<PlayerMoveBoxState>(*this));
    states.push_back(std::make_unique<RunnerBeingAttackedState>(*this));
    states.push_back(std::make_unique<PlayerJumpingState>(*this));
    FillStates(std::move(states));
    // Entering the first state comes last, because the machine must already hold the new list and
    // the state may read the flags set above.
    GetStateMachine()->ChangeState<PlayerIdleState>();
}

void Runner::SetAsAI(CharacterStat* s, bool darkMode) {
    stat = s;
    IsPlayer = false;
    // The AI's cone uses the stat's angle even in dark mode; darkMode only affects the flashlight
    // and its hand pose here.
    if (fieldOfView) fieldOfView->Setup(false, false, s->viewRadius, s->viewAngle, s->attackRadius);
    IsDarkMode = darkMode;
    if (flashlight) flashlight->SetActive(darkMode);
    SetFlashlightHandIKWeight(darkMode ? 1.f : 0.f);
    std::vector<std::unique_ptr<Kestrune::Fsm::State>> states;
    states.push_back(std::make_unique<RunnerIdleState>(*this));
    states.push_back(std::make_unique<RunnerEvadeState>(*this));
    states.push_back(std::make_unique<RunnerMoveToBoxState>(*this));
    states.push_back(std::make_unique<RunnerWanderingState>(*this));
    states.push_back(std::make_unique<RunnerMoveToTunnelState>(*this));
    states.push_back(std::make_unique<RunnerMoveToGoalState>(*this));
    states.push_back(std::make_unique<RunnerIdleBoxState>(*this));
    states.push_back(std::make_unique<RunnerEvadeBoxState>(*this));
    states.push_back(std::make_unique<RunnerBeingAttackedState>(*this));
    states.push_back(std::make_unique<RunnerJumpingState>(*this));
    FillStates(std::move(states));
    GetStateMachine()->ChangeState<RunnerIdleState>();
}

// The machine works with raw pointers while states_ owns the objects, so both must be replaced
// together. This also makes it possible to switch a runner between player and AI states.
void Runner::FillStates(std::vector<std::unique_ptr<Kestrune::Fsm::State>> states) {
    if (!GetStateMachine()) Character::InitStateMachine();
    std::vector<Kestrune::Fsm::State*> raw;
    for (auto& s : states) raw.push_back(s.get());
    // The old states stay alive until the machine no longer points at them.
    auto old = std::move(states_);
    GetStateMachine()->InitStates(std::move(raw));
    states_ = std::move(states);
}

void Runner::SetStatus(RunnerStatus* status) {
    Status = status;
    // RunnerUI::Set reads IsPlayer and Status straight away, so the role must be chosen before
    // this call for the name to get the player's colour.
    if (runnerUI) runnerUI->Set(this);
}

// --- lifecycle ---------------------------------------------------------------------------

void Runner::BindVariable() {
    MovableCharacter::BindVariable();
    runnerUI = Owner().GetComponentInChildren<RunnerUI>(true);
}

void Runner::ListenEvents() {
    MovableCharacter::ListenEvents();
    // With no listener the tokens stay 0, and StopListenEvents takes 0 to mean not subscribed.
    if (!animatorEventListener) return;
    hideStuffToken_ =
        animatorEventListener->OnOpenBoxHideStuffEvent.Add([this] { OnOpenBoxHideStuff(); });
    openBoxToken_ = animatorEventListener->OnOpenBoxEvent.Add([this] { OnOpenHideBox(); });
    closeDoneToken_ = animatorEventListener->OnCloseBoxDoneEvent.Add([this] { OnCloseBoxDone(); });
}

void Runner::StopListenEvents() {
    MovableCharacter::StopListenEvents();
    if (animatorEventListener) {
        if (hideStuffToken_) animatorEventListener->OnOpenBoxHideStuffEvent.Remove(hideStuffToken_);
        if (openBoxToken_) animatorEventListener->OnOpenBoxEvent.Remove(openBoxToken_);
        if (closeDoneToken_) animatorEventListener->OnCloseBoxDoneEvent.Remove(closeDoneToken_);
    }
    // Clearing the tokens makes a second call harmless, since nothing is then left to remove.
    hideStuffToken_ = openBoxToken_ = closeDoneToken_ = 0;
}

void Runner::Initialize() {
    MovableCharacter::Initialize();
    BeingAttacked = false;
    Steal = false;
    // This only forgets the boxes. It neither detaches them nor puts them down, unlike
    // DropCollectBoxIfHas.
    stack.clear();
    nextTimeLaugh = Time::GameTime() + Random::Shared().Range(LaughFirstMin, LaughFirstMax);
}

void Runner::InitStateMachine() {
    if (!GetStateMachine()) Character::InitStateMachine();
}

void Runner::Tick() {
    MovableCharacter::Tick();
    // The weight is only stored by SetFlashlightHandIKWeight and reaches the constraint here, so a
    // change shows from the next Tick on.
    if (flashLightHandIk) flashLightHandIk->SetWeight(flashLightHandIkWeight);
    // The timer may end slightly below zero, for example 0.01 - 0.016 = -0.006, which is why
    // CanBeTargeted tests for <= 0.
    if (invisibleTime > 0.f) invisibleTime -= Time::DeltaTime();
    TryLaugh();
}

void Runner::TryLaugh() {
    // A caught runner stays silent and its laugh time is not moved on. If that time passes
    // meanwhile, the laugh comes on the first Tick after Revive.
    if (!Alive() || Time::GameTime() <= nextTimeLaugh) return;
    nextTimeLaugh = Time::GameTime() + Random::Shared().Range(LaughNextMin, LaughNextMax);
    if (laughAudioCollection && audioSource) laughAudioCollection->PlayRandom(*audioSource);
}

void Runner::LateTick() {
    MovableCharacter::LateTick();
    // A tap lasts until the end of the frame at most, so an unused one cannot trigger something
    // later.
    HideBoxButtonTapped = false;
    // The pose is pinned after the base class's late work, so that it overrides what animation did
    // to the box this frame.
    FixHideBoxScale();
}

// --- input -------------------------------------------------------------------------------

void Runner::UpdateInput() {
    // Direction is cleared first, so missing input reads as standing still and StopInput returns
    // true.
    Direction = Vector3(0.f);
    if (!inputHandlerData) return;
    const auto& data = inputHandlerData->Value();
    if (!data) return;
    // The stick's y axis becomes world z. Normalizing drops how far the stick is pushed: (0.3,
    // 0.4) gives (0.6, 0, 0.8). The length test keeps a zero vector from being normalized.
    Vector3 d(data->Direction.x, 0.f, data->Direction.y);
    if (SqrMagnitude(d) > 0.f) Direction = Normalized(d);
}

void Runner::OnBoxClicked() {
    // StopInput is true when Direction is zero, so the button only counts while the player stands
    // still.
    if (StopInput()) HideBoxButtonTapped = true;
}

// --- boxes -------------------------------------------------------------------------------

bool Runner::ShouldPickCollectBox() const {
    Goal* g = CurrentGoal();
    if (!g || !collectBoxCollection) return false;
    // Delivered boxes are counted by the goal itself: some goals return them to the pool,
    // which takes them out of the list.
    int carried = 0;
    for (Cragwatch::CollectBox* b : collectBoxCollection->list)
        if (b && b->Carrying) ++carried;
    // The boxes carried by all runners are passed in, so that runners do not fetch more than the
    // goal can use. A remainder of 2 allows another pick-up, a remainder of 1 does not.
    return g->RemainingNeeded(carried) > 1;
}

Cragwatch::CollectBox* Runner::GetNearestCollectBoxCanCollect() const {
    if (!collectBoxCollection || !stat) return nullptr;
    Cragwatch::CollectBox* best = nullptr;
    float bestD = std::numeric_limits<float>::infinity();
    const Vector3 me = Position();
    const auto& list = collectBoxCollection->list;
    for (size_t i = list.size(); i-- > 0;) {
        Cragwatch::CollectBox* b = list[i];
        if (!b || b->Carrying || b->Goaled) continue;
        float d = SqrMagnitude(b->Owner().Position() - me);
        // The distance comparison comes first, so CanAttack runs only for boxes closer than the
        // best so far. The full circle lets a box behind the runner qualify.
        if (d < bestD && CanAttack(b->Owner().Position(), stat->attackRadius, FullCircle)) {
            best = b;
            bestD = d;
        }
    }
    return best;
}

// Free boxes come before theft. Capacity is checked first because CollectBox refuses a box when
// the stack is full, and by then BeSteal would already have emptied the victim's stack.
bool Runner::TryToPickCollectBox() {
    if (!CanCollectMore()) return false;
    if (Cragwatch::CollectBox* b = GetNearestCollectBoxCanCollect()) {
        CollectBox(b);
        return true;
    }
    if (Steal && allyCollection && stat) {
        const auto& list = allyCollection->list;
        const float reach = stat->attackRadius * stat->attackRadius;
        for (size_t i = list.size(); i-- > 0;) {
            auto* other = dynamic_cast<Runner*>(list[i]);
            // Requiring HasCollect guarantees that BeSteal returns a box. Runners hidden in their
            // box cannot be robbed.
            if (!other || other == this || !other->Alive() || !other->HasCollect() ||
                other->IsHideInBox)
                continue;
            if (HorizontalSqr(other->Position(), Position()) > reach) continue;
            // The victim loses its whole stack but the thief gains one box: from a stack of three,
            // the top one changes hands and the other two are left on the ground.
            CollectBox(other->BeSteal());
            return true;
        }
    }
    return false;
}

// Only the newest box is shown, so the former top is hidden before the new one is pushed. A null
// box or a full stack leaves everything unchanged.
void Runner::CollectBox(Cragwatch::CollectBox* box) {
    if (!box || !CanCollectMore()) return;
    if (!stack.empty()) stack.back()->Hide();
    stack.push_back(box);
    box->Collect();
    if (pickupSlot) {
        box->Owner().SetParent(pickupSlot.Get(), false);
        box->Owner().SetLocalPosition(Vector3(0.f));
        box->Owner().SetLocalRotation(Quaternion(1.f, 0.f, 0.f, 0.f));
        box->Owner().SetLocalScale(Vector3(1.f));
    }
    if (pickupAudio && audioSource) audioSource->PlayOneShot(pickupAudio->Shared());
}

Cragwatch::CollectBox* Runner::BeSteal() {
    // The top is read before the drop, which empties the stack. The box returned has already been
    // detached and put down, so the caller can collect it like a free one; with nothing carried
    // the result is null.
    Cragwatch::CollectBox* top = stack.empty() ? nullptr : stack.back();
    DropCollectBoxIfHas();
    return top;
}

// Layers 1 and 2 hold the carry and box-closing clips, layer 3 the flashlight clip. Dropping boxes
// passes false so that the flashlight pose survives.
void Runner::SwitchUpperLayersEmpty(bool includeFlashlightLayer) {
    const std::string& empty = AnimatorController::EmptyState;
    PlayAnim(empty, false, 1);
    PlayAnim(empty, false, 2);
    if (includeFlashlightLayer) PlayAnim(empty, false, 3);
}

void Runner::DropCollectBoxIfHas() {
    if (!HasCollect()) return;
    SwitchUpperLayersEmpty(false);
    if (pickupAudio && audioSource) audioSource->PlayOneShot(pickupAudio->Shared());
    const Vector3 me = Position();
    while (!stack.empty()) {
        Cragwatch::CollectBox* b = stack.back();
        // Lower boxes were hidden when another was stacked on them, so each must be shown again as
        // it leaves.
        b->Show();
        stack.pop_back();
        SceneObject& o = b->Owner();
        o.SetParent(nullptr, true);
        // The box goes to the runner's x and z but keeps its own world height, which is why it is
        // detached with its world pose first.
        o.SetPosition(Vector3(me.x, o.Position().y, me.z));
        b->OnBeDropped();
    }
}

void Runner::DropCollectBoxToGoalIfHas() {
    if (!HasCollect()) return;
    SwitchUpperLayersEmpty(false);
    if (pickupAudio && audioSource) audioSource->PlayOneShot(pickupAudio->Shared());
    Goal* g = CurrentGoal();
    // Boxes leave from the top down. With no goal set, each one still has Carrying set and ends up
    // on the ground through the check below.
    while (!stack.empty()) {
        Cragwatch::CollectBox* b = stack.back();
        b->Show();
        stack.pop_back();
        b->Owner().SetParent(nullptr, true);
        if (g) g->DropCollectItem(*b);
        // A goal that already has all it needs takes nothing: the box must not stay on the
        // runner's back as a phantom load, so it is put down here.
        if (b->Carrying) b->OnBeDropped();
        if (Status) Status->OnScore(1);
    }
}

void Runner::SetCollectedBoxActiveIfHas(bool show) {
    // Only the top box is switched, because the ones beneath it are already hidden.
    if (!HasCollect()) return;
    if (show)
        stack.back()->Show();
    else
        stack.back()->Hide();
}

bool Runner::IsRemainCollectBox() const {
    if (!collectBoxCollection || collectBoxCollection->list.empty()) return false;
    for (Cragwatch::CollectBox* b : collectBoxCollection->list)
        if (b && !b->Carrying && !b->Goaled) return true;
    return false;
}

namespace {
// Scans for the closest box that passes `keep`, or null if there is none. `keep` runs only for a
// box closer than the current best, which spares most sight checks. The list is walked backwards
// with a strict comparison, so of two equally distant boxes the later one in the list wins.
template <class Keep>
Cragwatch::CollectBox* Nearest(const CollectBoxCollection* boxes, const Vector3& me, Keep keep) {
    if (!boxes) return nullptr;
    Cragwatch::CollectBox* best = nullptr;
    float bestD = std::numeric_limits<float>::infinity();
    const auto& list = boxes->list;
    for (size_t i = list.size(); i-- > 0;) {
        Cragwatch::CollectBox* b = list[i];
        if (!b) continue;
        float d = SqrMagnitude(b->Owner().Position() - me);
        if (d < bestD && keep(*b)) {
            best = b;
            bestD = d;
        }
    }
    return best;
}
}  // namespace

Cragwatch::CollectBox* Runner::GetNearestCollectBox() const {
    return Nearest(collectBoxCollection, Position(),
                   [](const Cragwatch::CollectBox& b) { return !b.Carrying && !b.Goaled; });
}

// Unlike GetNearestCollectBox this also accepts carried boxes, including those on this runner's
// own stack; only delivered ones are left out.
Cragwatch::CollectBox* Runner::GetNearestCollectBoxHint() const {
    return Nearest(collectBoxCollection, Position(),
                   [](const Cragwatch::CollectBox& b) { return !b.Goaled; });
}

Cragwatch::CollectBox* Runner::GetNearestCollectBoxCanSee() const {
    if (!stat) return nullptr;
    return Nearest(collectBoxCollection, Position(), [this](const Cragwatch::CollectBox& b) {
        return !b.Carrying && !b.Goaled &&
               CanSee(b.Owner().Position(), stat->viewRadius, stat->viewAngle);
    });
}

bool Runner::IsSeeCollectBox() const {
    if (!collectBoxCollection || !stat) return false;
    for (Cragwatch::CollectBox* b : collectBoxCollection->list)
        if (b && !b->Carrying && !b->Goaled &&
            CanSee(b->Owner().Position(), stat->viewRadius, stat->viewAngle))
            return true;
    return false;
}

bool Runner::IsInsideGoal() const {
    Goal* g = CurrentGoal();
    if (!g) return false;
    // Height is ignored, and a runner exactly on the rim counts as inside.
    return HorizontalSqr(g->Owner().Position(), Position()) <= g->radius * g->radius;
}

// --- hiding ------------------------------------------------------------------------------

void Runner::OpenHideBox() {
    // All three flags false means the box is opening. At most one is ever true: IsHideInBox once
    // hidden, IsClosingHideBox while closing, IsHideBoxClosed when folded. The runner is not yet
    // hidden here; that waits for the animation's open event.
    IsHideBoxClosed = false;
    IsHideInBox = false;
    IsClosingHideBox = false;
    PlayAnim(openBoxAnim, true, 0);
    SwitchUpperLayersEmpty(true);
    SetFlashlightHandIKWeight(0.f);
}

void Runner::OnOpenBoxHideStuff() {
    SetAll(stuffsHideOnOpenBox, false);
}

void Runner::OnOpenHideBox() {
    // An open event that arrives after closing has begun must not hide the runner again.
    if (IsHideBoxClosed || IsClosingHideBox) return;
    IsHideInBox = true;
}

void Runner::CloseHideBox() {
    // Cover ends as soon as closing starts, so the runner can be targeted while the closing
    // animation still plays.
    IsHideInBox = false;
    IsClosingHideBox = true;
    IsHideBoxClosed = false;
    SetCollectedBoxActiveIfHas(true);
    PlayAnim(closeBoxAnim, false, 1);
    // The closing clip occupies layer 1, so the carry pose uses layer 2 until OnCloseBoxDone can
    // put it on layer 1 as well.
    if (HasCollect()) PlayAnim(carryAnim, false, 2);
}

void Runner::OnCloseBoxDone() {
    // RunnerState::TryToCollectBox may finish the closing early. The animation's own event then
    // finds the flag cleared and does nothing.
    if (!IsClosingHideBox) return;
    IsClosingHideBox = false;
    IsHideBoxClosed = true;
    // The folded pose is chosen from IsHideBoxClosed, so the flag has to be set before this call.
    FixHideBoxScale();
    if (HasCollect()) PlayAnim(carryAnim, false, 1);
    if (IsDarkMode) {
        PlayAnim(flashlightAnim, false, 3);
        SetFlashlightHandIKWeight(1.f);
    }
}

void Runner::UnHideStuff() {
    SetAll(stuffsHideOnOpenBox, true);
}

void Runner::FixHideBoxScale() {
    if (!hideBox) return;
    // Folded on the back while closed; unfolded over the runner in every other phase. Both
    // poses are pinned so that animation never drags the box around.
    const bool closed = IsHideBoxClosed;
    hideBox->SetLocalPosition(closed ? hideBoxClosedPosition : hideBoxOpenPosition);
    hideBox->SetLocalEulerAngles(closed ? hideBoxClosedEuler : hideBoxOpenEuler);
    hideBox->SetLocalScale(closed ? hideBoxClosedScale : hideBoxOpenScale);
}

// --- tunnels -----------------------------------------------------------------------------

Tunnel* Runner::GetRandomTunnel() const {
    if (!tunnelCollection) return nullptr;
    std::vector<Tunnel*> pool;
    for (Tunnel* t : tunnelCollection->list)
        if (t && t != OldTunnel) pool.push_back(t);
    if (pool.empty()) return nullptr;
    return pool[static_cast<size_t>(Random::Shared().Range(0, static_cast<int>(pool.size())))];
}

// Returns the first match from the end of the list, not the nearest one. Skipping OldTunnel keeps
// a runner that has just landed at an exit from jumping straight back.
Tunnel* Runner::IsInsideTunnel() const {
    if (!tunnelCollection) return nullptr;
    const auto& list = tunnelCollection->list;
    for (size_t i = list.size(); i-- > 0;) {
        Tunnel* t = list[i];
        if (!t || t == OldTunnel) continue;
        if (CanSee(t->Owner().Position(), TunnelReach, FullCircle)) return t;
    }
    return nullptr;
}

void Runner::JumpTunnel(Tunnel* tunnel) {
    if (Jumping || !tunnel) return;
    Jumping = true;
    // The entrance is marked as used during the jump, and the exit takes its place on landing.
    OldTunnel = tunnel;
    Tunnel* exit = tunnel->other.Get();
    // The landing point is copied now, so the landing does not depend on the exit still existing
    // when the tween ends. A tunnel without an exit lands the runner at its own position.
    const Vector3 landing = exit ? exit->Owner().Position() : tunnel->Owner().Position();
    // The navigation agent must be off, or it would compete with the tween for the runner's
    // position.
    SetAgentActive(false);
    SetBlobShadowActive(false);
    Ref<Tunnel> exitRef(exit);
    // The arc leads only to the entrance and takes half a second; the move to the exit happens in
    // one step on completion.
    Tweens::Jump(Owner(), tunnel->Owner().Position(), JumpHeight, 1, JumpDuration)
        .OnComplete([this, landing, exitRef] {
            Owner().SetPosition(landing);
            SetBlobShadowActive(true);
            SetAgentActive(true);
            // The agent is placed at the landing point once it is active again, so it does not
            // continue from where it was switched off.
            Wrap(landing);
            OldTunnel = exitRef.Get();
            Jumping = false;
        });
}

void Runner::TryRemoveOldTunnel() {
    if (Jumping || !OldTunnel) return;
    // At a distance of 2.4 the square is 5.76 and the tunnel stays blocked; at 2.6 it is 6.76 and
    // the tunnel is released.
    if (HorizontalSqr(OldTunnel->Owner().Position(), Position()) > OldTunnelClearSqr)
        OldTunnel = nullptr;
}

// --- monster hooks -----------------------------------------------------------------------

std::string Runner::EliminatedMessage(const std::string& name) {
    return "<color=#FE3C3C>" + Text::EscapeRichText(name) + "</color> 被淘汰 ";
}

void Runner::OnBeAttacked() {
    // A second catch before Revive is ignored, so the death is reported to Status and the message
    // feed once.
    if (BeingAttacked) return;
    BeingAttacked = true;
    if (hideBox) hideBox->SetActive(false);
    if (runnerUI) runnerUI->Owner().SetActive(false);
    SetAgentActive(false);
    // The boxes are dropped before the runner can be dragged off, so they land where it was
    // caught.
    DropCollectBoxIfHas();
    PlayAnim(idleAnim, false, 0);
    SwitchUpperLayersEmpty(true);
    SetFlashlightHandIKWeight(0.f);
    if (flashlight) flashlight->SetActive(false);
    if (GetStateMachine()) GetStateMachine()->ChangeState<RunnerBeingAttackedState>();
    if (Status) Status->OnDead();
    if (messageEvent) messageEvent->Raise(EliminatedMessage(Status ? Status->Name : ""));
    if (IsPlayer && deadEvent) deadEvent->Raise();
}

void Runner::OnBeingGraped() {
    PlayAnim(catchAnim, true, 0);
}

void Runner::OnBeingDragged() {
    PlayAnim(dragAnim, true, 0);
}

void Runner::OnBeingThrown(bool activeRagdoll, const Vector3& force) {
    if (dieAudioCollection && audioSource) dieAudioCollection->PlayRandom(*audioSource);
    PlayAnim(idleAnim, true, 0);
    // The animator has to be off before the ragdoll takes over, since both would drive the same
    // bones.
    if (animator) animator->SetEnabled(false);
    if (activeRagdoll && ragdoll) ragdoll->Activate(force);
    // Only the player's throw raises throwEvent, one second later.
    if (IsPlayer)
        throwRoutine_ =
            Kestrune::Utils::MonoBehaviorExtension::Delay(*this, ThrowEventDelay, false, [this] {
                if (throwEvent) throwEvent->Raise();
            });
}

void Runner::Revive() {
    BeingAttacked = false;
    if (hideBox) hideBox->SetActive(true);
    IsHideBoxClosed = true;
    IsHideInBox = false;
    IsClosingHideBox = false;
    SetBlobShadowActive(true);
    AttachFov();
    if (flashlight) flashlight->SetActive(IsDarkMode);
    if (runnerUI) runnerUI->Owner().SetActive(true);
    if (Status) Status->OnRevive();
    // The ragdoll releases the body before the animator is enabled, and the animator must be
    // enabled before the idle clip is played.
    if (ragdoll) ragdoll->Deactivate();
    if (animator) animator->SetEnabled(true);
    PlayAnim(idleAnim, false, 0);
    SwitchUpperLayersEmpty(true);
    Goal* g = CurrentGoal();
    // The spot lies on the goal's negative z side, 2 units outside its radius: a goal at z = 10
    // with radius 3 gives z = 10 - 5 = 5. Without a goal the runner revives where it is.
    Vector3 at =
        g ? g->Position() + Vector3(0.f, 0.f, -1.f) * (g->radius + ReviveOutside) : Position();
    Owner().SetPosition(at);
    SetAgentActive(true);
    Wrap(at);
    if (GetStateMachine()) {
        if (IsPlayer)
            GetStateMachine()->ChangeState<PlayerIdleState>();
        else
            GetStateMachine()->ChangeState<RunnerIdleState>();
    }
    // For three seconds CanBeTargeted stays false, so a monster near the goal cannot catch the
    // runner again at once.
    invisibleTime = ReviveInvisible;
}

void Runner::OnNameChanged(const std::string& value) {
    // A new name applies only to the player's runner; AI runners ignore it.
    if (IsPlayer && Status) Status->OnNameChange(value);
}

// Lists the authored members only. State set by code, such as stack, Status or invisibleTime, is
// left out on purpose of the set-up methods and must be initialized there.
void Runner::Fields(FieldVisitor& f) {
    MovableCharacter::Fields(f);
    f("inputHandlerData", inputHandlerData);
    f("collectBoxCollection", collectBoxCollection);
    f("tunnelCollection", tunnelCollection);
    f("goal", goal);
    f("isMatchBegan", isMatchBegan);
    f("isMatchEnd", isMatchEnd);
    f("openBoxAnim", openBoxAnim);
    f("closeBoxAnim", closeBoxAnim);
    f("carryAnim", carryAnim);
    f("idleBoxAnim", idleBoxAnim);
    f("runBoxAnim", runBoxAnim);
    f("catchAnim", catchAnim);
    f("dragAnim", dragAnim);
    f("flashlightAnim", flashlightAnim);
    f("flashLightHandIk", flashLightHandIk);
    f("pickupSlot", pickupSlot);
    f("hideBox", hideBox);
    f("hideBoxClosedPosition", hideBoxClosedPosition);
    f("hideBoxClosedEuler", hideBoxClosedEuler);
    f("hideBoxClosedScale", hideBoxClosedScale);
    f("hideBoxOpenPosition", hideBoxOpenPosition);
    f("hideBoxOpenEuler", hideBoxOpenEuler);
    f("hideBoxOpenScale", hideBoxOpenScale);
    f("flashlight", flashlight);
    f("stuffsHideOnOpenBox", stuffsHideOnOpenBox);
    f("ragdoll", ragdoll);
    f("deadEvent", deadEvent);
    f("throwEvent", throwEvent);
    f("messageEvent", messageEvent);
    f("laughAudioCollection", laughAudioCollection);
    f("dieAudioCollection", dieAudioCollection);
    f("pickupAudio", pickupAudio);
}

}  // namespace Cragwatch
