// Particle effects: a renderer that emits camera-facing quads in bursts and/or at a
// continuous rate, each living a random lifetime, moving at a random speed from the emitter
// shape, growing or shrinking and changing colour over its life. Particles live in world
// space. The effect is simulated once per frame (animation phase) on scaled or real time.
// `stopped` is raised once the effect has been stopped (or ran out its duration without
// looping) and its last particle died.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace Engine {

struct ParticleBurst {
    float time = 0.f;  // seconds after Play
    int count = 10;
    void Fields(FieldVisitor& f);
};

// What an effect does once it has stopped and its last particle died.
enum class ParticleStopAction { None, Disable, Destroy };

class ParticleSystem : public Renderer {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    // Settings.
    float duration = 1.f;
    bool looping = false;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    // After `stopped` is raised: deactivate or destroy the effect's object (one-shot
    // effects that nobody returns to a pool).
    ParticleStopAction stopAction = ParticleStopAction::None;
    Vector2 startLifetime{1.f, 1.f};  // min, max seconds
    Vector2 startSpeed{2.f, 4.f};
    Vector2 startSize{0.2f, 0.4f};
    Color startColor = Color::White();
    float gravity = 0.f;       // units/s² downwards
    float emissionRate = 0.f;  // particles per second while playing
    std::vector<ParticleBurst> bursts;
    float coneAngle = 25.f;              // spread around the object's up axis; 180: sphere
    float shapeRadius = 0.f;             // emission from a disc of this radius
    Vector2 sizeOverLifetime{1.f, 0.f};  // size multiplier at birth and death
    Color endColor{1.f, 1.f, 1.f, 0.f};  // colour multiplier at death (birth: white)
    int maxParticles = 1000;

    void Play();
    // Stops emitting; living particles fade out (`clear` removes them now).
    void Stop(bool clear = false);
    // Emitting, or particles still alive after a stop.
    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return emitting_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    // Emits `count` particles now, whether playing or not.
    void Emit(int count);
    void Clear();
    size_t ParticleCount() const { return particles_.size(); }
    float Time() const { return time_; }

    void Simulate(float dt);
    // Advances every enabled effect (the loop calls it once per frame).
    static void SimulateAll();

    Event<> stopped;

    Bounds WorldBounds() const override;
    Mesh* DrawMesh() override;
    Matrix4 ModelMatrix() const override { return Matrix4(1.f); }
    void Fields(FieldVisitor& f) override;
    std::string TypeName() const override { return "ParticleSystem"; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Particle {
        Vector3 position, velocity;
        float age, lifetime, size;
        Color color;
    };
    void Spawn();
    void Rebuild();

    std::vector<Particle> particles_;
    Mesh mesh_;
    std::vector<Vector3> pos_;
    std::vector<Vector2> uv0_, uv1_;
    std::vector<Color> col_;
    std::vector<uint32_t> tris_;
    int64_t builtFrame_ = -1;
    Bounds bounds_;
    float time_ = 0.f;
    float emitAccumulator_ = 0.f;
    size_t nextBurst_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool awoken_ = false;
};

}  // namespace Engine
