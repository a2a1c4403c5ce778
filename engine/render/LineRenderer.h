// Camera-facing ribbons: LineRenderer draws a polyline through given points; TrailRenderer
// leaves a fading ribbon behind its moving object. Both draw with the Line shader (or any
// material whose shader expands vertices the same way).
#pragma once

#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace Engine {

// Fills `mesh` with a ribbon through `points` (two vertices per point: position, direction
// in the normal, signed half width in UV1.x, colour and width lerped from start to end).
void BuildRibbon(Mesh& mesh, const std::vector<Vector3>& points, float startWidth, float endWidth,
                 const Color& startColor, const Color& endColor, std::vector<Vector3>& pos,
                 std::vector<Vector3>& dir, std::vector<Vector2>& uv0, std::vector<Vector2>& uv1,
                 std::vector<Color>& col, std::vector<uint32_t>& tris);

class LineRenderer : public Renderer {
public:
    LineRenderer();
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    bool useWorldSpace = true;  // else points are in the object's local space

    void SetPositions(const std::vector<Vector3>& points);
    const std::vector<Vector3>& Positions() const { return points_; }

    Bounds WorldBounds() const override;
    Mesh* DrawMesh() override;
    Matrix4 ModelMatrix() const override { return Matrix4(1.f); }
    void Fields(FieldVisitor& f) override;
    std::string TypeName() const override { return "LineRenderer"; }

private:
    std::vector<Vector3> points_, world_;
    Mesh mesh_;
    std::vector<Vector3> pos_, dir_;
    std::vector<Vector2> uv0_, uv1_;
    std::vector<Color> col_;
    std::vector<uint32_t> tris_;
};

class TrailRenderer : public Renderer {
public:
    TrailRenderer();
    float time = 0.5f;               // seconds a point stays
    float minVertexDistance = 0.1f;  // new point once moved this far
    float startWidth = 0.3f;
    float endWidth = 0.f;
    Color startColor = Color::White();
    Color endColor{1.f, 1.f, 1.f, 0.f};
    bool emitting = true;

    // Forgets every point (the trail restarts from where the object is).
    void Clear();
    size_t PointCount() const { return points_.size(); }
    // Records the object's position (the loop calls it once per frame for every trail).
    void Sample();
    static void SampleAll();

    Bounds WorldBounds() const override;
    Mesh* DrawMesh() override;
    Matrix4 ModelMatrix() const override { return Matrix4(1.f); }
    void Fields(FieldVisitor& f) override;
    std::string TypeName() const override { return "TrailRenderer"; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Point {
        Vector3 position;
        float time;
    };
    std::vector<Point> points_;  // oldest first
    std::vector<Vector3> line_;
    Mesh mesh_;
    std::vector<Vector3> pos_, dir_;
    std::vector<Vector2> uv0_, uv1_;
    std::vector<Color> col_;
    std::vector<uint32_t> tris_;
    Bounds bounds_;
};

}  // namespace Engine
