// Math types for the whole game: glm vectors and quaternions under engine names, plus
// the helpers that a scene graph needs (Euler angles in degrees, look rotations, angles).
// Convention: Y up, +Z forward, +X right; a positive rotation about Y turns +Z towards +X.
#pragma once

#define GLM_ENABLE_EXPERIMENTAL
#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>
#include <limits>
#include <string_view>

namespace Engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

namespace Vec3 {
inline constexpr Vector3 Zero{0.f, 0.f, 0.f};
inline constexpr Vector3 One{1.f, 1.f, 1.f};
inline constexpr Vector3 Up{0.f, 1.f, 0.f};
inline constexpr Vector3 Down{0.f, -1.f, 0.f};
inline constexpr Vector3 Forward{0.f, 0.f, 1.f};
inline constexpr Vector3 Back{0.f, 0.f, -1.f};
inline constexpr Vector3 Right{1.f, 0.f, 0.f};
inline constexpr Vector3 Left{-1.f, 0.f, 0.f};
}  // namespace Vec3

inline constexpr float Deg2Rad = 3.14159265358979323846f / 180.f;
inline constexpr float Rad2Deg = 180.f / 3.14159265358979323846f;

inline Quaternion Identity() {
    return Quaternion(1.f, 0.f, 0.f, 0.f);
}

// Rotation of `degrees` about `axis` (need not be normalised).
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Euler angles in degrees, applied Z first, then X, then Y (roll, pitch, yaw).
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) {
    return Euler(Vector3(x, y, z));
}
// Inverse of Euler(): each angle brought into [0, 360).
Vector3 EulerAngles(const Quaternion& q);
// Rotation whose forward (+Z) points along `forward` and whose up is as close to `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::Up);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
// Normalised linear interpolation along the shorter arc; t is clamped to [0, 1].
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
float Angle(const Quaternion& a, const Quaternion& b);

// Unsigned angle in degrees between two vectors (0 when either is zero).
float Angle(const Vector3& a, const Vector3& b);
// Angle from `from` to `to` in degrees, its sign taken from rotation about `axis`.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
float MoveTowards(float current, float target, float maxDelta);
// Critically damped spring towards `target`; `velocity` is kept by the caller between calls.
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                   float smoothTime, float deltaTime,
                   float maxSpeed = std::numeric_limits<float>::infinity());
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = std::numeric_limits<float>::infinity());
Vector3 Normalized(const Vector3& v);  // zero stays zero
float SqrMagnitude(const Vector3& v);
float Magnitude(const Vector3& v);
// Angle in degrees brought into [0, 360).
float Repeat360(float degrees);
float Clamp01(float v);
float InverseLerp(float a, float b, float v);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
// Rounds to the nearest integer, ties to even.
int RoundToInt(float v);
int CeilToInt(float v);
int FloorToInt(float v);

struct Color {
    float r = 0.f, g = 0.f, b = 0.f, a = 1.f;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Grey() { return {0.5f, 0.5f, 0.5f, 1}; }
    // "#RRGGBB" or "#RRGGBBAA"; false on anything else.
    static bool FromHex(std::string_view hex, Color& out);
    Vector4 ToVector() const { return {r, g, b, a}; }
    bool operator==(const Color&) const = default;
};
Color LerpColor(const Color& a, const Color& b, float t);

struct Rect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(const Vector2& p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    bool operator==(const Rect&) const = default;
};

struct Bounds {
    Vector3 center{0.f};
    Vector3 extents{0.f};
    static Bounds FromMinMax(const Vector3& mn, const Vector3& mx) {
        return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
    }
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.f; }
    bool Contains(const Vector3& p) const;
    void Encapsulate(const Vector3& p);
    bool Intersects(const Bounds& o) const;
};

}  // namespace Engine
