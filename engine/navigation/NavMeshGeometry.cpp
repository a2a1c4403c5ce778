#include "engine/navigation/NavMeshGeometry.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

void NavMeshGeometry::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c) {
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void NavMeshGeometry::AddQuad(const Vector3& min, const Vector3& max) {
    // Counter-clockwise seen from above, so the face points up.
    Vector3 a{min.x, min.y, min.z}, b{min.x, min.y, max.z}, c{max.x, min.y, max.z},
        d{max.x, min.y, min.z};
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

namespace {
const std::vector<Vector3> kCube = {{-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f},
                                    {-.5f, .5f, -.5f},  {-.5f, -.5f, .5f}, {.5f, -.5f, .5f},
                                    {.5f, .5f, .5f},    {-.5f, .5f, .5f}};
// Outward faces, counter-clockwise seen from outside.
const std::vector<uint32_t> kCubeFaces = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                          3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
}  // namespace

void NavMeshGeometry::AddBox(const Vector3& center, const Vector3& size, float yawDegrees) {
    Matrix4 m = glm::translate(Matrix4(1.f), center) *
                glm::mat4_cast(AngleAxis(yawDegrees, Vec3::Up)) * glm::scale(Matrix4(1.f), size);
    AddTransformed(m, kCube, kCubeFaces);
}

void NavMeshGeometry::AddTransformed(const Matrix4& toWorld, const std::vector<Vector3>& local,
                                     const std::vector<uint32_t>& idx) {
    auto base = static_cast<uint32_t>(vertices.size());
    for (auto& v : local) vertices.push_back(Vector3(toWorld * Vector4(v, 1.f)));
    // A mirrored transform turns faces inside out; keep them facing the same way.
    bool flip = glm::determinant(glm::mat3(toWorld)) < 0.f;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        if (idx[i] >= local.size() || idx[i + 1] >= local.size() || idx[i + 2] >= local.size())
            continue;
        indices.push_back(base + idx[i]);
        indices.push_back(base + (flip ? idx[i + 2] : idx[i + 1]));
        indices.push_back(base + (flip ? idx[i + 1] : idx[i + 2]));
    }
}

namespace {
void Collect(const SceneObject& o, LayerMask mask, NavMeshGeometry& out) {
    if (!o.ActiveInHierarchy()) return;
    const bool carved = o.GetComponent<NavMeshObstacle>() != nullptr;
    const Rigidbody* rb = o.GetComponent<Rigidbody>();
    const bool moving = rb && !rb->IsKinematic();
    if (!carved && !moving && mask.Contains(o.Layer())) {
        for (Collider* c : o.GetComponents<Collider>()) {
            if (!c->IsActiveAndEnabled() || c->IsTrigger()) continue;
            Matrix4 m = o.LocalToWorld() * glm::translate(Matrix4(1.f), c->Center());
            if (auto* box = dynamic_cast<BoxCollider*>(c))
                out.AddTransformed(m * glm::scale(Matrix4(1.f), box->Size()), kCube, kCubeFaces);
            else if (auto* mesh = dynamic_cast<MeshCollider*>(c))
                out.AddTransformed(m, mesh->Vertices(), mesh->Indices());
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
