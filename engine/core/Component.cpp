/*
 * Runs a component's life cycle as a small state machine over its flags. Refresh compares the
 * state wanted with the state reached and calls Awake, OnEnable or OnDisable to close the gap; the
 * first enable also queues Start, which Lifecycle runs later through RunStart. RunDestroy does the
 * final teardown. Hooks go through Guarded, so an exception is logged and the flags stay
 * consistent.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

#include "engine/core/Lifecycle.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"

namespace Engine {

// The demangler allocates with malloc, hence std::free as the deleter. If it fails, the raw name
// is used.
std::string Demangle(const std::type_info& info) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> p(
        abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
    std::string s = status == 0 && p ? p.get() : info.name();
    // Readable names drop the namespaces.
    auto pos = s.rfind("::");
    return pos == std::string::npos ? s : s.substr(pos + 2);
}

Component::~Component() = default;

std::string Component::TypeName() const {
    return Demangle(typeid(*this));
}

// The returned reference stays valid after the lock is released, because map entries never move
// and none is removed here.
const std::string& Component::CachedTypeName() const {
    static std::mutex mutex;
    static std::map<std::type_index, std::string> names;
    const std::type_index key(typeid(*this));
    std::lock_guard<std::mutex> lock(mutex);
    auto it = names.find(key);
    if (it == names.end()) it = names.emplace(key, TypeName()).first;
    return it->second;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    detail::BumpHierarchyRevision();
    Refresh();
}

namespace {
// The boundary around each engine callback: a failure in one component's code is logged
// with its object's name and the frame goes on with the next component.
template <class F>
void Guarded(Component& c, const char* callback, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(c.TypeName() + "." + callback + " failed: " + e.what(),
                   c.HasOwner() ? c.Owner().Name() : std::string());
    } catch (...) {
        Log::Error(c.TypeName() + "." + callback + " failed",
                   c.HasOwner() ? c.Owner().Name() : std::string());
    }
}
}  // namespace

void Component::Refresh() {
    if (IsDestroyed() || !owner_) return;
    bool objectActive = owner_->ActiveInHierarchy() && !owner_->constructing_;
    // Awake does not depend on enabled_, so a disabled component on an active object still gets
    // it. The flag is set first, so a SetEnabled call inside Awake cannot run it twice.
    if (objectActive && !awoken_) {
        awoken_ = true;
        Guarded(*this, "Awake", [this] { Awake(); });
        if (IsDestroyed()) return;
    }
    // enabled_ is read after Awake, so a component that disables itself there gets no OnEnable.
    bool want = enabled_ && objectActive;
    if (want && !enabledState_) {
        enabledState_ = true;
        Guarded(*this, "OnEnable", [this] { OnEnable(); });
        // OnEnable may have disabled the component again, in which case no Start is queued.
        if (!started_ && !startQueued_ && enabledState_) {
            startQueued_ = true;
            Lifecycle::QueueStart(*this);
        }
    } else if (!want && enabledState_) {
        enabledState_ = false;
        Guarded(*this, "OnDisable", [this] { OnDisable(); });
        RoutineScheduler::Main().StopAll(this);
    }
}

void Component::RunStart() {
    // Cleared even when Start is skipped, so a component disabled while waiting is queued again by
    // its next OnEnable.
    startQueued_ = false;
    if (started_ || !enabledState_ || IsDestroyed()) return;
    started_ = true;
    Guarded(*this, "Start", [this] { Start(); });
}

void Component::RunDestroy() {
    if (IsDestroyed()) return;
    if (enabledState_) {
        enabledState_ = false;
        Guarded(*this, "OnDisable", [this] { OnDisable(); });
    }
    RoutineScheduler::Main().StopAll(this);
    if (awoken_) Guarded(*this, "OnDestroy", [this] { OnDestroy(); });
    // Marked last, so the hooks above still see a component that is not destroyed.
    MarkDestroyed();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // enabledState_ is set before OnEnable and cleared before OnDisable, so a routine can start
    // from the first but is refused in the second.
    if (!enabledState_) {
        Log::Error("a routine cannot start on " + TypeName() + ": it is not active and enabled",
                   owner_ ? owner_->Name() : std::string());
        return {};
    }
    return RoutineScheduler::Main().Start(this, std::move(routine),
                                          owner_ ? owner_->Name() : std::string());
}

void Component::StopRoutine(RoutineHandle handle) {
    RoutineScheduler::Main().Stop(handle);
}

void Component::StopAllRoutines() {
    RoutineScheduler::Main().StopAll(this);
}

}  // namespace Engine
