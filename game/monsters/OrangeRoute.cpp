/*
 * Makes a random walk over the patrol graph that visits no point twice, and lays segments along
 * it. CreatePath drops the old route, rebuilds the graph, walks it, stores the positions in
 * currentPath and draws them. Segments go round in a pool: ClearPath moves them from drawPath to
 * spare_, and Segment takes them out again before it makes new ones.
 */
#include "game/monsters/OrangeRoute.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/ObjectTemplate.h"
#include "engine/render/Renderer.h"

namespace Cragwatch {

using namespace Engine;

namespace {
constexpr float SegmentLift = 0.6f;
constexpr float DashTilingV = 0.9f;
}  // namespace

OrangeRoute& OrangeRoute::Of(OrangePath& path) {
    if (auto* r = path.Owner().GetComponent<OrangeRoute>()) return *r;
    return path.Owner().AddComponent<OrangeRoute>();
}

std::vector<Vector3> OrangeRoute::CreatePath(const Vector3& curOrangePos, Random& random) {
    // Runs first so that the early returns leave no old route behind and DrawPath can reuse the
    // old segments.
    ClearPath();
    OrangePath* graph = Path();
    if (!graph) return {};
    // The walk below erases visited points from the Neighbours lists themselves, so each route
    // needs a freshly built graph.
    graph->RebuildGraph();

    OrangePoint* start = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (auto& p : graph->points) {
        if (!p) continue;
        float d = SqrMagnitude(p->Owner().Position() - curOrangePos);
        if (d < best) {  // strictly nearer: ties stay with the earlier point
            best = d;
            start = p.Get();
        }
    }
    if (!start) return {};

    std::vector<OrangePoint*> route{start};
    OrangePoint* current = start;
    while (true) {
        auto& next = current->Neighbours;
        // Points already on the route are dropped, so the walk must end. With A and B walked and
        // B's neighbours {A, C}, A goes and C is taken; if C knows just B, its list empties and
        // the route is A, B, C.
        next.erase(std::remove_if(next.begin(), next.end(),
                                  [&](OrangePoint* n) {
                                      return std::find(route.begin(), route.end(), n) !=
                                             route.end();
                                  }),
                   next.end());
        if (next.empty()) break;
        current = next[static_cast<size_t>(random.Range(0, static_cast<int>(next.size())))];
        route.push_back(current);
    }
    std::vector<Vector3> path;
    path.reserve(route.size());
    for (OrangePoint* p : route) path.push_back(p->Owner().Position());
    currentPath = path;
    DrawPath(path);
    return path;
}

void OrangeRoute::ClearPath() {
    currentPath.reset();
    // Segments are hidden and kept for the next route: Orange draws a new one every few
    // seconds, and making them from the template each time would allocate in play.
    if (drawPath)
        for (auto& o : *drawPath)
            if (o) {
                o->SetActive(false);
                spare_.push_back(o);
            }
    drawPath.reset();
}

void OrangeRoute::OnDestroy() {
    // Moves the drawn segments into spare_ as well, so the loop below destroys both the visible
    // and the hidden ones.
    ClearPath();
    for (auto& o : spare_)
        if (o) Destroy(*o);
    spare_.clear();
}

SceneObject& OrangeRoute::Segment(const ObjectTemplate& prefab) {
    while (!spare_.empty()) {
        Ref<SceneObject> o = spare_.back();
        spare_.pop_back();
        // A pooled segment may have been destroyed meanwhile; it is dropped and the next one
        // tried.
        if (!o) continue;
        o->SetActive(true);
        return *o;
    }
    return Instantiate(prefab);
}

void OrangeRoute::SegmentPose(const Vector3& a, const Vector3& b, Vector3& position,
                              Quaternion& rotation, Vector3& scale) {
    float length = glm::length(b - a);
    // The quarter turn puts the segment's x axis along the leg, which is why the length goes into
    // scale.x. A leg from (0,0,0) to (4,0,0) gives position (2,0.6,0) and scale (4,1,1).
    rotation = LookRotation(a - b) * AngleAxis(90.f, Vec3::Up);
    position = (a + b) * 0.5f + Vector3(0.f, SegmentLift, 0.f);
    scale = Vector3(length, 1.f, 1.f);
}

void OrangeRoute::DrawPath(const std::vector<Vector3>& path) {
    drawPath.emplace();
    OrangePath* graph = Path();
    const ObjectTemplate* prefab = graph ? graph->segmentPrefab : nullptr;
    // Without a template the route is still stored and walked, just not drawn.
    if (!prefab) return;
    static const PropertyId mainTexSt = PropertyToId("_MainTex_ST");
    MaterialPropertyBlock& block = block_;
    float offset = 0.f;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const Vector3 a = path[i], b = path[i + 1];
        float length = glm::length(b - a);
        SceneObject& seg = Segment(*prefab);
        Vector3 position, scale;
        Quaternion rotation;
        SegmentPose(a, b, position, rotation, scale);
        seg.SetPositionAndRotation(position, rotation);
        seg.SetLocalScale(scale);
        if (auto* r = seg.GetComponentInChildren<Renderer>(true)) {
            r->GetPropertyBlock(block);
            block.SetVector(mainTexSt, Vector4(length, DashTilingV, offset, 0.f));
            r->SetPropertyBlock(block);
        }
        drawPath->emplace_back(&seg);
        // The fraction is enough because whole tiles don't shift a repeating texture: after legs
        // of 2.75 and 1.5 the third starts at 0.75 + 0.5 = 1.25.
        offset += std::fmod(length, 1.f);
    }
}

}  // namespace Cragwatch
