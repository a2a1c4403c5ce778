/*
 * Drives a round frame by frame and turns its events into movement, sound and display. Tick
 * handles the keys, advances the Round, then either steers the player or runs the ending; LateTick
 * places the carried boxes. Contacts arrive separately through PlayerTouch, and the Round decides
 * whether a pick-up or delivery counts before boxes fly or clips play. The boxes vector is indexed
 * by the round's box numbers, so it must hold one object for each box, in the same order.
 */
#include "samples/sandbox/RoundDirector.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "samples/sandbox/Autopilot.h"
#include "samples/sandbox/Level.h"
#include "samples/sandbox/Watcher.h"

namespace Cragwatch::Sandbox {

using namespace Engine;

// Serves both enter and stay, so a contact refused at first, such as a box touched with full
// hands, is tried again while it lasts. Owners without a Touchable are ignored.
void PlayerTouch::Touch(Collider& other) {
    if (!director) return;
    if (auto* t = other.Owner().GetComponent<Touchable>()) director->Touch(*t);
}

namespace {
void SetBoxCollider(SceneObject& box, bool on) {
    if (auto* c = box.GetComponent<Collider>()) c->SetEnabled(on);
}
}  // namespace

// The first nine boxes fill a 3 x 3 grid around the goal's centre, and each further nine go one
// layer up. Slot 13 gives column 0, row 0, layer 1: above the middle at height 1.05.
Vector3 RoundDirector::PileSlot(int n) const {
    Vector3 c = LevelLayout::GoalCenter();
    const int column = n % 3 - 1, row = n / 3 % 3 - 1, layer = n / 9;
    return c + Vector3(static_cast<float>(column) * 1.3f, 0.35f + 0.7f * static_cast<float>(layer),
                       static_cast<float>(row) * 1.3f);
}

// Lasting contacts repeat this call, so each case must bear repetition: PickUp refuses a box that
// is not waiting, an empty delivery has no effects, and a watcher in Recover is skipped.
void RoundDirector::Touch(const Touchable& t) {
    if (!round || round->Over()) return;
    switch (t.kind) {
        case Touchable::Kind::Box:
            if (round->PickUp(t.index)) {
                SceneObject& box = *boxes[t.index];
                // A tween still running on the box would fight LateTick, which sets its position
                // and scale from now on.
                TweenManager::Instance().KillTarget(&box);
                // The collider stays off through carrying and delivery; only a dropped box that
                // has landed gets it back.
                SetBoxCollider(box, false);
                Play(pickupClip, 0.8f);
            }
            break;
        case Touchable::Kind::Goal: {
            // Read before delivering, so new boxes continue the pile: with 3 already there, the
            // next two take slots 3 and 4.
            int before = round->Delivered();
            std::vector<int> now = round->DeliverCarried();
            for (size_t i = 0; i < now.size(); ++i) {
                SceneObject& box = *boxes[now[i]];
                Tweens::Jump(box, PileSlot(before + static_cast<int>(i)), 1.5f, 1, 0.6f)
                    .SetDelay(0.08f * static_cast<float>(i));
                Tweens::Scale(box, 0.7f, 0.6f);
            }
            if (!now.empty()) {
                if (burst) burst->Emit(60);
                Play(deliverClip, 1.f, 1.3f);
            }
            break;
        }
        case Touchable::Kind::Watcher: {
            if (!watcher || watcher->CurrentMode() == Watcher::Mode::Recover) break;
            std::vector<int> dropped = round->DropCarried();
            Log::Info(dropped.empty() ? std::string("caught by the watcher, nothing to drop")
                                      : "caught by the watcher: " + std::to_string(dropped.size()) +
                                            (dropped.size() == 1 ? " box" : " boxes") + " dropped");
            for (int b : dropped) {
                // The round counts this box as Waiting at once; during the 0.7 s flight only its
                // disabled collider prevents a pick-up.
                SceneObject& box = *boxes[b];
                // Back on its spot before it can be picked up again.
                Tweens::Jump(box, round->Home(b) + Vector3(0.f, 0.45f, 0.f), 2.f, 1, 0.7f)
                    .OnComplete([&box] { SetBoxCollider(box, true); });
                Tweens::Scale(box, 0.9f, 0.7f);
            }
            watcher->Caught();
            Play(caughtClip, 0.9f);
            break;
        }
    }
}

void RoundDirector::Play(const AudioClipPtr& clip, float volume, float pitch) {
    if (clip) AudioSystem::Instance().Play(clip, volume, pitch);
}

void RoundDirector::Tick() {
    if (!round) return;
    const Input& in = Input::Instance();
    if (!autopilot) {
        if (in.GetKeyDown(SDL_SCANCODE_ESCAPE)) {
            if (auto* app = Application::Current()) app->Quit();
            return;
        }
        if (in.GetKeyDown(SDL_SCANCODE_R)) {
            Log::Info("new round");
            SceneManager::Instance().LoadSceneAsync(sceneName);
            return;
        }
    }
    float dt = Time::DeltaTime();
    round->Advance(dt);
    // A loss shows here in the same Tick that ran the clock out; a win comes from Touch and is
    // found by the next Tick.
    if (round->Over()) {
        if (!ended_) Ended();
        overFor_ += dt;
        if (quitWhenOver && overFor_ >= 1.f)
            if (auto* app = Application::Current()) app->Quit();
    } else {
        Steer();
        // Rounded up, so the clip first plays as 10.2 s turns into 9.9 (11 to 10), then at each
        // later change of second.
        int second = static_cast<int>(std::ceil(round->Remaining()));
        if (second <= 10 && second != lastTickSecond_) Play(tickClip, 0.5f);
        lastTickSecond_ = second;
    }
    if (hud.clock) hud.Show(*round, !autopilot);
}

void RoundDirector::Steer() {
    if (!playerAgent) return;
    if (!autopilot) {
        Vector2 dir = Input::Instance().KeyboardDirection();  // WASD and arrows
        Vector3 move(dir.x, 0.f, dir.y);
        // Normalising keeps diagonals from being faster: (1, 1) becomes about (0.71, 0.71) before
        // scaling. Zero input has no direction to normalise, so it is handled apart.
        playerAgent->SetVelocity(SqrMagnitude(move) > 0.f ? Normalized(move) * playerSpeed
                                                          : Vector3(0.f));
        return;
    }
    // Planning may search a path to every waiting box, so it runs about four times a second;
    // replan_ starts at 0, which makes the first call plan at once. This branch reads player, so
    // it must be set whenever playerAgent is.
    replan_ -= Time::DeltaTime();
    if (replan_ > 0.f) return;
    replan_ = 0.25f;
    auto target =
        AutopilotTarget(*round, player->Position(), LevelLayout::GoalCenter(), playerSpeed);
    if (!target) {
        playerAgent->ResetPath();
    } else if (!playerAgent->HasPath() ||
               glm::distance(playerAgent->Destination(), *target) > 0.5f) {
        playerAgent->SetDestination(*target);
    }
}

void RoundDirector::Ended() {
    // Tick tests this flag, so the ending runs once. Steer is no longer called after it, and
    // without the zero velocity below the last one set would remain.
    ended_ = true;
    if (playerAgent) {
        playerAgent->ResetPath();
        playerAgent->SetVelocity(Vector3(0.f));
    }
    if (watcher) watcher->active = false;
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(StateHash()));
    Log::Info(std::string("round state ") + hash);
}

