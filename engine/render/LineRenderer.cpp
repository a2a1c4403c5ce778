/*
 * Turns lists of points into ribbon meshes whose vertices still lie on the centre line; the signed
 * half width beside each vertex lets the shader spread them. A line rebuilds its mesh from the
 * given points at every DrawMesh. A trail first gathers points: enabling it enters it in a shared
 * list, SampleAll walks that list to drop old points and add new ones, and DrawMesh joins the
 * remaining points to the object's present position. Meshes are built in world space, which is why
 * both model matrices are the identity.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/time/Time.h"

namespace Engine {

void BuildRibbon(Mesh& mesh, const std::vector<Vector3>& points, float startWidth, float endWidth,
                 const Color& startColor, const Color& endColor, std::vector<Vector3>& pos,
                 std::vector<Vector3>& dir, std::vector<Vector2>& uv0, std::vector<Vector2>& uv1,
                 std::vector<Color>& col, std::vector<uint32_t>& tris) {
    // The caller owns these scratch vectors; clearing keeps their capacity, so repeated builds of
    // a similar size need no new memory.
    pos.clear();
    dir.clear();
    uv0.clear();
    uv1.clear();
    col.clear();
    tris.clear();
    mesh.Clear();
    size_t n = points.size();
    // A single point has no direction. The mesh was cleared above, so it stays empty and DrawMesh
    // returns null.
    if (n < 2) return;
    for (size_t i = 0; i < n; ++i) {
        // The direction runs from the previous point to the next, which smooths corners; the first
        // and last points use their only neighbour.
        Vector3 d = points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0];
        // Progress goes by point index, not by distance: with 5 points, point 1 gets t = 0.25
        // however far away it is.
        float t = static_cast<float>(i) / static_cast<float>(n - 1);
        float hw = 0.5f * Lerp(startWidth, endWidth, t);
        Color c = LerpColor(startColor, endColor, t);
        for (int side = 0; side < 2; ++side) {
            pos.push_back(points[i]);
            dir.push_back(Normalized(d));
            uv0.push_back({t, static_cast<float>(side)});
            uv1.push_back({side ? hw : -hw, 0.f});
            col.push_back(c);
        }
        if (i + 1 < n) {
            auto b = static_cast<uint32_t>(i * 2);
            // Two triangles join this pair of vertices to the next: for i = 1, b is 2 and the
            // indices are 2, 3, 5 and 2, 5, 4.
            tris.insert(tris.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
        }
    }
    // Positions must go in before the triangles, because SetTriangles rejects indices beyond the
    // current vertex count.
    mesh.SetVertices(pos);
    mesh.SetNormals(dir);
    mesh.SetUVs(0, uv0);
    mesh.SetUVs(1, uv1);
    mesh.SetColors(col);
    mesh.SetTriangles(tris);
}

namespace {
Bounds Widen(Bounds b, float w) {
    // The mesh bounds cover only the centre line, so they are grown to take in the width the
    // shader adds.
    b.extents += Vector3(w);
    return b;
}
std::vector<TrailRenderer*>& Trails() {
    static std::vector<TrailRenderer*> t;
    return t;
}
}  // namespace

LineRenderer::LineRenderer() : mesh_("line") {
    mesh_.MarkDynamic();
    castShadow = false;
}

void LineRenderer::Fields(FieldVisitor& f) {
    Renderer::Fields(f);
    f("startWidth", startWidth);
    f("endWidth", endWidth);
    f("startColor", startColor);
    f("endColor", endColor);
    f("useWorldSpace", useWorldSpace);
    f("positions", points_);
}

void TrailRenderer::Fields(FieldVisitor& f) {
    Renderer::Fields(f);
    f("time", time);
    f("minVertexDistance", minVertexDistance);
    f("startWidth", startWidth);
    f("endWidth", endWidth);
    f("startColor", startColor);
    f("endColor", endColor);
    f("emitting", emitting);
}

void LineRenderer::SetPositions(const std::vector<Vector3>& points) {
    points_ = points;
}

Mesh* LineRenderer::DrawMesh() {
    world_.clear();
    // Local points are transformed here, since the identity model matrix will not do it later.
    for (auto& p : points_) world_.push_back(useWorldSpace ? p : Owner().TransformPoint(p));
    BuildRibbon(mesh_, world_, startWidth, endWidth, startColor, endColor, pos_, dir_, uv0_, uv1_,
                col_, tris_);
    return mesh_.VertexCount() ? &mesh_ : nullptr;
}

Bounds LineRenderer::WorldBounds() const {
    return Widen(mesh_.LocalBounds(), std::max(startWidth, endWidth));
}

TrailRenderer::TrailRenderer() : mesh_("trail") {
    mesh_.MarkDynamic();
    castShadow = false;
}

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    Trails().push_back(this);
}

void TrailRenderer::OnDisable() {
    Renderer::OnDisable();
    auto& t = Trails();
    t.erase(std::remove(t.begin(), t.end(), this), t.end());
}

void TrailRenderer::Clear() {
    points_.clear();
}

void TrailRenderer::Sample() {
    float now = Time::GameTime();
    // Drop expired points from the front in place: the storage is kept, so a trail that
    // keeps moving allocates nothing (a deque would allocate a block every few hundred).
    size_t expired = 0;
    while (expired < points_.size() && now - points_[expired].time > time) ++expired;
    // Points are stored oldest first, so the expired ones form a prefix. This runs before the
    // emitting test, so a trail that stopped emitting still shrinks away.
    points_.erase(points_.begin(), points_.begin() + static_cast<long>(expired));
    if (!emitting) return;
    Vector3 p = Owner().Position();
    if (points_.empty() || Magnitude(p - points_.back().position) >= minVertexDistance)
        points_.push_back({p, now});
}

void TrailRenderer::SampleAll() {
    static std::vector<TrailRenderer*> list;  // kept: no allocation once grown
    // Walking a copy keeps the loop's iterators valid if the live list changes meanwhile.
    list.assign(Trails().begin(), Trails().end());
    for (auto* t : list)
        if (t->IsActiveAndEnabled()) t->Sample();
}

Mesh* TrailRenderer::DrawMesh() {
    // The live position closes the gap to the last recorded point, which may lie up to about
    // minVertexDistance behind.
    line_.clear();
    // Newest point first so the start width and colour sit at the object.
    line_.push_back(Owner().Position());
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) line_.push_back(it->position);
    BuildRibbon(mesh_, line_, startWidth, endWidth, startColor, endColor, pos_, dir_, uv0_, uv1_,
                col_, tris_);
    return mesh_.VertexCount() ? &mesh_ : nullptr;
}

Bounds TrailRenderer::WorldBounds() const {
    return Widen(mesh_.LocalBounds(), std::max(startWidth, endWidth));
}

}  // namespace Engine
