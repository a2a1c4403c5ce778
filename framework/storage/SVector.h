// SVector2, SVector3: storable vector records, converted field by field to and from the
// engine's vectors (which the save file cannot hold).
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Kestrune::DataStorage {

struct SVector2 {
    float x = 0, y = 0;
    SVector2() = default;
    SVector2(float x_, float y_) : x(x_), y(y_) {}
    explicit SVector2(const glm::vec2& v) : x(v.x), y(v.y) {}
    operator glm::vec2() const { return {x, y}; }  // NOLINT: implicit, as in the game code
    bool operator==(const SVector2&) const = default;
};

struct SVector3 {
    float x = 0, y = 0, z = 0;
    SVector3() = default;
    SVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    explicit SVector3(const glm::vec3& v) : x(v.x), y(v.y), z(v.z) {}
    operator glm::vec3() const { return {x, y, z}; }  // NOLINT: implicit, as in the game code
    bool operator==(const SVector3&) const = default;
};

}  // namespace Kestrune::DataStorage
