/*
 * Turns links authored on one point into neighbour lists that hold on both ends, without
 * duplicates or self-links.
 */
#include "game/world/OrangePath.h"

#include <algorithm>

#include "engine/core/Fields.h"

namespace Cragwatch {

void OrangePoint::SetupNeighbours() {
    for (auto& p : points) {
        if (!p) continue;
        AddNeighbour(p.Get());
        p->AddNeighbour(this);
    }
}

void OrangePoint::AddNeighbour(OrangePoint* point) {
    if (!point || point == this) return;
    if (std::find(Neighbours.begin(), Neighbours.end(), point) == Neighbours.end())
        Neighbours.push_back(point);
}

void OrangePoint::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("points", points);
}

void OrangePath::RebuildGraph() {
    // All lists are cleared before any link is added, because SetupNeighbours also writes to the
    // other end: clearing point by point would wipe links just received.
    for (auto& p : points)
        if (p) p->ClearNeighbours();
    for (auto& p : points)
        if (p) p->SetupNeighbours();
}

void OrangePath::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("points", points);
    f("segmentPrefab", segmentPrefab);
}

}  // namespace Cragwatch
