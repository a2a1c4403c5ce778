/*
 * Implements the handle's operations as lookups into records the TweenManager owns. A call
 * resolves index and generation through Data() first; when that gives null, getters return
 * defaults and setters do nothing but still return the handle for chaining. Sequence building goes
 * through OpenSequence, and items are laid end to end by using the sequence's current duration as
 * the next start time. Adopting children and killing are left to the manager.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"

namespace Engine {

using detail::SequenceItem;
using detail::TweenData;
using detail::TweenKind;

TweenData* Tween::Data() const {
    return TweenManager::Instance().Find(index_, gen_);
}

bool Tween::IsActive() const {
    return Data() != nullptr;
}
bool Tween::IsStarted() const {
    auto* d = Data();
    return d && d->started;
}
float Tween::Duration() const {
    auto* d = Data();
    return d ? d->duration : 0.f;
}
float Tween::Delay() const {
    auto* d = Data();
    return d ? d->delay : 0.f;
}
float Tween::Elapsed() const {
    auto* d = Data();
    return d && d->started ? d->elapsed : 0.f;
}
int Tween::CompletedLoops() const {
    auto* d = Data();
    return d ? d->completedLoops : 0;
}
Ease Tween::GetEase() const {
    auto* d = Data();
    return d ? d->ease : DefaultEase;
}
TweenUpdate Tween::UpdateMode() const {
    auto* d = Data();
    return d ? d->update : TweenUpdate::Scaled;
}
const void* Tween::Target() const {
    auto* d = Data();
    return d ? d->key : nullptr;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* d = Data()) d->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Both the stated delay and its countdown are set, so the change is ignored once the tween has
    // started. Negative or NaN input becomes 0.
    if (auto* d = Data(); d && !d->started) {
        float s = seconds > 0.f ? seconds : 0.f;
        d->delay = s;
        d->delayLeft = s;
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* d = Data()) {
        d->loops = loops < 0 ? -1 : loops;
        d->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUpdate(TweenUpdate mode) {
    if (auto* d = Data()) d->update = mode;
    return *this;
}

Tween& Tween::FromRaw(const Vector4& v) {
    if (auto* d = Data()) {
        d->from = v;
        d->fromSet = true;
    }
    return *this;
}

// Slot and generation are stored beside the pointer so a destroyed target can be told from a newer
// object in its slot. Null clears the link. A later SetId replaces only the key and leaves the
// link in place.
Tween& Tween::SetTarget(const Object* target) {
    if (auto* d = Data()) {
        d->key = target;
        d->linked = target != nullptr;
        if (d->linked) d->fastFloat = false;  // the inline path skips the lifetime check
        d->linkSlot = target ? target->Slot() : 0;
        d->linkGen = target ? target->Generation() : 0;
    }
    return *this;
}

Tween& Tween::SetId(const void* key) {
    if (auto* d = Data()) d->key = key;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> cb) {
    if (auto* d = Data()) d->cold->onComplete = std::move(cb);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> cb) {
    if (auto* d = Data()) {
        // The flag mirrors whether a callback is set, sparing the advance a look into the cold
        // part; change both together. An empty function switches the callback off.
        d->hasOnUpdate = static_cast<bool>(cb);
        d->cold->onUpdate = std::move(cb);
    }
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> cb) {
    if (auto* d = Data()) {
        d->hasOnStepComplete = static_cast<bool>(cb);
        d->cold->onStepComplete = std::move(cb);
    }
    return *this;
}

namespace {
// A dead handle gives null silently; only a live record of the wrong kind or one already started
// is logged.
TweenData* OpenSequence(TweenData* d, const char* what) {
    if (!d) return nullptr;
    if (d->kind != TweenKind::Sequence || d->started) {
        Log::Error(std::string("tween: ") + what + " needs a sequence that has not started");
        return nullptr;
    }
    return d;
}
}  // namespace

Tween& Tween::Append(Tween child) {
    TweenData* d = OpenSequence(Data(), "Append");
    TweenData* c = child.Data();
    if (!d) return *this;
    // Rejects a dead tween, the sequence itself, a tween another sequence owns and one already
    // running. If the sequence is unusable, the child stays untouched.
    if (!c || c == d || c->child || c->started) {
        Log::Error("tween: Append needs a fresh tween that no sequence owns");
        return *this;
    }
    TweenManager::Instance().Adopt(*d, child.index_);
    return *this;
}

Tween& Tween::AppendInterval(float seconds) {
    if (TweenData* d = OpenSequence(Data(), "AppendInterval")) {
        SequenceItem item;
        // With 1.5 s already queued, an interval of 0.5 s starts at 1.5 and the sequence grows to
        // 2.0.
        item.start = d->duration;
        item.span = seconds > 0.f ? seconds : 0.f;
        d->duration += item.span;
        d->cold->items.push_back(std::move(item));
    }
    return *this;
}

Tween& Tween::AppendCallback(std::function<void()> cb) {
    if (TweenData* d = OpenSequence(Data(), "AppendCallback")) {
        SequenceItem item;
        // The span stays 0 and the duration does not grow, so the next item starts at the same
        // time as this callback.
        item.start = d->duration;
        item.callback = std::move(cb);
        d->cold->items.push_back(std::move(item));
    }
    return *this;
}

void Tween::Kill(bool complete) {
    if (auto* d = Data()) TweenManager::Instance().Kill(*d, complete);
}

}  // namespace Engine
