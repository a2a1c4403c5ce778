// The map's patrol graph for Orange: points linked on one side by the designer, their
// undirected neighbourhood rebuilt by code. The route building and its drawing belong to
// Orange's module; the map only owns the graph.
#pragma once

#include <vector>

#include "engine/core/ObjectTemplate.h"
#include "framework/core/BaseMono.h"

namespace Cragwatch {

class OrangePoint : public Kestrune::Core::BaseMono {
public:
    std::vector<Engine::Ref<OrangePoint>> points;
    std::vector<OrangePoint*> Neighbours;

    void ClearNeighbours() { Neighbours.clear(); }
    void SetupNeighbours();
    void AddNeighbour(OrangePoint* point);
    void Fields(Engine::FieldVisitor& f) override;
};

class OrangePath : public Kestrune::Core::BaseMono {
public:
    std::vector<Engine::Ref<OrangePoint>> points;
    const Engine::ObjectTemplate* segmentPrefab = nullptr;

    // Every point's neighbourhood, rebuilt from the authored links.
    void RebuildGraph();
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Cragwatch
