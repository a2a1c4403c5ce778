// Internal bookkeeping shared by objects, components and the loop: the queue of components
// waiting for Start and the objects destroyed this frame whose memory is not yet freed.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/SceneObject.h"

namespace Engine {

class Lifecycle {
public:
    static void QueueStart(Component& c);
    // Runs Start on every queued component that is still active and enabled.
    static void RunPendingStarts();
    // Takes the object out of its parent's children or its scene's roots (the component out
    // of its object's list); null when it was in none.
    static std::unique_ptr<SceneObject> Detach(SceneObject& o);
    static std::unique_ptr<Component> Detach(Component& c);
    static void Bury(std::unique_ptr<SceneObject> o);
    static void Bury(std::unique_ptr<Component> c);
    static void Flush();
    // Disable and destroy hooks for a whole subtree, children first for OnDestroy.
    static void DestroyTree(SceneObject& o);
    static void RefreshTree(SceneObject& o);
    static void BeginConstruction(SceneObject& root, bool active);
    static void EndConstruction(SceneObject& root);
};

}  // namespace Engine
