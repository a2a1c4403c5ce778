// FieldOfView: the one component that answers sight questions (can a point be seen, can it
// be reached, which way is free) and draws the visible cones. Drawn cones are fan meshes
// rebuilt in place every late tick; their outline stops at high walls, and a short bisection
// at each jump between neighbouring rays pins wall corners with few rays.
//
// Angles are compass angles: 0 looks along world +z, 90 along +x; the direction of angle a
// is (sin a, 0, cos a).
#pragma once

#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/Layers.h"
#include "engine/render/Mesh.h"
#include "framework/core/BaseMono.h"

namespace Cragwatch::Characters {

struct ViewCastInfo {
    bool hit = false;
    Engine::Vector3 point{0.f};
    float dst = 0.f;
    float angle = 0.f;
};

struct EdgeInfo {
    Engine::Vector3 pointA{0.f};
    Engine::Vector3 pointB{0.f};
};

// The horizontal unit direction of compass angle `degrees`.
Engine::Vector3 DirFromAngle(float degrees);
// The compass angle of `dir` (its horizontal part), in (-180, 180].
float CompassAngle(const Engine::Vector3& dir);

class FieldOfView : public Kestrune::Core::BaseMono {
public:
    float viewAngle = 360.f;
    float viewRadius = 0.f;
    float attackRadius = 0.f;
    float meshResolution = 1.f;
    float edgeDstThreshold = 0.5f;
    int edgeResolveIterations = 4;
    float rayCastOriginYOffset = 0.5f;
    float maskCutawayDist = 0.1f;
    Engine::LayerMask highWallMask;
    Engine::LayerMask allWallMask;
    // Objects with a MeshFilter that show a cone: `fov` as seen, `fovMask` for the fog camera.
    Engine::Ref<Engine::SceneObject> fovMask, fov, fovMask2, fov2;
    Engine::Ref<Engine::SceneObject> flashLight;
    bool shouldRender = false;
    bool shouldRender2 = false;

    Engine::Mesh* ViewMesh() const { return viewMesh_.get(); }
    Engine::Mesh* ViewMesh2() const { return viewMesh2_.get(); }

    void Setup(bool shouldRender, bool shouldRender2, float viewRadius, float viewAngle,
               float attackRadius);

    // Horizontal distance within the radius (inclusive), strictly inside half the angle off
    // forward, and no obstacle of the mask on the way. A full circle (360 or more) sees all
    // round, and a point straight above or below the eye is within any angle.
    bool CanSee(const Engine::Vector3& position, float viewRadius, float viewAngle) const;
    bool CanAttack(const Engine::Vector3& position, float attackRadius, float viewAngle) const;
    // A horizontal unit direction near `globalAngle` along which a sphere of `radius` travels
    // 4 units without meeting a wall: straight, then -1, +1, -2, +2 ... steps of about 10
    // degrees over the component's own viewAngle; all blocked: the wished direction.
    Engine::Vector3 GetEscapeDirection(float globalAngle, float radius) const;

    ViewCastInfo ViewCast(float globalAngle, float viewRadius) const;
    EdgeInfo FindEdge(const ViewCastInfo& minViewCast, const ViewCastInfo& maxViewCast,
                      float viewRadius) const;
    // Rebuilds `mesh` as the cone of `viewAngle` degrees around the component's yaw.
    void DrawFieldOfView(Engine::Mesh& mesh, float viewRadius, float viewAngle);
    // The outline of the last drawn cone (world points, before the cutaway push).
    const std::vector<Engine::Vector3>& Outline() const { return outline_; }
    // Rays cast by the last DrawFieldOfView (arc rays and edge bisection steps).
    int LastRayCount() const { return lastRays_; }

    void LateTick() override;
    void CleanUp() override;
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnDestroy() override { CleanUp(); }

private:
    bool Test(const Engine::Vector3& position, float radius, float angle,
              Engine::LayerMask mask) const;
    Engine::Vector3 Origin() const;
    static void Show(Engine::SceneObject* holder, Engine::Mesh* mesh, bool on);

    std::unique_ptr<Engine::Mesh> viewMesh_, viewMesh2_;
    // Reused every frame so that a running cone allocates nothing.
    std::vector<Engine::Vector3> outline_, vertices_;
    std::vector<Engine::Vector2> uvs_;
    std::vector<uint32_t> triangles_;
    mutable int lastRays_ = 0;
};

}  // namespace Cragwatch::Characters