void RoundDirector::LateTick() {
    if (!round || !player) return;
    // Carried boxes ride stacked over the player's head.
    const auto& carried = round->Carried();
    // Set anew each frame, as the boxes are not attached to the player. The third box rides at 2.2
    // + 2 * 0.55 = 3.3 above the player's position.
    for (size_t k = 0; k < carried.size(); ++k) {
        SceneObject& box = *boxes[carried[k]];
        box.SetPosition(player->Position() +
                        Vector3(0.f, 2.2f + 0.55f * static_cast<float>(k), 0.f));
        box.SetLocalScale(Vector3(0.5f));
    }
}

uint64_t RoundDirector::StateHash() const {
    uint64_t h = 1469598103934665603ull;
    // Takes the value's eight bytes, lowest first, into the running hash. Each step depends on the
    // one before, so reordering the mix calls changes the digest.
    auto mix = [&h](int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<uint64_t>(v >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    };
    // Rounding to tenths lets 0.96 and 1.04 both count as 10, though a tiny drift across a
    // rounding edge still changes the result.
    auto mixPoint = [&mix](const Vector3& p) {
        for (int i = 0; i < 3; ++i) mix(static_cast<int64_t>(std::lround(p[i] * 10.f)));
    };
    if (!round) return h;
    mix(static_cast<int>(round->Result()));
    mix(round->Delivered());
    mix(static_cast<int64_t>(round->Carried().size()));
    mix(static_cast<int64_t>(std::lround(round->Elapsed() * 10.f)));
    for (int b = 0; b < round->BoxCount(); ++b) {
        mix(static_cast<int>(round->State(b)));
        mixPoint(boxes[b]->Position());
    }
    if (player) mixPoint(player->Position());
    if (watcher) mixPoint(watcher->Owner().Position());
    return h;
}

}  // namespace Cragwatch::Sandbox
