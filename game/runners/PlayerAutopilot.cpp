#include "game/runners/PlayerAutopilot.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/time/Time.h"
#include "game/characters/MovableCharacter.h"
#include "game/runners/PlayerStates.h"
#include "game/runners/Runner.h"

namespace Cragwatch {

using namespace Engine;

namespace {
constexpr float CornerReached = 0.6f;
constexpr float TargetMoved = 1.f;
constexpr float NoCone = 1.f;

Vector2 Flat(const Vector3& v) {
    Vector2 d(v.x, v.z);
    float len = glm::length(d);
    return len > 1e-4f ? d / len : Vector2(0.f);
}
}  // namespace

void PlayerAutopilot::SetStick(Vector2 v) {
    stick_ = v;
    if (!inputHandlerData) return;
    const auto& data = inputHandlerData->Value();
    if (data) data->Direction = v;
}

Vector2 PlayerAutopilot::SteerTo(Runner& runner, const Vector3& target) {
    const Vector3 me = runner.Position();
    replanIn_ -= Time::DeltaTime();
    if (replanIn_ <= 0.f || glm::length(target - planned_) > TargetMoved ||
        corner_ >= corners_.size()) {
        NavMeshPath path;
        corners_.clear();
        corner_ = 0;
        if (NavigationSystem::Instance().CalculatePath(me, target, path) &&
            path.status != NavMeshPathStatus::Invalid)
            corners_ = path.corners;
        if (corners_.empty()) corners_.push_back(target);
        planned_ = target;
        replanIn_ = replanSeconds;
    }
    while (corner_ + 1 < corners_.size()) {
        Vector3 d = corners_[corner_] - me;
        if (d.x * d.x + d.z * d.z > CornerReached * CornerReached) break;
        ++corner_;
    }
    return Flat(corners_[corner_] - me);
}

Characters::Character* PlayerAutopilot::NoticedMonster(Runner& runner) const {
    if (!runner.enemyCollection) return nullptr;
    Characters::Character* best = nullptr;
    float bestSq = 0.f;
    const Vector3 me = runner.Position();
    for (Characters::Character* m : runner.enemyCollection->list) {
        // No cone on the ground: the giant at the goal, or a lurker nobody sees coming.
        if (!m || (m->stat && m->stat->viewRadius <= NoCone)) continue;
        Vector3 d = m->Position() - me;
        float sq = d.x * d.x + d.z * d.z;
        bool inCone = sq <= hideDistance * hideDistance && runner.stat &&
                      runner.CanSee(m->Position(), runner.stat->viewRadius, runner.stat->viewAngle);
        bool beside =
            sq <= nearDistance * nearDistance && runner.CanSee(m->Position(), nearDistance, 360.f);
        // Its cone is drawn on the ground: standing in it, near, is being seen.
        bool seesMe = false;
        if (auto* mc = dynamic_cast<Characters::MovableCharacter*>(m); mc && mc->stat)
            seesMe = sq <= nearDistance * nearDistance &&
                     mc->CanSee(me, mc->stat->viewRadius, mc->stat->viewAngle);
        if ((inCone || beside || seesMe) && (!best || sq < bestSq)) {
            best = m;
            bestSq = sq;
        }
    }
    return best;
}

Cragwatch::CollectBox* PlayerAutopilot::SafeBox(Runner& runner) {
    if (!runner.collectBoxCollection) return runner.GetNearestCollectBox();
    Cragwatch::CollectBox* best = nullptr;
    float bestSq = 0.f;
    const Vector3 me = runner.Position();
    auto watched = [&](const Cragwatch::CollectBox& b, float distance) {
        if (!runner.enemyCollection) return false;
        const Vector3 at = b.Owner().Position();
        for (Characters::Character* m : runner.enemyCollection->list) {
            if (!m || (m->stat && m->stat->viewRadius <= NoCone)) continue;
            Vector3 d = m->Position() - at;
            if (d.x * d.x + d.z * d.z < distance * distance) return true;
        }
        return false;
    };
    const auto& list = runner.collectBoxCollection->list;
    if (boxTarget_ && (std::find(list.begin(), list.end(), boxTarget_) == list.end() ||
                       boxTarget_->Carrying || boxTarget_->Goaled))
        boxTarget_ = nullptr;
    // A box it has walked at for a while without getting nearer is out of reach for now.
    if (boxTarget_) {
        const float d = glm::length(boxTarget_->Owner().Position() - me);
        if (d + 0.3f < boxBest_) {
            boxBest_ = d;
            boxStuck_ = 0.f;
        } else if ((boxStuck_ += Time::DeltaTime()) > stuckSeconds) {
            skipped_.push_back(boxTarget_);
            boxTarget_ = nullptr;
        }
    }
    auto skipped = [&](Cragwatch::CollectBox* b) {
        return std::find(skipped_.begin(), skipped_.end(), b) != skipped_.end();
    };
    // The box on its way stays the target until a monster comes right up to it, so a monster
    // pacing near the edge does not turn the runner back and forth.
    if (boxTarget_ && !watched(*boxTarget_, boxDangerDistance * 0.5f)) return boxTarget_;
    for (Cragwatch::CollectBox* b : list) {
        if (!b || b->Carrying || b->Goaled || skipped(b)) continue;
        const Vector3 at = b->Owner().Position();
        if (watched(*b, boxDangerDistance)) continue;
        Vector3 d = at - me;
        float sq = d.x * d.x + d.z * d.z;
        if (!best || sq < bestSq) {
            best = b;
            bestSq = sq;
        }
    }
    // Everything left is out of reach: try them all again.
    if (!best && !skipped_.empty()) skipped_.clear();
    Cragwatch::CollectBox* chosen = best ? best : runner.GetNearestCollectBox();
    if (chosen != boxTarget_) {
        boxBest_ = 1e9f;
        boxStuck_ = 0.f;
    }
    boxTarget_ = chosen;
    return boxTarget_;
}

Tunnel* PlayerAutopilot::EscapeTunnel(Runner& runner, const Vector3& monster) const {
    if (!runner.tunnelCollection) return nullptr;
    const Vector3 me = runner.Position();
    Vector3 threat = monster - me;
    threat.y = 0.f;
    const float threatDist = glm::length(threat);
    Tunnel* best = nullptr;
    float bestSq = tunnelDistance * tunnelDistance;
    for (Tunnel* t : runner.tunnelCollection->list) {
        if (!t || t == runner.OldTunnel || !t->other) continue;
        Vector3 d = t->Owner().Position() - me;
        d.y = 0.f;
        float sq = d.x * d.x + d.z * d.z;
        // Not past the monster: the way in leads away from it, or the monster is farther.
        bool away = threatDist < 1e-3f || glm::dot(d, threat) < 0.f ||
                    glm::length(d) + 1.f < threatDist * 0.5f;
        if (away && sq < bestSq) {
            best = t;
            bestSq = sq;
        }
    }
    return best;
}

void PlayerAutopilot::Decide(Runner& runner) {
    if (!runner.Alive() || runner.Jumping) {
        SetStick(Vector2(0.f));
        return;
    }
    // A monster close in the cone: stop, then press the box button; climb out once calm.
    Characters::Character* monster = NoticedMonster(runner);
    bool near = monster != nullptr;
    if (fleeFor_ > 0.f) {
        // Out of a box that did not help: run from the monster along a free line.
        fleeFor_ -= Time::DeltaTime();
        mode_ = Mode::Flee;
        if (monster) {
            Vector3 away = runner.Position() - monster->Position();
            away.y = 0.f;
            fleeLine_ = runner.GetEscapeDir(Normalized(away), runner.AgentRadius());
            if (Tunnel* t = EscapeTunnel(runner, monster->Position())) {
                SetStick(SteerTo(runner, t->Owner().Position()));
                return;
            }
        }
        SetStick(Flat(fleeLine_));
        return;
    }
    auto* state = runner.GetStateMachine() ? runner.GetStateMachine()->CurrentState() : nullptr;
    bool inBox =
        dynamic_cast<PlayerIdleBoxState*>(state) || dynamic_cast<PlayerMoveBoxState*>(state);
    // Seen out in the open with a tunnel at hand on the far side: out through it.
    if (near && !inBox) {
        if (Tunnel* t = EscapeTunnel(runner, monster->Position())) {
            mode_ = Mode::Flee;
            hidePhase_ = 0;
            SetStick(SteerTo(runner, t->Owner().Position()));
            return;
        }
    }
    if (near || inBox) {
        mode_ = Mode::Hide;
        if (near) calm_ = 0.f;
        SetStick(Vector2(0.f));
        if (!inBox) {
            // The button works only with the stick released: release first, tap next frame.
            if (hidePhase_ == 0 || !runner.StopInput())
                hidePhase_ = 1;
            else
                runner.OnBoxClicked();
            return;
        }
        hidePhase_ = 2;
        if (!near) calm_ += Time::DeltaTime();
        if (runner.IsHideInBox) hiddenFor_ += Time::DeltaTime();
        bool timedOut = hiddenFor_ >= maxHideSeconds;
        if ((calm_ >= hideCalmSeconds || timedOut) && runner.IsHideInBox) {
            runner.OnBoxClicked();
            hiddenFor_ = 0.f;
            if (timedOut && near) {
                fleeFor_ = fleeSeconds;
                fleeLine_ = Vector3(0.f);
            }
        }
        return;
    }
    hidePhase_ = 0;
    calm_ = 0.f;
    hiddenFor_ = 0.f;

    // Carry what can be carried, then deliver: a full stack, or nothing left to pick up.
    // Boxes with a monster beside them wait while there are others.
    Cragwatch::CollectBox* box = runner.CanCollectMore() ? SafeBox(runner) : nullptr;
    if (runner.HasCollect() && (!box || !runner.CanCollectMore())) {
        mode_ = Mode::Deliver;
        SetStick(SteerTo(runner, runner.GoalPosition()));
        return;
    }
    if (box) {
        mode_ = Mode::Collect;
        SetStick(SteerTo(runner, box->Owner().Position()));
        return;
    }
    mode_ = Mode::Idle;
    SetStick(Vector2(0.f));
}

void PlayerAutopilot::EarlyTick() {
    BaseMono::EarlyTick();
    Runner* r = player ? player->Value() : nullptr;
    if (r) Decide(*r);
}

void PlayerAutopilot::Fields(FieldVisitor& f) {
    BaseMono::Fields(f);
    f("player", player);
    f("inputHandlerData", inputHandlerData);
    f("hideDistance", hideDistance);
    f("nearDistance", nearDistance);
    f("hideCalmSeconds", hideCalmSeconds);
    f("maxHideSeconds", maxHideSeconds);
    f("fleeSeconds", fleeSeconds);
    f("replanSeconds", replanSeconds);
    f("boxDangerDistance", boxDangerDistance);
    f("tunnelDistance", tunnelDistance);
    f("stuckSeconds", stuckSeconds);
}

}  // namespace Cragwatch
