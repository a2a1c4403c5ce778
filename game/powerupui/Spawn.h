// Rows and badges come from the pools when the component has them, else they are built
// from the template directly (previews and tests without a pool container).
#pragma once

#include "engine/core/ObjectTemplate.h"
#include "engine/core/SceneObject.h"
#include "framework/core/Pools.h"

namespace Cragwatch::UI::detail {

template <class T>
T* SpawnWidget(Kestrune::Pools::Pools* pools, const Engine::ObjectTemplate& prefab,
               Engine::SceneObject& parent) {
    T* widget = nullptr;
    if (pools) {
        widget = pools->Spawn<T>(prefab, &parent, true);
    } else {
        widget = Engine::Instantiate(prefab, &parent).GetComponent<T>();
        if (widget) widget->Initialize();
    }
    // Reset to the parent's origin: a pooled object keeps the world scale it was parked at.
    if (widget) {
        widget->Owner().SetLocalPosition(Engine::Vector3(0.f));
        widget->Owner().SetLocalRotation(Engine::Identity());
        widget->Owner().SetLocalScale(Engine::Vector3(1.f));
    }
    return widget;
}

inline void ReleaseWidget(Kestrune::Pools::Pools* pools, Engine::SceneObject& object) {
    if (pools && !pools->Contains(object))
        pools->Despawn(object);
    else
        Engine::Destroy(object);
}

}  // namespace Cragwatch::UI::detail
