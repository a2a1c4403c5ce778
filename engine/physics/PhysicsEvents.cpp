// Trigger and contact callbacks. Touching is read from the contact manifolds of the last
// step (the broadphase only knows bounding boxes). The pairs are kept sorted by the
// colliders' registration order, so callbacks come in the same order for the same scene.
#include <algorithm>
#include <exception>

#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace Engine {

namespace {
// Bullet keeps contact points a little past touching; only real touches count.
constexpr float kTouchDistance = 1e-3f;

Rigidbody* MovingBodyOf(const Collider& c) {
    Rigidbody* rb = c.AttachedRigidbody();
    return rb && rb->IsActiveAndEnabled() ? rb : nullptr;
}

void Describe(Collision& out, Collider& other, const btCollisionObject& self,
              const btCollisionObject& otherObj) {
    out.collider = &other;
    out.rigidbody = MovingBodyOf(other);
    out.object = &other.Owner();
    auto velocity = [](const btCollisionObject& o) {
        const btRigidBody* rb = btRigidBody::upcast(&o);
        return rb ? FromBt(rb->getLinearVelocity()) : Vector3(0.f);
    };
    out.relativeVelocity = velocity(otherObj) - velocity(self);
}

void CallListeners(Collider& self, Collider& other, const Collision& info, bool trigger,
                   PhysicsWorldImpl::EventKind kind) {
    SceneObject& o = self.Owner();
    // An object going inactive or away does not hear of its own colliders leaving.
    if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
    for (size_t i = 0; i < o.Components().size(); ++i) {
        Component& comp = *o.Components()[i];
        auto* l = dynamic_cast<ICollisionListener*>(&comp);
        if (!l || !comp.IsActiveAndEnabled()) continue;
        try {
            using K = PhysicsWorldImpl::EventKind;
            if (trigger) {
                if (kind == K::Enter) l->OnTriggerEnter(other);
                if (kind == K::Stay) l->OnTriggerStay(other);
                if (kind == K::Exit) l->OnTriggerExit(other);
            } else {
                if (kind == K::Enter) l->OnCollisionEnter(info);
                if (kind == K::Stay) l->OnCollisionStay(info);
                if (kind == K::Exit) l->OnCollisionExit(info);
            }
        } catch (const std::exception& e) {
            Log::Error(std::string("A physics callback threw: ") + e.what(), o.Name());
        }
    }
}
}  // namespace

void PhysicsWorldImpl::CollectContacts(std::vector<ContactPair>& out) {
    out.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        Collider* c0 = ColliderOf(o0);
        Collider* c1 = ColliderOf(o1);
        if (!c0 || !c1) continue;
        bool touching = false;
        for (int j = 0; j < m->getNumContacts() && !touching; ++j)
            touching = m->getContactPoint(j).getDistance() <= kTouchDistance;
        if (!touching) continue;
        bool swap = c1->Sequence() < c0->Sequence();
        if (swap) {
            std::swap(o0, o1);
            std::swap(c0, c1);
        }
        ContactPair p;
        p.a = c0->Sequence();
        p.b = c1->Sequence();
        p.ca = c0;
        p.cb = c1;
        p.trigger = c0->IsTrigger() || c1->IsTrigger();
        if (!p.trigger) {
            Describe(p.forA, *c1, *o0, *o1);
            Describe(p.forB, *c0, *o1, *o0);
            for (int j = 0; j < m->getNumContacts() && p.forA.contactCount < 4; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (pt.getDistance() > kTouchDistance) continue;
                // The manifold's normal points from its body 1 to its body 0.
                Vector3 n0 = FromBt(pt.m_normalWorldOnB) * (swap ? -1.f : 1.f);
                Vector3 at =
                    (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
                int k = p.forA.contactCount++;
                p.forA.contacts[k] = {at, n0, pt.getDistance()};
                p.forB.contacts[k] = {at, -n0, pt.getDistance()};
                p.forB.contactCount = p.forA.contactCount;
            }
        }
        out.push_back(p);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end(),
                          [](const ContactPair& x, const ContactPair& y) { return x.SameAs(y); }),
              out.end());
    fresh = true;
}

void PhysicsWorldImpl::Deliver(const ContactPair& p, EventKind kind) {
    CallListeners(*p.ca, *p.cb, p.forA, p.trigger, kind);
    // The first side may have ended the pair (and told both of the exit already).
    if (kind != EventKind::Exit && !(p.ca->InWorld() && p.cb->InWorld())) return;
    CallListeners(*p.cb, *p.ca, p.forB, p.trigger, kind);
}

void PhysicsWorld::DispatchEvents() {
    PhysicsWorldImpl& I = *impl_;
    if (!I.fresh) return;  // no step since the last dispatch
    I.fresh = false;
    using K = PhysicsWorldImpl::EventKind;
    I.pending.clear();
    size_t i = 0, j = 0;
    const auto& old = I.current;
    const auto& now = I.scratch;
    while (i < old.size() || j < now.size()) {
        if (j == now.size() || (i < old.size() && old[i] < now[j])) {
            I.pending.push_back({old[i++], K::Exit, false});
        } else if (i == old.size() || now[j] < old[i]) {
            I.pending.push_back({now[j++], K::Enter, false});
        } else {
            I.pending.push_back({now[j++], K::Stay, false});
            ++i;
        }
    }
    I.current.swap(I.scratch);
    I.scratch.clear();
    for (I.cursor = 0; I.cursor < I.pending.size(); ++I.cursor) {
        auto& e = I.pending[I.cursor];
        if (e.done) continue;
        e.done = true;
        if (e.kind != K::Exit) {
            // A callback earlier in this dispatch may have switched one of them off.
            if (!e.pair.ca->InWorld() || !e.pair.cb->InWorld()) continue;
            if (!std::binary_search(I.current.begin(), I.current.end(), e.pair)) continue;
        }
        I.Deliver(e.pair, e.kind);
    }
    I.pending.clear();
    I.cursor = 0;
}

void PhysicsWorldImpl::ExitPairsOf(Collider& c) {
    auto touches = [&](const ContactPair& p) { return p.ca == &c || p.cb == &c; };
    std::vector<ContactPair> leaving, neverEntered;
    // Events of the dispatch in progress that are still due: an exit goes out now, once; an
    // enter that never went out needs no exit.
    for (size_t k = cursor; k < pending.size(); ++k) {
        auto& e = pending[k];
        if (e.done || !touches(e.pair)) continue;
        e.done = true;
        if (e.kind == EventKind::Exit) leaving.push_back(e.pair);
        if (e.kind == EventKind::Enter) neverEntered.push_back(e.pair);
    }
    for (auto& p : current) {
        if (!touches(p)) continue;
        bool entered = std::none_of(neverEntered.begin(), neverEntered.end(),
                                    [&](const ContactPair& q) { return q.SameAs(p); });
        if (entered) leaving.push_back(p);
    }
    current.erase(std::remove_if(current.begin(), current.end(), touches), current.end());
    scratch.erase(std::remove_if(scratch.begin(), scratch.end(), touches), scratch.end());
    std::sort(leaving.begin(), leaving.end());
    for (auto& p : leaving) Deliver(p, EventKind::Exit);
}

}  // namespace Engine
