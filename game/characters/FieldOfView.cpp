/*
 * Answers sight tests with at most one level ray each, and rebuilds the cone meshes from a sweep
 * of rays. Setup decides which of the two cones exist and creates their meshes; until it has run
 * nothing is drawn. LateTick first moves the owner to the flashlight when that cone is on, and
 * draws afterwards, so the rays start from this frame's pose. DrawFieldOfView casts through
 * ViewCast, refines jumps through FindEdge and turns the outline into a fan. Both cones share the
 * same buffers, so Outline and LastRayCount describe the one drawn last.
 */
#include "game/characters/FieldOfView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"

namespace Cragwatch::Characters {

using namespace Engine;

namespace {
constexpr float EscapeDistance = 4.f;
constexpr float FlashlightRadius = 10.f;
constexpr float FlashlightBehind = 0.5f;
}  // namespace

Vector3 DirFromAngle(float degrees) {
    // Sine goes to x and cosine to z, the reverse of the usual maths angle, which is what puts 0
    // on +z: 90 degrees gives (1, 0, 0).
    float r = degrees * Deg2Rad;
    return {std::sin(r), 0.f, std::cos(r)};
}

float CompassAngle(const Vector3& dir) {
    return std::atan2(dir.x, dir.z) / Deg2Rad;
}

Vector3 FieldOfView::Origin() const {
    return Owner().Position() + Vector3(0.f, rayCastOriginYOffset, 0.f);
}

// A MeshFilter takes the mesh if there is one, otherwise the MeshRenderer does. Switching off
// leaves the assigned mesh alone and only deactivates the holder.
void FieldOfView::Show(SceneObject* holder, Mesh* mesh, bool on) {
    if (!holder) return;
    if (on) {
        if (auto* filter = holder->GetComponent<MeshFilter>())
            filter->SetSharedMesh(mesh);
        else if (auto* r = holder->GetComponent<MeshRenderer>())
            r->SetMesh(mesh);
    }
    holder->SetActive(on);
}

void FieldOfView::Setup(bool render, bool render2, float radius, float angle, float attack) {
    viewRadius = radius;
    viewAngle = angle;
    attackRadius = attack;
    shouldRender = render;
    shouldRender2 = render2;
    if (render) {
        viewMesh_ = std::make_unique<Mesh>("View Mesh");
        viewMesh_->MarkDynamic();
        // The seen cone and its mask share one mesh, so a single rebuild updates both.
        Show(fov.Get(), viewMesh_.get(), true);
        Show(fovMask.Get(), viewMesh_.get(), true);
    } else {
        // The holders are switched off before the mesh they show is destroyed.
        Show(fovMask.Get(), nullptr, false);
        Show(fov.Get(), nullptr, false);
        viewMesh_.reset();
    }
    if (render2) {
        viewMesh2_ = std::make_unique<Mesh>("View Mesh 2");
        viewMesh2_->MarkDynamic();
        Show(fov2.Get(), viewMesh2_.get(), true);
        Show(fovMask2.Get(), viewMesh2_.get(), true);
    } else {
        Show(fovMask2.Get(), nullptr, false);
        Show(fov2.Get(), nullptr, false);
        viewMesh2_.reset();
    }
}

bool FieldOfView::Test(const Vector3& position, float radius, float angle, LayerMask mask) const {
    Vector3 eye = Owner().Position();
    Vector3 h(position.x - eye.x, 0.f, position.z - eye.z);
    float d2 = h.x * h.x + h.z * h.z;
    if (d2 > radius * radius) return false;
    // Straight above or below the eye there is no direction to test and nothing in between.
    if (d2 <= 0.f) return true;
    float d = std::sqrt(d2);
    Vector3 dir = h / d;
    if (angle < 360.f) {
        Vector3 fwd = Owner().Forward();
        if (Angle(fwd, dir) >= angle / 2.f) return false;
    }
    RaycastHit hit;
    // The ray starts at the raised origin but keeps the horizontal direction and length, so it
    // flies level and the height of the target plays no part.
    return !Physics::Raycast(Origin(), dir, &hit, d, mask, QueryTriggerInteraction::Ignore);
}

bool FieldOfView::CanSee(const Vector3& position, float radius, float angle) const {
    return Test(position, radius, angle, highWallMask);
}

bool FieldOfView::CanAttack(const Vector3& position, float radius, float angle) const {
    return Test(position, radius, angle, allWallMask);
}

Vector3 FieldOfView::GetEscapeDirection(float globalAngle, float radius) const {
    // A cone narrower than 5 degrees still tries the wished direction.
    int n = std::max(1, static_cast<int>(std::lround(viewAngle / 10.f)));
    // Dividing by the rounded count makes the steps fill viewAngle evenly: 45 degrees rounds to 5
    // steps of 9 degrees.
    float step = viewAngle / static_cast<float>(n);
    Vector3 origin = Origin();
    // With viewAngle 90 there are 9 steps of 10 degrees and ten tries: 0, -10, +10 and so on up to
    // -40, +40, and last -50. An odd count therefore reaches one step further on the minus side.
    for (int i = 0; i <= n; ++i) {
        float a = globalAngle;
        if (i % 2 == 1)
            a = globalAngle - step * static_cast<float>((i + 1) / 2);
        else if (i > 0)
            a = globalAngle + step * static_cast<float>(i / 2);
        RaycastHit hit;
        Vector3 dir = DirFromAngle(a);
        if (!Physics::SphereCast(origin, radius, dir, &hit, EscapeDistance, allWallMask,
                                 QueryTriggerInteraction::Ignore))
            return dir;
    }
    return DirFromAngle(globalAngle);
}

// A miss reports the full radius as its distance, so two neighbouring misses never look like a
// jump. The height offset is taken off a hit point again, which puts hits and misses alike at the
// owner's own height.
ViewCastInfo FieldOfView::ViewCast(float globalAngle, float radius) const {
    ++lastRays_;
    Vector3 dir = DirFromAngle(globalAngle);
    RaycastHit hit;
    if (Physics::Raycast(Origin(), dir, &hit, radius, highWallMask,
                         QueryTriggerInteraction::Ignore))
        return {true, hit.point - Vector3(0.f, rayCastOriginYOffset, 0.f), hit.distance,
                globalAngle};
    return {false, Owner().Position() + dir * radius, radius, globalAngle};
}

// Halves the angle between two neighbouring rays that disagree, keeping pointA on the side that
// resembles minCast and pointB on the other. Four rounds shrink a gap of 1 degree to 1/16 degree.
// A side on which no middle ray landed keeps its zero point, which the caller takes as not found.
EdgeInfo FieldOfView::FindEdge(const ViewCastInfo& minCast, const ViewCastInfo& maxCast,
                               float radius) const {
    float minAngle = minCast.angle, maxAngle = maxCast.angle;
    EdgeInfo e;
    for (int i = 0; i < edgeResolveIterations; ++i) {
        float angle = (minAngle + maxAngle) / 2.f;
        ViewCastInfo c = ViewCast(angle, radius);
        // A middle ray belongs to the far side when its hit state differs from minCast, or when
        // its distance does by more than the threshold, as with one wall standing behind another.
        bool far = c.hit != minCast.hit || std::fabs(minCast.dst - c.dst) > edgeDstThreshold;
        if (far) {
            maxAngle = angle;
            e.pointB = c.point;
        } else {
            minAngle = angle;
            e.pointA = c.point;
        }
    }
    return e;
}

void FieldOfView::DrawFieldOfView(Mesh& mesh, float radius, float angle) {
    lastRays_ = 0;
    // meshResolution x angle rounding to 0 would divide by zero: one step still draws the
    // cone's two edge rays.
    int stepCount = std::max(1, static_cast<int>(std::lround(meshResolution * angle)));
    // There is one ray more than there are steps, so both cone edges get one: resolution 0.5 over
    // 90 degrees gives 45 steps of 2 degrees and 46 arc rays.
    float stepAngle = angle / static_cast<float>(stepCount);
    float yaw = CompassAngle(Owner().Forward());
    if (yaw < 0.f) yaw += 360.f;
    // A tiny negative yaw plus 360 can round to exactly 360 in a float; this folds it back to 0.
    if (yaw >= 360.f) yaw -= 360.f;
    float start = yaw - angle / 2.f;

    outline_.clear();
    ViewCastInfo prev;
    const Vector3 zero(0.f);
    for (int i = 0; i <= stepCount; ++i) {
        ViewCastInfo cast = ViewCast(start + stepAngle * static_cast<float>(i), radius);
        if (i > 0) {
            bool exceeded = std::fabs(prev.dst - cast.dst) > edgeDstThreshold;
            if (prev.hit != cast.hit || (prev.hit && cast.hit && exceeded)) {
                EdgeInfo e = FindEdge(prev, cast, radius);
                // A goes before B, and both before the current ray's point, so the outline keeps
                // running in order of angle and the fan does not fold over itself.
                if (e.pointA != zero) outline_.push_back(e.pointA);
                if (e.pointB != zero) outline_.push_back(e.pointB);
            }
        }
        outline_.push_back(cast.point);
        prev = cast;
    }

    const size_t n = outline_.size();
    vertices_.resize(n + 1);
    uvs_.resize(n + 1);
    // A fan over n outline points has n - 1 triangles, all sharing vertex 0 at the eye. Three
    // points give four vertices and the triangles (0, 1, 2) and (0, 2, 3).
    triangles_.resize(n >= 1 ? 3 * (n - 1) : 0);
    vertices_[0] = zero;
    uvs_[0] = Vector2(0.f, 0.f);
    const Vector3 eye = Owner().Position();
    const Matrix4 toLocal = Owner().WorldToLocal();
    for (size_t i = 0; i < n; ++i) {
        Vector3 off = outline_[i] - eye;
        float dist = glm::length(off);
        Vector3 u = dist > 0.f ? off / dist : zero;
        // The point is pushed outwards along its ray so that the mesh reaches slightly into the
        // wall, then turned into the owner's space because the mesh is drawn under its transform.
        vertices_[i + 1] = Vector3(toLocal * Vector4(outline_[i] + u * maskCutawayDist, 1.f));
        // The second coordinate runs from 0 at the eye to 1 at the full radius, measured before
        // the push: a wall halfway out gives 0.5.
        uvs_[i + 1] = Vector2(0.f, radius > 0.f ? dist / radius : 0.f);
        if (i + 2 <= n) {
            triangles_[i * 3] = 0;
            triangles_[i * 3 + 1] = static_cast<uint32_t>(i + 1);
            triangles_[i * 3 + 2] = static_cast<uint32_t>(i + 2);
        }
    }
    // The old contents go first, since the number of vertices changes with the edges found from
    // frame to frame.
    mesh.Clear();
    mesh.SetVertices(vertices_);
    mesh.SetTriangles(triangles_);
    mesh.SetUVs(0, uvs_);
    mesh.RecalculateNormals();
    mesh.RecalculateBounds();
}

void FieldOfView::LateTick() {
    BaseMono::LateTick();
    if (shouldRender2 && flashLight) {
        SceneObject& light = *flashLight;
        Vector3 fwd = light.Parent() ? light.Parent()->Forward() : light.Forward();
        fwd.y = 0.f;
        // A light pointing straight up or down has no horizontal direction, and normalising a zero
        // vector would give invalid numbers; the last rotation is kept instead.
        if (SqrMagnitude(fwd) > 0.f) {
            Quaternion rot = LookRotation(glm::normalize(fwd));
            Owner().SetRotation(rot);
            light.SetRotation(rot);
        }
        // The owner's forward was just aligned with the light, so this steps back along the beam.
        // The cone then starts slightly behind the lamp, on the floor plane.
        Vector3 p = light.Position() - Owner().Forward() * FlashlightBehind;
        p.y = 0.f;
        Owner().SetPosition(p);
        float height = light.Position().y;
        // Moving the owner to the floor can carry the cone objects along, so their height is set
        // again afterwards, while x and z stay as they are.
        for (SceneObject* o : {fov.Get(), fovMask.Get()}) {
            if (!o) continue;
            Vector3 q = o->Position();
            o->SetPosition({q.x, height, q.z});
        }
    }
    // The cones are only ever drawn: with output nobody sees (headless), their rays and
    // meshes would change nothing, so they are left as they are.
    if (Graphics::Instance().OutputUnseen()) return;
    if (shouldRender && viewMesh_) DrawFieldOfView(*viewMesh_, viewRadius, viewAngle);
    if (shouldRender2 && viewMesh2_) DrawFieldOfView(*viewMesh2_, FlashlightRadius, 360.f);
}

void FieldOfView::CleanUp() {
    BaseMono::CleanUp();
    viewMesh_.reset();
    viewMesh2_.reset();
}

void FieldOfView::Fields(FieldVisitor& f) {
    BaseMono::Fields(f);
    f("viewAngle", viewAngle);
    f("viewRadius", viewRadius);
    f("attackRadius", attackRadius);
    f("meshResolution", meshResolution);
    f("edgeDstThreshold", edgeDstThreshold);
    f("edgeResolveIterations", edgeResolveIterations);
    f("rayCastOriginYOffset", rayCastOriginYOffset);
    f("maskCutawayDist", maskCutawayDist);
    f("highWallMask", highWallMask);
    f("allWallMask", allWallMask);
    f("fovMask", fovMask);
    f("fov", fov);
    f("fovMask2", fovMask2);
    f("fov2", fov2);
    f("flashLight", flashLight);
}

}  // namespace Cragwatch::Characters
