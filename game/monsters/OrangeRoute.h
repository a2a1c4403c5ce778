// OrangeRoute: the route Orange is about to walk through its map's patrol graph, and its
// drawing on the ground. It lives beside the map's OrangePath (added on first use).
//
// A route starts at the patrol point nearest to the given position (ties: the earlier point)
// and walks to random unvisited neighbours until none is left. Each leg is drawn as one
// segment (the path's segmentPrefab) lying along the leg 0.6 above it, its texture tiled by
// the leg's length and offset by the lengths before it so the dashes run on without a seam.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/ObjectTemplate.h"
#include "engine/math/Math.h"
#include "engine/math/Random.h"
#include "engine/render/Properties.h"
#include "framework/core/BaseMono.h"
#include "game/world/OrangePath.h"

namespace Cragwatch {

class OrangeRoute : public Kestrune::Core::BaseMono {
public:
    std::optional<std::vector<Engine::Vector3>> currentPath;
    std::optional<std::vector<Engine::Ref<Engine::SceneObject>>> drawPath;

    // The route helper of `path` (made beside it when missing).
    static OrangeRoute& Of(OrangePath& path);

    // Builds, stores, draws and returns a new route. A graph with no point gives no route
    // (an empty list, none stored).
    std::vector<Engine::Vector3> CreatePath(const Engine::Vector3& curOrangePos,
                                            Engine::Random& random = Engine::Random::Shared());
    const std::optional<std::vector<Engine::Vector3>>& GetPath() const { return currentPath; }
    void ClearPath();
    void DrawPath(const std::vector<Engine::Vector3>& path);

    // The pose DrawPath gives the segment of the leg from `a` to `b`.
    static void SegmentPose(const Engine::Vector3& a, const Engine::Vector3& b,
                            Engine::Vector3& position, Engine::Quaternion& rotation,
                            Engine::Vector3& scale);

protected:
    void OnDestroy() override;

private:
    OrangePath* Path() const { return Owner().GetComponent<OrangePath>(); }
    // A hidden segment from an earlier route, else a new one from the template.
    Engine::SceneObject& Segment(const Engine::ObjectTemplate& prefab);
    std::vector<Engine::Ref<Engine::SceneObject>> spare_;
    Engine::MaterialPropertyBlock block_;
};

}  // namespace Cragwatch
