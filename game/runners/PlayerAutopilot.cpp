#include "game/runners/PlayerAutopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/time/Time.h"
#include "game/characters/MovableCharacter.h"
#include "game/runners/PlayerStates.h"
#include "game/runners/Runner.h"
#include "game/world/RectArea.h"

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
        corner_ >= path_.corners.size()) {
        corner_ = 0;
        std::vector<Vector3>& corners = path_.corners;
        if (!NavigationSystem::Instance().CalculatePath(me, target, path_) ||
            path_.status == NavMeshPathStatus::Invalid)
            corners.clear();
        if (corners.empty()) corners.push_back(target);
        planned_ = target;
        replanIn_ = replanSeconds;
    }
    while (corner_ + 1 < path_.corners.size()) {
        Vector3 d = path_.corners[corner_] - me;
        if (d.x * d.x + d.z * d.z > CornerReached * CornerReached) break;
        ++corner_;
    }
    return Flat(path_.corners[corner_] - me);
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
        // Its cone is drawn on the ground: standing in it is being seen.
        bool seesMe = false;
        if (auto* mc = dynamic_cast<Characters::MovableCharacter*>(m); mc && mc->stat)
            seesMe = mc->CanSee(me, mc->stat->viewRadius, mc->stat->viewAngle);
        // One in sight that looks elsewhere is a threat only once it is close.
        bool threat = seesMe || ((inCone || beside) && sq < closeDistance * closeDistance);
        if (threat && (!best || sq < bestSq)) {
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
        if (InLurkZone(runner, at, zoneMargin)) return true;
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
    // All watched: still never one that lies in a catch zone.
    if (!best && chosen && InLurkZone(runner, chosen->Owner().Position(), zoneMargin)) {
        chosen = nullptr;
        for (Cragwatch::CollectBox* b : list)
            if (b && !b->Carrying && !b->Goaled &&
                !InLurkZone(runner, b->Owner().Position(), zoneMargin)) {
                chosen = b;
                break;
            }
    }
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

bool PlayerAutopilot::InLurkZone(Runner& runner, const Vector3& at, float margin) const {
    if (!runner.enemyCollection) return false;
    for (Characters::Character* m : runner.enemyCollection->list) {
        // Only a monster without a cone has a catch zone, and that zone is drawn.
        if (!m || !m->stat || m->stat->viewRadius > NoCone) continue;
        const RectArea* z = m->Owner().GetComponentInChildren<RectArea>();
        if (!z) continue;
        Vector3 p = z->Owner().InverseTransformPoint(at);
        if (z->min.x - margin < p.x && p.x < z->max.x + margin && z->min.z - margin < p.z &&
            p.z < z->max.z + margin)
            return true;
    }
    return false;
}

Vector2 PlayerAutopilot::AroundZones(Runner& runner, Vector2 stick) const {
    if (glm::length(stick) < 1e-4f) return stick;
    const Vector3 me = runner.Position();
    auto clear = [&](Vector2 d) {
        return !InLurkZone(runner, me + Vector3(d.x, 0.f, d.y) * zoneLookAhead, zoneMargin);
    };
    // Standing in one already (it moved under the runner): any way that leaves it.
    if (clear(stick) || InLurkZone(runner, me, 0.f)) return stick;
    for (float deg : {30.f, -30.f, 60.f, -60.f, 90.f, -90.f, 120.f, -120.f}) {
        float a = glm::radians(deg), c = std::cos(a), sn = std::sin(a);
        Vector2 d(stick.x * c - stick.y * sn, stick.x * sn + stick.y * c);
        if (clear(d)) return d;
    }
    return Vector2(0.f);  // hemmed in by a zone: wait for the lurker to jump elsewhere
}

Vector2 PlayerAutopilot::BoxWalk(Runner& runner, const Vector3& monster, const Vector3* goal) {
    Vector3 away = runner.Position() - monster;
    away.y = 0.f;
    away = Normalized(away);
    Vector3 dir = away;
    if (goal) {
        // On towards the objective while that does not lead back at the monster.
        Vector2 to = SteerTo(runner, *goal);
        Vector3 obj(to.x, 0.f, to.y);
        if (glm::dot(obj, away) > -0.2f) dir = Normalized(obj + away);
    }
    if (SqrMagnitude(dir) < 1e-6f) return Vector2(0.f);
    return Flat(runner.GetEscapeDir(dir, runner.AgentRadius()));
}

Characters::Character* PlayerAutopilot::NearestConeMonster(Runner& runner, float& dist) const {
    Characters::Character* best = nullptr;
    dist = 1e9f;
    if (!runner.enemyCollection) return best;
    const Vector3 me = runner.Position();
    for (Characters::Character* m : runner.enemyCollection->list) {
        if (!m || (m->stat && m->stat->viewRadius <= NoCone)) continue;
        Vector3 d = m->Position() - me;
        // Only what is on screen around the runner counts.
        float dd = std::sqrt(d.x * d.x + d.z * d.z);
        if (dd < dist &&
            (dd <= nearDistance || runner.CanSee(m->Position(), hideDistance, 360.f))) {
            best = m;
            dist = dd;
        }
    }
    return best;
}

void PlayerAutopilot::Decide(Runner& runner) {
    if (!runner.Alive() || runner.Jumping) {
        SetStick(Vector2(0.f));
        return;
    }
    Characters::Character* monster = NoticedMonster(runner);
    const bool near = monster != nullptr;
    float dist = 1e9f;
    if (monster) {
        Vector3 d = monster->Position() - runner.Position();
        dist = std::sqrt(d.x * d.x + d.z * d.z);
    }
    auto* state = runner.GetStateMachine() ? runner.GetStateMachine()->CurrentState() : nullptr;
    const bool inBox =
        dynamic_cast<PlayerIdleBoxState*>(state) || dynamic_cast<PlayerMoveBoxState*>(state);

    if (inBox) {
        mode_ = Mode::Hide;
        hidePhase_ = 2;
        // While the box opens the stick and the button do nothing.
        if (!runner.IsHideInBox) {
            SetStick(Vector2(0.f));
            return;
        }
        calm_ = near ? 0.f : calm_ + Time::DeltaTime();
        hiddenFor_ += Time::DeltaTime();
        // Out again once nothing has been seen for a while and no monster is about; the box
        // button works only with the stick released.
        float aroundDist = 0.f;
        Characters::Character* around = NearestConeMonster(runner, aroundDist);
        if (calm_ >= hideCalmSeconds && aroundDist > leaveDistance) {
            if (!runner.StopInput()) {
                SetStick(Vector2(0.f));
                return;
            }
            runner.OnBoxClicked();
            hiddenFor_ = 0.f;
            SetStick(Vector2(0.f));
            return;
        }
        // A monster about: nobody can see into the box, so it walks off in it, away from
        // the monster and on towards the goal or the box it was after where that is free.
        if (near && dist < boxWalkDistance) {
            Vector3 objective = runner.HasCollect() ? runner.GoalPosition() : Vector3(0.f);
            Cragwatch::CollectBox* box = runner.HasCollect() ? nullptr : SafeBox(runner);
            if (box) objective = box->Owner().Position();
            const bool has = runner.HasCollect() || box;
            SetStick(BoxWalk(runner, monster->Position(), has ? &objective : nullptr));
            return;
        }
        // Calm, but one still stands about: walk off in the box until it is far enough.
        if (calm_ >= hideCalmSeconds && around) {
            SetStick(BoxWalk(runner, around->Position(), nullptr));
            return;
        }
        SetStick(Vector2(0.f));
        return;
    }
    hiddenFor_ = 0.f;

    if (near) {
        calm_ = 0.f;
        // A tunnel at hand on the far side: out through it.
        if (Tunnel* t = EscapeTunnel(runner, monster->Position())) {
            mode_ = Mode::Flee;
            hidePhase_ = 0;
            SetStick(SteerTo(runner, t->Owner().Position()));
            return;
        }
        // Too near to open the box in time: run, the runner is the quicker.
        if (dist < hideMinDistance) {
            mode_ = Mode::Flee;
            hidePhase_ = 0;
            Vector3 away = runner.Position() - monster->Position();
            away.y = 0.f;
            fleeLine_ = runner.GetEscapeDir(Normalized(away), runner.AgentRadius());
            SetStick(AroundZones(runner, Flat(fleeLine_)));
            return;
        }
        // Farther off, and the way on leads away from it: go on, the runner is the quicker.
        {
            Cragwatch::CollectBox* box =
                runner.HasCollect() && !runner.CanCollectMore() ? nullptr : SafeBox(runner);
            const bool deliver = runner.HasCollect() && !box;
            if (deliver || box) {
                Vector3 target = deliver ? runner.GoalPosition() : box->Owner().Position();
                Vector2 on = SteerTo(runner, target);
                Vector2 away = Flat(runner.Position() - monster->Position());
                if (glm::dot(on, away) > goOnDot) {
                    mode_ = deliver ? Mode::Deliver : Mode::Collect;
                    hidePhase_ = 0;
                    SetStick(AroundZones(runner, on));
                    return;
                }
            }
        }
        // Stop, then press the box button (it works only with the stick released).
        mode_ = Mode::Hide;
        SetStick(Vector2(0.f));
        if (hidePhase_ == 0 || !runner.StopInput())
            hidePhase_ = 1;
        else
            runner.OnBoxClicked();
        return;
    }
    hidePhase_ = 0;
    calm_ = 0.f;

    // Carry what can be carried, then deliver: a full stack, nothing left to pick up, or a
    // next box that is not on the way to the goal.
    // Boxes with a monster beside them wait while there are others.
    Cragwatch::CollectBox* box = runner.CanCollectMore() ? SafeBox(runner) : nullptr;
    if (box && runner.HasCollect()) {
        const Vector3 me = runner.Position(), at = box->Owner().Position();
        const Vector3 goal = runner.GoalPosition();
        auto flat = [](Vector3 v) { return std::sqrt(v.x * v.x + v.z * v.z); };
        if (flat(at - me) + flat(goal - at) > flat(goal - me) + detourDistance) box = nullptr;
    }
    if (runner.HasCollect() && (!box || !runner.CanCollectMore())) {
        mode_ = Mode::Deliver;
        SetStick(AroundZones(runner, SteerTo(runner, runner.GoalPosition())));
        return;
    }
    if (box) {
        mode_ = Mode::Collect;
        SetStick(AroundZones(runner, SteerTo(runner, box->Owner().Position())));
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
    f("replanSeconds", replanSeconds);
    f("boxDangerDistance", boxDangerDistance);
    f("tunnelDistance", tunnelDistance);
    f("stuckSeconds", stuckSeconds);
    f("closeDistance", closeDistance);
    f("hideMinDistance", hideMinDistance);
    f("leaveDistance", leaveDistance);
    f("boxWalkDistance", boxWalkDistance);
    f("detourDistance", detourDistance);
    f("goOnDot", goOnDot);
    f("zoneMargin", zoneMargin);
    f("zoneLookAhead", zoneLookAhead);
}

}  // namespace Cragwatch
