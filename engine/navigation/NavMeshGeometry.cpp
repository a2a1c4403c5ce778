/*
 * Turns quads, boxes and scene colliders into the flat list of world-space triangles a bake reads,
 * with a walkable flag beside each one. CollectSceneGeometry walks the object tree through
 * Collect, which hands box colliders to AddCube and mesh colliders to AddTransformed. AddBox ends
 * in AddCube too, which also records a Solid for the closed volume. The adders pad the flags
 * before they append, so flags and triangles keep the same index.
 */
#include "engine/navigation/NavMeshGeometry.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

void NavMeshGeometry::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c,
                                  bool canWalk) {
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    // Triangles appended earlier without a flag get true here, so the push below lands on the new
    // one: with 5 triangles and no flags it pads to 5 and then sets index 5. This must run before
    // indices grows.
    walkable.resize(TriangleCount(), true);
    indices.insert(indices.end(), {base, base + 1, base + 2});
    walkable.push_back(canWalk);
}

// The corners must be ordered in x and z: swapping just one of the two axes turns the face down.
// max.y is not read.
void NavMeshGeometry::AddQuad(const Vector3& min, const Vector3& max, bool canWalk) {
    // Counter-clockwise seen from above, so the face points up.
    Vector3 a{min.x, min.y, min.z}, b{min.x, min.y, max.z}, c{max.x, min.y, max.z},
        d{max.x, min.y, min.z};
    AddTriangle(a, b, c, canWalk);
    AddTriangle(a, c, d, canWalk);
}

namespace {
const std::vector<Vector3> kCube = {{-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f},
                                    {-.5f, .5f, -.5f},  {-.5f, -.5f, .5f}, {.5f, -.5f, .5f},
                                    {.5f, .5f, .5f},    {-.5f, .5f, .5f}};
// Outward faces, counter-clockwise seen from outside.
const std::vector<uint32_t> kCubeFaces = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                          3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
}  // namespace

void NavMeshGeometry::AddBox(const Vector3& center, const Vector3& size, float yawDegrees,
                             bool canWalk) {
    // Applied right to left: scale, turn, then move, so the yaw acts about the box's own centre.
    Matrix4 m = glm::translate(Matrix4(1.f), center) *
                glm::mat4_cast(AngleAxis(yawDegrees, Vec3::Up)) * glm::scale(Matrix4(1.f), size);
    AddCube(m, canWalk);
}

void NavMeshGeometry::AddCube(const Matrix4& m, bool canWalk) {
    AddTransformed(m, kCube, kCubeFaces, canWalk);
    Solid s;
    s.minY = 1e30f;
    s.maxY = -1e30f;
    for (int i = 0; i < 8; ++i) {
        Vector3 p(m * Vector4(kCube[static_cast<size_t>(i)], 1.f));
        s.minY = std::min(s.minY, p.y);
        s.maxY = std::max(s.maxY, p.y);
    }
    // The bottom corners in order round the edge, so the outline does not cross itself. A box of
    // size (2, 1, 4) centred at (0, 0.5, 0) gives (-1, -2), (1, -2), (1, 2), (-1, 2), with minY 0
    // and maxY 1.
    const int ring[4] = {0, 1, 5, 4};
    for (int k = 0; k < 4; ++k) {
        Vector3 p(m * Vector4(kCube[static_cast<size_t>(ring[k])], 1.f));
        s.footprint[k] = {p.x, p.z};
    }
    solids.push_back(s);
}

void NavMeshGeometry::AddTransformed(const Matrix4& toWorld, const std::vector<Vector3>& local,
                                     const std::vector<uint32_t>& idx, bool canWalk) {
    auto base = static_cast<uint32_t>(vertices.size());
    walkable.resize(TriangleCount(), true);
    for (auto& v : local) vertices.push_back(Vector3(toWorld * Vector4(v, 1.f)));
    // A mirrored transform turns faces inside out; keep them facing the same way.
    bool flip = glm::determinant(glm::mat3(toWorld)) < 0.f;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        // One index out of range drops the whole triangle together with its flag, which keeps
        // indices and walkable in step.
        if (idx[i] >= local.size() || idx[i + 1] >= local.size() || idx[i + 2] >= local.size())
            continue;
        indices.push_back(base + idx[i]);
        indices.push_back(base + (flip ? idx[i + 2] : idx[i + 1]));
        indices.push_back(base + (flip ? idx[i + 1] : idx[i + 2]));
        walkable.push_back(canWalk);
    }
}

namespace {
void Collect(const SceneObject& o, LayerMask mask, NavMeshGeometry& out) {
    if (!o.ActiveInHierarchy()) return;
    // An obstacle stands for its whole object, children included: it carves, they do not bake.
    if (o.GetComponent<NavMeshObstacle>()) return;
    const Rigidbody* rb = o.GetComponent<Rigidbody>();
    const bool moving = rb && !rb->IsKinematic();
    if (!moving) {
        // The mask only chooses between walkable and blocking; a collider on a layer outside it is
        // still baked.
        const bool canWalk = mask.Contains(o.Layer());
        for (Collider* c : o.GetComponents<Collider>()) {
            if (!c->IsActiveAndEnabled() || c->IsTrigger()) continue;
            // The centre is applied in local space, so the object's scale and rotation carry it
            // along.
            Matrix4 m = o.LocalToWorld() * glm::translate(Matrix4(1.f), c->Center());
            if (auto* box = dynamic_cast<BoxCollider*>(c))
                out.AddCube(m * glm::scale(Matrix4(1.f), box->Size()), canWalk);
            else if (auto* mesh = dynamic_cast<MeshCollider*>(c))
                out.AddTransformed(m, mesh->Vertices(), mesh->Indices(), canWalk);
        }
    }
    for (auto& child : o.Children()) Collect(*child, mask, out);
}
}  // namespace

NavMeshGeometry CollectSceneGeometry(const Scene& scene, LayerMask mask) {
    NavMeshGeometry g;
    for (auto& root : scene.Roots()) Collect(*root, mask, g);
    return g;
}

}  // namespace Engine
