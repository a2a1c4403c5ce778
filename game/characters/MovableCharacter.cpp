/*
 * Moves a character through its navigation agent and keeps a vision cone on it. InitComponents
 * takes the cone out of the character's hierarchy, so Tick copies position and rotation to it
 * after the base tick; CanSee and CanAttack pass their questions to that cone and answer no
 * without one. Foot events from the animator cast a ray down, and the ground found picks the
 * footstep collection.
 */
#include "game/characters/MovableCharacter.h"

#include <limits>

#include "engine/core/Fields.h"
#include "engine/math/Random.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/time/Time.h"

namespace Cragwatch::Characters {

using namespace Engine;

namespace {
constexpr float AngularSpeed = 720.f;
constexpr float RotateRate = 10.f;
constexpr float GroundRayLift = 1.f;
constexpr float GroundRayLength = 10.f;
constexpr float ReachSlack = 0.1f;
}  // namespace

void MovableCharacter::Initialize() {
    Character::Initialize();
}

void MovableCharacter::InitComponents() {
    Character::InitComponents();
    if (fieldOfView) {
        fieldOfView->Owner().SetParent(nullptr, true);
        float r = stat ? stat->viewRadius : 0.f;
        float a = stat ? stat->viewAngle : 0.f;
        float k = stat ? stat->attackRadius : 0.f;
        fieldOfView->Setup(false, false, r, a, k);
    }
    shouldUpdateFov = true;
    fovStayOnZero = true;
    if (agent) {
        agent->SetAngularSpeed(AngularSpeed);
        if (stat) agent->SetStoppingDistance(stat->stoppingDistance);
        agent->SetUpdateRotation(true);
        if (stat) agent->SetAcceleration(stat->acceleration);
    }
}

void MovableCharacter::ListenEvents() {
    Character::ListenEvents();
    if (animatorEventListener)
        footToken_ = animatorEventListener->OnFootEvent.Add([this] { OnFoot(); });
}

void MovableCharacter::StopListenEvents() {
    Character::StopListenEvents();
    // Zero means not subscribed, so a repeated stop removes nothing. The handler holds this, so it
    // must be removed before the character goes away.
    if (animatorEventListener && footToken_) animatorEventListener->OnFootEvent.Remove(footToken_);
    footToken_ = 0;
}

void MovableCharacter::Tick() {
    Character::Tick();
    UpdateFovPosition();
}

void MovableCharacter::UpdateFovPosition() {
    if (!shouldUpdateFov || !fieldOfView) return;
    Vector3 p = Owner().Position();
    // The cone lies on the plane y = 0: a character at (3, 2, 5) puts it at (3, 0, 5).
    if (fovStayOnZero) p.y = 0.f;
    fieldOfView->Owner().SetPositionAndRotation(p, Owner().Rotation());
}

void MovableCharacter::Stop() {
    if (!agent) return;
    agent->ResetPath();
    agent->SetVelocity(Vec3::Zero);
}

// The length of the direction counts too: (0, 0, 0.5) at speed 4 gives a velocity of 2.
void MovableCharacter::Move(const Vector3& direction, float speed) {
    if (agent) agent->SetVelocity(direction * speed);
}

// Hands turning back to the agent, which Rotate took away. The stopping distance replaces the one
// from stat and stays set, and IsReachDestination measures against it.
void MovableCharacter::MovePosition(const Vector3& position, float speed, float stopping) {
    if (!agent) return;
    agent->SetUpdateRotation(true);
    agent->SetSpeed(speed);
    agent->SetStoppingDistance(stopping);
    agent->SetDestination(position);
}

void MovableCharacter::Rotate(const Vector3& direction) {
    // The agent's own turning goes off before the zero check, so even a zero direction ends it; it
    // stays off until MovePosition or InitComponents.
    if (agent) agent->SetUpdateRotation(false);
    if (direction == Vec3::Zero) return;
    // A frame of 0.02 s closes 0.2 of the remaining turn; the cap makes frames of 0.1 s or longer
    // land on the target instead of passing it.
    float t = std::min(1.f, Time::DeltaTime() * RotateRate);
    Owner().SetRotation(Lerp(Owner().Rotation(), LookRotation(direction), t));
}

bool MovableCharacter::IsReachDestination() const {
    // A pending path has no usable remaining distance yet, so it counts as not arrived. With a
    // stopping distance of 0.5, arrival starts below 0.6.
    if (!agent || agent->PathPending()) return false;
    return agent->RemainingDistance() < agent->StoppingDistance() + ReachSlack;
}

float MovableCharacter::AgentRadius() const {
    return agent ? agent->Radius() : 0.f;
}

void MovableCharacter::SetAcceleration(float value) {
    if (agent) agent->SetAcceleration(value);
}

void MovableCharacter::SetAgentActive(bool enable) {
    if (agent) agent->SetEnabled(enable);
}

void MovableCharacter::SetBlobShadowActive(bool active) {
    if (blobShadow) blobShadow->SetActive(active);
}

bool MovableCharacter::CanSee(const Vector3& position, float radius, float angle) const {
    return fieldOfView && fieldOfView->CanSee(position, radius, angle);
}

bool MovableCharacter::CanAttack(const Vector3& position, float radius, float angle) const {
    return fieldOfView && fieldOfView->CanAttack(position, radius, angle);
}

// Walks the list from its end and returns the first enemy that passes, which need not be the
// nearest.
Character* MovableCharacter::GetCanSeeEnemy() const {
    if (!enemyCollection || !stat) return nullptr;
    const auto& list = enemyCollection->list;
    for (size_t i = list.size(); i-- > 0;) {
        Character* c = list[i];
        if (c && c->CanBeTargeted() && CanSee(c->Position(), stat->viewRadius, stat->viewAngle))
            return c;
    }
    return nullptr;
}

Character* MovableCharacter::GetNearestEnemyCanSee() const {
    if (!enemyCollection || !stat) return nullptr;
    Character* best = nullptr;
    float bestD = std::numeric_limits<float>::infinity();
    const Vector3 me = Position();
    const auto& list = enemyCollection->list;
    for (size_t i = list.size(); i-- > 0;) {
        Character* c = list[i];
        if (!c) continue;
        // Squared distances keep the order without a root: 3 and 4 away compare as 9 and 16. The
        // best changes only for an enemy that is seen, so a nearer hidden one does not shut out a
        // farther visible one; at equal distance the later list entry stays.
        float d = SqrMagnitude(c->Position() - me);
        // The ray cast runs only for a candidate already closer than the best so far.
        if (d < bestD && c->CanBeTargeted() &&
            CanSee(c->Position(), stat->viewRadius, stat->viewAngle)) {
            best = c;
            bestD = d;
        }
    }
    return best;
}

Vector3 MovableCharacter::GetEscapeDir(const Vector3& dir, float radius) const {
    if (!fieldOfView) return dir;
    return fieldOfView->GetEscapeDirection(CompassAngle(dir), radius);
}

Vector3 MovableCharacter::GetWanderTarget(const Vector3& center, float radius, int attempts) {
    Vector3 raw = center;
    auto& nav = NavigationSystem::Instance();
    for (int i = 0; i < attempts; ++i) {
        Vector2 u = Random::Shared().InsideUnitCircle() * radius;
        raw = center + Vector3(u.x, 0.f, u.y);
        NavMeshHit hit;
        if (nav.SamplePosition(raw, hit, radius)) return hit.position;
    }
    // Reached when no sample snapped, so this point may lie off the mesh; with zero attempts it is
    // the centre.
    return raw;
}

void MovableCharacter::Wrap(const Vector3& position) {
    if (agent && agent->IsActiveAndEnabled())
        agent->Warp(position);
    else
        Owner().SetPosition(position);
}

GroundType MovableCharacter::CheckGround() const {
    RaycastHit hit;
    // Starting 1 above the position lets a floor level with it or slightly higher be hit; the ray
    // of 10 then reaches 9 below.
    Vector3 from = Owner().Position() + Vector3(0.f, GroundRayLift, 0.f);
    if (!Physics::Raycast(from, Vec3::Down, &hit, GroundRayLength, groundLayer,
                          QueryTriggerInteraction::Ignore))
        return GroundType::Dirt;
    const Ground* g = hit.object ? hit.object->GetComponent<Ground>() : nullptr;
    return g ? g->groundType : GroundType::Dirt;
}

AudioClipCollection* MovableCharacter::FootCollection(GroundType ground) const {
    switch (ground) {
        case GroundType::Grass:
            return grassFootAudioCollection;
        case GroundType::Cement:
            return cementFootAudioCollection;
        case GroundType::Dirt:
            return dirtFootAudioCollection;
        case GroundType::Metal:
            return metalFootAudioCollection;
    }
    // Reached only by a value outside the enum, which falls back to dirt as a missed ray does.
    return dirtFootAudioCollection;
}

void MovableCharacter::OnFoot() {
    AudioClipCollection* c = FootCollection(CheckGround());
    if (c && audioSource) c->PlayRandom(*audioSource);
}

void MovableCharacter::Fields(FieldVisitor& f) {
    Character::Fields(f);
    f("agent", agent);
    f("fieldOfView", fieldOfView);
    f("blobShadow", blobShadow);
    f("walkAnim", walkAnim);
    f("runAnim", runAnim);
    f("groundLayer", groundLayer);
    f("grassFootAudioCollection", grassFootAudioCollection);
    f("metalFootAudioCollection", metalFootAudioCollection);
    f("dirtFootAudioCollection", dirtFootAudioCollection);
    f("cementFootAudioCollection", cementFootAudioCollection);
    f("audioSource", audioSource);
}

}  // namespace Cragwatch::Characters
