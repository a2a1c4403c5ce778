// NavigationAgent: walks its object over the navigation mesh as a member of the crowd. Set a
// destination and the path is planned at the next navigation update (PathPending() until
// then); or steer with SetVelocity() without a path. Each frame the agent moves its
// transform and, with UpdateRotation(), turns it towards its motion at AngularSpeed().
// Moving the transform from outside teleports the agent there.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/INavigationAgent.h"
#include "engine/math/Math.h"

namespace Engine {

class NavigationAgent : public Component, public INavigationAgent {
public:
    float Speed() const { return speed_; }
    void SetSpeed(float s);
    float Acceleration() const { return acceleration_; }
    void SetAcceleration(float a);
    float AngularSpeed() const { return angularSpeed_; }  // degrees per second
    void SetAngularSpeed(float degreesPerSecond);
    float StoppingDistance() const override { return stoppingDistance_; }
    void SetStoppingDistance(float d);
    float Radius() const { return radius_; }
    void SetRadius(float r);
    float Height() const { return height_; }
    void SetHeight(float h);
    bool UpdateRotation() const { return updateRotation_; }
    void SetUpdateRotation(bool on) { updateRotation_ = on; }

    // Plans a path to the mesh point nearest `target`. False, with a log line, when the agent
    // is not on the mesh or `target` is not near it: the agent then stands still, pathless.
    bool SetDestination(const Vector3& target);
    // The point the agent is heading for (its own position without a path).
    Vector3 Destination() const;
    bool HasPath() const;
    bool PathPending() const override;
    // Along the path; 0 without one.
    float RemainingDistance() const override;
    // Drops the path (and a steering velocity); the agent slows to a halt.
    void ResetPath();
    // Stops and holds the agent on its path (the path is kept).
    bool IsStopped() const { return isStopped_; }
    void SetStopped(bool stopped);
    // Teleports to the mesh point nearest `position` without pathing and drops the path;
    // false, with a log line, when there is none (the agent stays where it was).
    bool Warp(const Vector3& position);
    Vector3 Velocity() const;
    // Steers directly at this velocity, dropping any path.
    void SetVelocity(const Vector3& v);
    bool IsOnNavMesh() const { return crowdIndex_ >= 0; }

    // Authored: speed, acceleration, angularSpeed, stoppingDistance, radius, height,
    // updateRotation, isStopped.
    void Fields(FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;

    float speed_ = 3.5f;
    float acceleration_ = 8.f;
    float angularSpeed_ = 120.f;
    float stoppingDistance_ = 0.f;
    float radius_ = 0.5f;
    float height_ = 2.f;
    bool updateRotation_ = true;
    bool isStopped_ = false;

    int crowdIndex_ = -1;
    bool offMeshLogged_ = false;
    bool holding_ = false;  // inside the stopping distance
    Vector3 lastWritten_{0.f};
};

}  // namespace Engine
