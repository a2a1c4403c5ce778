/*
 * Carries a victim through a catch, plays the effect of a blow and fastens objects to rig bones.
 * Hold and Release form a pair: the victim rides on the slot between them and ends up without a
 * parent. AttackEvents keeps the tokens of its subscriptions so that Stop can remove exactly
 * those.
 */
#include "game/monsters/MonsterKit.h"

#include "engine/core/Fields.h"
#include "engine/log/Log.h"
#include "framework/core/Pools.h"
#include "game/runners/Runner.h"

namespace Cragwatch {

namespace MonsterKit {

void DrawCone(Characters::MovableCharacter& m) {
    m.fovStayOnZero = false;
    if (m.fieldOfView && m.stat)
        m.fieldOfView->Setup(true, false, m.stat->viewRadius, m.stat->viewAngle,
                             m.stat->attackRadius);
}

void AttackEvents::Stop(Characters::AnimatorEventListener* l) {
    if (l) {
        // The token stays 0 for a monster without OnDash, since Listen then skips this event.
        if (dash_) l->OnDashEvent.Remove(dash_);
        l->OnGrabEvent.Remove(grab_);
        l->OnThrowEvent.Remove(throw_);
        l->OnIntoIdleStateEvent.Remove(idle_);
        l->OnHitEvent.Remove(hit_);
    }
    // Cleared even when the listener is gone, so that a later Stop does not use stale tokens.
    dash_ = grab_ = throw_ = idle_ = 0;
    hit_ = 0;
}

void Hold(Runner& victim, Engine::SceneObject& slot) {
    Engine::SceneObject& o = victim.Owner();
    o.SetParent(&slot, false);
    o.SetLocalPosition(Engine::Vec3::Zero);
    o.SetLocalRotation(Engine::Identity());
    o.SetLocalScale(Engine::Vector3(1.f));
}

void Release(Runner& victim) {
    Engine::SceneObject& o = victim.Owner();
    o.SetParent(nullptr, true);
    // Keeping the world pose can carry the hand's scale over, hence the reset.
    o.SetLocalScale(Engine::Vector3(1.f));
}

Engine::SceneObject* SpawnSlam(Kestrune::Pools::Pools* pools, const Engine::ObjectTemplate* prefab,
                               Engine::ParticleSystem* placement) {
    if (!placement) return nullptr;
    if (!pools || !prefab) {
        placement->Owner().SetActive(true);
        placement->Play();
        return &placement->Owner();
    }
    const Engine::SceneObject& at = placement->Owner();
    Engine::SceneObject& o = pools->Spawn(*prefab, nullptr, true);
    // Pose and scale are set before the effect is activated and played, so it does not start in
    // the wrong place.
    o.SetPositionAndRotation(at.Position(), at.Rotation());
    o.SetLocalScale(at.LossyScale());
    o.SetActive(true);
    if (auto* ps = o.GetComponent<Engine::ParticleSystem>()) ps->Play();
    return &o;
}

}  // namespace MonsterKit

bool BoneSocket::Attach() {
    if (attached_) return true;
    // The nearest "Rig" up the tree: a child of an ancestor, or of one of its children (a
    // body object beside this one).
    Engine::SceneObject* rig = nullptr;
    for (Engine::SceneObject* a = Owner().Parent(); a && !rig; a = a->Parent()) {
        rig = a->Find("Rig");
        // With Rig under Body, and Body beside this socket, the parent has no Rig of its own, so
        // its children are asked and Body yields it.
        for (size_t i = 0; !rig && i < a->ChildCount(); ++i) rig = a->Child(i)->Find("Rig");
    }
    Engine::SceneObject* target = nullptr;
    // Bones nest (Rig/Hips/Spine/...), so search the rig's tree by name.
    auto find = [&](auto& self, Engine::SceneObject& o) -> void {
        if (target) return;
        // The socket may bear the bone's name and already sit in the rig, but it cannot become its
        // own parent.
        if (o.Name() == bone && &o != &Owner()) {
            target = &o;
            return;
        }
        for (size_t i = 0; i < o.ChildCount(); ++i) self(self, *o.Child(i));
    };
    if (rig) find(find, *rig);
    // Nothing has been moved or flagged yet, so a later call can search again.
    if (!target) return false;
    // Read before the move and written back after it, so the authored offset now counts from the
    // bone.
    Engine::Vector3 p = Owner().LocalPosition(), s = Owner().LocalScale();
    Engine::Quaternion r = Owner().LocalRotation();
    Owner().SetParent(target, false);
    Owner().SetLocalPosition(p);
    Owner().SetLocalRotation(r);
    Owner().SetLocalScale(s);
    attached_ = true;
    return true;
}

void BoneSocket::Initialize() {
    BaseMono::Initialize();
    if (!Attach())
        Engine::Log::Warning("BoneSocket \"" + Owner().Name() + "\": no bone \"" + bone + "\"");
}

void BoneSocket::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("bone", bone);
}

}  // namespace Cragwatch
