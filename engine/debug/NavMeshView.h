// NavMeshView: draws the application's navigation mesh (carved holes included) as a
// translucent sheet just above the ground, inside the main camera's pass so walls hide it.
// The debug overlay's "Navigation mesh" menu item switches it; tools can own one directly.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Math.h"

namespace Engine {

class Camera;
class Material;
class Mesh;

class NavMeshView {
public:
    NavMeshView();
    ~NavMeshView();
    NavMeshView(const NavMeshView&) = delete;
    NavMeshView& operator=(const NavMeshView&) = delete;

    bool Shown() const { return token_ != 0; }
    void SetShown(bool on);
    Color color{0.1f, 0.8f, 0.9f, 0.45f};
    // Triangles drawn in the last frame.
    size_t LastTriangles() const { return lastTriangles_; }

private:
    void Draw(Camera& camera);
    Event<Camera&>::Token token_ = 0;
    std::unique_ptr<Mesh> mesh_;
    std::unique_ptr<Material> material_;
    std::vector<Vector3> triangles_;
    std::vector<uint32_t> indices_;
    size_t lastTriangles_ = 0;
};

}  // namespace Engine
