/*
 * Implements the rotation, angle, damping, colour and box helpers. Angles come in and go out in
 * degrees and become radians only around the trigonometric calls. A zero axis or direction gets a
 * fixed answer instead of a division by zero, and cosines and sines are limited before acos or
 * asin because rounding can push them past 1. Interpolation factors go through Clamp01, so nothing
 * extrapolates.
 */
#include "engine/math/Math.h"

#include <charconv>
#include <limits>

namespace Engine {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    float len = glm::length(axis);
    if (len <= 0.f) return Identity();
    return glm::angleAxis(degrees * Deg2Rad, axis / len);
}

Quaternion Euler(const Vector3& d) {
    Quaternion qx = glm::angleAxis(d.x * Deg2Rad, Vec3::Right);
    Quaternion qy = glm::angleAxis(d.y * Deg2Rad, Vec3::Up);
    Quaternion qz = glm::angleAxis(d.z * Deg2Rad, Vec3::Forward);
    // The rightmost factor acts first, which gives the Z, X, Y order.
    return qy * qx * qz;
}

Vector3 EulerAngles(const Quaternion& qIn) {
    Quaternion q = glm::normalize(qIn);
    // Rotation matrix of Y*X*Z: m[2][1] (row 1, column 2 in glm's column-major) = -sin(x).
    glm::mat3 m = glm::mat3_cast(q);
    float sx = -m[2][1];
    sx = std::clamp(sx, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    // Away from x = ±90 degrees cos(x) is positive and cancels in both atan2 calls. Within about
    // 0.8 degrees of it those entries nearly vanish, and yaw and roll turn about the same axis.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put all of the remaining turn into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    // asin and atan2 can be negative: a pitch of -30 comes back as 330.
    return {Repeat360(x * Rad2Deg), Repeat360(y * Rad2Deg), Repeat360(z * Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    if (SqrMagnitude(forward) < 1e-12f) return Identity();
    Vector3 f = glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    if (SqrMagnitude(r) < 1e-12f) {
        // Forward parallel to up: pick any perpendicular right.
        r = glm::cross(std::abs(f.y) < 0.99f ? Vec3::Up : Vec3::Forward, f);
    }
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Clamp01(t);
    // b and -b are the same rotation; a negative dot means -b is the nearer one.
    Quaternion bb = glm::dot(a, b) < 0.f ? -b : b;
    Quaternion r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
                 a.z + (bb.z - a.z) * t);
    return glm::normalize(r);
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // The absolute value treats q and -q as the same rotation, so the result is at most 180
    // degrees.
    float d = std::min(std::abs(glm::dot(a, b)), 1.f);
    return d > 1.f - 1e-6f ? 0.f : std::acos(d) * 2.f * Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.f) return to;
    // Covers the fraction of the arc the step allows: 90 degrees apart with a step of 30 gives t =
    // 1/3.
    return Slerp(from, to, std::min(1.f, maxDegrees / angle));
}

float Angle(const Vector3& a, const Vector3& b) {
    float denom = std::sqrt(SqrMagnitude(a) * SqrMagnitude(b));
    if (denom < 1e-15f) return 0.f;
    float c = std::clamp(glm::dot(a, b) / denom, -1.f, 1.f);
    return std::acos(c) * Rad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float unsignedAngle = Angle(from, to);
    float s = glm::dot(axis, glm::cross(from, to));
    return s < 0.f ? -unsignedAngle : unsignedAngle;
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float dist = Magnitude(d);
    if (dist <= maxDelta || dist == 0.f) return target;
    return current + d / dist * maxDelta;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    // Polynomial approximation of exp(-x), the spring's decay over dt.
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float origTarget = target;
    float maxChange = maxSpeed * smoothTime;
    // Caps the gap the spring sees: from 0 to 100 with maxSpeed 10 and smoothTime 0.5, change is
    // -5 and the spring aims at 5. The infinite default clamps nothing.
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step went past the real target from either side; it then lands on it with zero
    // velocity.
    if ((origTarget - current > 0.f) == (out > origTarget)) {
        out = origTarget;
        velocity = dt > 0.f ? (out - origTarget) / dt : 0.f;
    }
    return out;
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                   float smoothTime, float dt, float maxSpeed) {
    Vector3 out;
    for (int i = 0; i < 3; ++i) {
        out[i] = SmoothDamp(current[i], target[i], velocity[i], smoothTime, dt, maxSpeed);
    }
    return out;
}

Vector3 Normalized(const Vector3& v) {
    float m = Magnitude(v);
    return m > 1e-5f ? v / m : Vector3(0.f);
}
float SqrMagnitude(const Vector3& v) {
    return glm::dot(v, v);
}
float Magnitude(const Vector3& v) {
    return std::sqrt(glm::dot(v, v));
}

float Repeat360(float degrees) {
    float r = std::fmod(degrees, 360.f);
    if (r < 0.f) r += 360.f;
    // A tiny negative such as -1e-9 rounds to exactly 360 after the addition, which lies outside
    // the range.
    if (r >= 360.f) r = 0.f;
    return r;
}
float Clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}
float InverseLerp(float a, float b, float v) {
    // Equal ends would divide by zero. Reversed ends work: a = 10, b = 0, v = 2.5 gives 0.75.
    return a == b ? 0.f : Clamp01((v - a) / (b - a));
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
int RoundToInt(float v) {
    return static_cast<int>(std::nearbyint(v));
}
int CeilToInt(float v) {
    return static_cast<int>(std::ceil(v));
}
int FloorToInt(float v) {
    return static_cast<int>(std::floor(v));
}

bool Color::FromHex(std::string_view hex, Color& out) {
    if (hex.empty() || hex[0] != '#' || (hex.size() != 7 && hex.size() != 9)) return false;
    unsigned char c[4] = {0, 0, 0, 255};
    // Each pass reads two digits after the '#': three passes for seven characters, leaving alpha
    // at 255, or four for nine.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        unsigned v = 0;
        auto first = hex.data() + 1 + i;
        auto [p, ec] = std::from_chars(first, first + 2, v, 16);
        // Rejects a pair like "1G", where parsing stops after one digit; `out` is still untouched
        // then.
        if (ec != std::errc() || p != first + 2) return false;
        c[i / 2] = static_cast<unsigned char>(v);
    }
    out = {c[0] / 255.f, c[1] / 255.f, c[2] / 255.f, c[3] / 255.f};
    return true;
}

Color LerpColor(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

bool Bounds::Contains(const Vector3& p) const {
    Vector3 mn = Min(), mx = Max();
    return p.x >= mn.x && p.y >= mn.y && p.z >= mn.z && p.x <= mx.x && p.y <= mx.y && p.z <= mx.z;
}
void Bounds::Encapsulate(const Vector3& p) {
    // Growth goes through the corners because the box stores centre and half-size: x from -1 to 1
    // with a point at 3 becomes centre 1, extent 2.
    Vector3 mn = glm::min(Min(), p), mx = glm::max(Max(), p);
    *this = FromMinMax(mn, mx);
}
bool Bounds::Intersects(const Bounds& o) const {
    // Boxes overlap only if their ranges meet on all three axes; touching faces count.
    Vector3 a0 = Min(), a1 = Max(), b0 = o.Min(), b1 = o.Max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z &&
           a1.z >= b0.z;
}

}  // namespace Engine
