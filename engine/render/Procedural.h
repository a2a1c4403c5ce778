// Meshes and textures made in code (nothing is downloaded): boxes, capsules, ground tiles,
// walls, quads, cones; checker, soft-dot and solid textures. Winding is clockwise seen from
// the front, normals point outwards, UVs run 0..1 per face.
#pragma once

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace Engine::Procedural {

// Axis-aligned box centred on the origin.
std::unique_ptr<Mesh> Box(const Vector3& size = Vector3(1.f));
// Upright capsule centred on the origin (height includes the caps).
std::unique_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.f, int segments = 16);
// Flat XZ tile facing up, `tiles` UV repeats per side.
std::unique_ptr<Mesh> Plane(float sizeX, float sizeZ, float tiles = 1.f);
// Quad in the XY plane facing -Z (towards a camera looking along +Z), centred.
std::unique_ptr<Mesh> Quad(float width = 1.f, float height = 1.f);
// Fan in the XZ plane from the origin along +Z: `angle` degrees wide, `radius` long,
// `steps` segments; uv.y runs 0 at the apex to 1 at the rim.
std::unique_ptr<Mesh> Cone(float radius, float angle, int steps);
// Fills `mesh` with that fan in place (no allocation once its vectors are big enough).
void BuildCone(Mesh& mesh, float radius, float angle, int steps, std::vector<Vector3>& verts,
               std::vector<Vector2>& uvs, std::vector<uint32_t>& tris);

// Round props, centred on the origin unless said otherwise; `segments` around the Y axis.
std::unique_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 16);
// Upright, with caps; `height` from bottom to top.
std::unique_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.f, int segments = 16);
// Flat XZ disc facing up.
std::unique_ptr<Mesh> Disc(float radius = 0.5f, int segments = 16);
// Ring in the XZ plane: `radius` to the tube's centre line, `tube` the tube's radius.
std::unique_ptr<Mesh> Torus(float radius = 0.5f, float tube = 0.15f, int segments = 24);
// Pointed cone standing on the XZ plane, its tip at (0, height, 0), with a base cap.
std::unique_ptr<Mesh> SolidCone(float radius = 0.5f, float height = 1.f, int segments = 16);

std::unique_ptr<Texture> Checker(int size, int cells, const Color& a, const Color& b);
// White disc with a soft edge in alpha (particles, blob shapes).
std::unique_ptr<Texture> SoftDot(int size);
std::unique_ptr<Texture> Solid(const Color& c, TextureFormat format = TextureFormat::RGBA8);

}  // namespace Engine::Procedural
