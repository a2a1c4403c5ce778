// Component: behaviour attached to a SceneObject. The engine calls its hooks in this order
// (written down once, here, and tested):
//   Awake      once, when the object is first active in the hierarchy (or at creation).
//   OnEnable   at creation in an active object, on activation, on SetEnabled(true),
//              after a scene load creates it.
//   Start      once, before the component's first frame, after its first OnEnable.
//   OnDisable  on SetEnabled(false), on deactivation, and before destruction.
//   OnDestroy  once, at destruction, after OnDisable (only if Awake ran).
// Routines hosted by a component stop when it is disabled or destroyed.
#pragma once

#include <string>
#include <typeinfo>

#include "engine/core/Object.h"
#include "engine/time/Routine.h"

namespace Engine {

class SceneObject;
class FieldVisitor;  // the authored-field declaration (content loader, inspector)

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& Owner() const { return *owner_; }
    // False until the component is added to an object (a loader's throwaway check copy).
    bool HasOwner() const { return owner_ != nullptr; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and its OnEnable has run.
    bool IsActiveAndEnabled() const { return enabledState_; }
    bool Started() const { return started_; }

    // Runs `routine` to its first wait; it then resumes once per frame while this lives.
    // On a component that is not active and enabled, logs an error and returns no handle.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Declares the authored fields once; the loader, the inspector and tests use it.
    virtual void Fields(FieldVisitor&) {}
    // Readable type name for logs and the inspector.
    virtual std::string TypeName() const;
    // The same name, worked out once per type and kept: for lookups by name on hot paths
    // (event responses), which must not allocate.
    const std::string& CachedTypeName() const;

    // Application notifications, delivered to active and enabled components.
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class Lifecycle;
    friend void Destroy(Component&);
    // Brings the enable state in line with the flags; calls OnEnable/OnDisable.
    void Refresh();
    void RunStart();
    void RunDestroy();

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool enabledState_ = false;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
};

std::string Demangle(const std::type_info& info);

}  // namespace Engine
