/*
 * Advances particle effects on the CPU and turns their live particles into quads. Enabling an
 * effect enters it in a shared registry, which SimulateAll walks, and Simulate then emits, ages,
 * moves and removes particles. Drawing goes through DrawMesh, where Rebuild refills the mesh at
 * most once per frame. Two flags drive a run: emitting_ says new particles are still produced,
 * while playing_ stays up until the last one is gone and the end is reported.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"

// The names must keep the enumerators' order, since position is the only link between a name and
// its value.
template <>
struct Engine::EnumNames<Engine::ParticleStopAction> {
    static std::span<const std::string_view> Get() {
        static const std::string_view names[] = {"None", "Disable", "Destroy"};
        return names;
    }
};

namespace Engine {

namespace {
// Raw, non-owning pointers in enabling order; OnDisable and the destructor take an effect out, so
// no entry outlives its object.
std::vector<ParticleSystem*>& Systems() {
    static std::vector<ParticleSystem*> s;
    return s;
}
// Effects draw from their own stream so adding one never shifts the game's random sequence.
Random& EffectRandom() {
    static Random r(0x5EEDF00Dull);
    return r;
}
float Range(const Vector2& r) {
    return EffectRandom().Range(r.x, std::max(r.x, r.y));
}
}  // namespace

ParticleSystem::ParticleSystem() : mesh_("particles") {
    mesh_.MarkDynamic();
    castShadow = false;
}

ParticleSystem::~ParticleSystem() {
    auto& s = Systems();
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

void ParticleBurst::Fields(FieldVisitor& f) {
    f("time", time);
    f("count", count);
}

void ParticleSystem::Fields(FieldVisitor& f) {
    Renderer::Fields(f);
    f("duration", duration);
    f("looping", looping);
    f("playOnAwake", playOnAwake);
    f("useUnscaledTime", useUnscaledTime);
    f("startLifetime", startLifetime);
    f("startSpeed", startSpeed);
    f("startSize", startSize);
    f("startColor", startColor);
    f("gravity", gravity);
    f("emissionRate", emissionRate);
    f("bursts", bursts);
    f("coneAngle", coneAngle);
    f("shapeRadius", shapeRadius);
    f("sizeOverLifetime", sizeOverLifetime);
    f("endColor", endColor);
    f("maxParticles", maxParticles);
    f("stopAction", stopAction);
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    auto& s = Systems();
    if (std::find(s.begin(), s.end(), this) == s.end()) s.push_back(this);
    // Only the first enable may autoplay; a later one resumes the run that OnDisable froze, as
    // that leaves flags and particles alone.
    if (!awoken_) {
        awoken_ = true;
        if (playOnAwake) Play();
    }
}

void ParticleSystem::OnDisable() {
    Renderer::OnDisable();
    auto& s = Systems();
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

void ParticleSystem::Play() {
    if (!emitting_) {
        time_ = 0.f;
        emitAccumulator_ = 0.f;
        nextBurst_ = 0;
    }
    playing_ = emitting_ = true;
}

void ParticleSystem::Stop(bool clear) {
    // playing_ is left set, so the next Simulate that finds no particles lowers it and raises
    // `stopped`, even after a clear.
    emitting_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    // Room for the cap up front (bounded), so bursts later in a run do not grow it.
    if (count > 0 && particles_.capacity() == 0)
        particles_.reserve(static_cast<size_t>(std::clamp(maxParticles, 0, 1024)));
    // Requests beyond the cap are dropped, not queued: with 990 of 1000 alive, Emit(30) adds 10.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    const SceneObject& o = Owner();
    Random& rnd = EffectRandom();
    // Direction inside a cone around the object's up axis.
    float spread = std::clamp(coneAngle, 0.f, 180.f) * Deg2Rad;
    // Drawing the cosine evenly, not the angle, spreads directions evenly over the cap of a
    // sphere. An angle of 0 gives cosT = 1, straight up; 180 gives 1 down to -1, the whole sphere.
    float cosT = Lerp(1.f, std::cos(spread), rnd.Range(0.f, 1.f));
    float sinT = std::sqrt(std::max(0.f, 1.f - cosT * cosT));
    float phi = rnd.Range(0.f, glm::two_pi<float>());
    Vector3 local(sinT * std::cos(phi), cosT, sinT * std::sin(phi));
    Vector3 offset(0.f);
    if (shapeRadius > 0.f) {
        // The square root evens out density over the disc: a draw of 0.25 gives half the radius,
        // whose circle holds a quarter of the area. Sharing phi with the direction makes particles
        // lean away from the centre.
        float r = shapeRadius * std::sqrt(rnd.Range(0.f, 1.f));
        offset = Vector3(std::cos(phi) * r, 0.f, std::sin(phi) * r);
    }
    Particle p;
    p.position = o.TransformPoint(offset);
    p.velocity = o.Rotation() * local * Range(startSpeed);
    p.age = 0.f;
    // The floor keeps the division by lifetime in Rebuild away from zero.
    p.lifetime = std::max(1e-3f, Range(startLifetime));
    p.size = Range(startSize);
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0.f) dt = 0.f;
    bool wasAlive = IsAlive();
    if (emitting_) {
        float prev = time_;
        time_ += dt;
        for (; nextBurst_ < bursts.size(); ++nextBurst_) {
            const auto& b = bursts[nextBurst_];
            // The walk ends at the first burst still to come, so `bursts` must be sorted by rising
            // time.
            if (b.time > time_ || b.time > duration) break;
            if (b.time >= prev || (prev == 0.f && b.time <= 0.f)) Emit(b.count);
        }
        emitAccumulator_ += emissionRate * dt;
        // The fraction is carried over, so slow rates still emit: 10 per second at 0.016 s adds
        // 0.16 a frame, and the seventh frame reaches 1.12, emits one and keeps 0.12.
        int n = static_cast<int>(emitAccumulator_);
        emitAccumulator_ -= static_cast<float>(n);
        Emit(n);
        if (time_ >= duration) {
            if (looping) {
                // Keeps the overshoot: with a duration of 1, 1.02 becomes 0.02. The floor avoids a
                // remainder by zero.
                time_ = std::fmod(time_, std::max(duration, 1e-3f));
                nextBurst_ = 0;
            } else {
                emitting_ = false;
            }
        }
    }
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!emitting_ && particles_.empty() && playing_) {
        // Lowered before the callback, so the end is reported once and a handler may call Play to
        // begin a new run.
        playing_ = false;
        if (wasAlive) stopped.Invoke();
        if (wasAlive && HasOwner() && !IsDestroyed()) {
            if (stopAction == ParticleStopAction::Disable) Owner().SetActive(false);
            if (stopAction == ParticleStopAction::Destroy) Destroy(Owner());
        }
    }
}

void ParticleSystem::SimulateAll() {
    // A stopped callback may enable or disable effects: walk a copy (kept, so no allocation
    // once it has grown) and skip those that left meanwhile.
    static std::vector<ParticleSystem*> list;
    list.assign(Systems().begin(), Systems().end());
    for (auto* s : list) {
        // Only the address is compared, so an entry destroyed by a callback is skipped without
        // being touched.
        if (std::find(Systems().begin(), Systems().end(), s) == Systems().end()) continue;
        if (!s->IsActiveAndEnabled()) continue;
        s->Simulate(s->useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
    }
}

void ParticleSystem::Rebuild() {
    if (builtFrame_ == Time::FrameCount()) return;
    builtFrame_ = Time::FrameCount();
    pos_.clear();
    uv0_.clear();
    uv1_.clear();
    col_.clear();
    tris_.clear();
    Vector3 mn(0.f), mx(0.f);
    for (size_t i = 0; i < particles_.size(); ++i) {
        const Particle& p = particles_[i];
        float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
        float h = 0.5f * p.size * Lerp(sizeOverLifetime.x, sizeOverLifetime.y, t);
        Color c = p.color;
        Color m = LerpColor(Color::White(), endColor, t);
        c = {c.r * m.r, c.g * m.g, c.b * m.b, c.a * m.a};
        const Vector2 corners[4] = {{-h, -h}, {-h, h}, {h, h}, {h, -h}};
        const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (int k = 0; k < 4; ++k) {
            // All four vertices sit at the centre; the corner offset travels in UV channel 1,
            // leaving the turn towards the camera to the drawing side.
            pos_.push_back(p.position);
            uv0_.push_back(uvs[k]);
            uv1_.push_back(corners[k]);
            col_.push_back(c);
        }
        auto b = static_cast<uint32_t>(i * 4);
        tris_.insert(tris_.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        Vector3 e(h);
        // The first particle seeds the box; starting from the zero vectors would stretch it to the
        // world origin.
        mn = i == 0 ? p.position - e : glm::min(mn, p.position - e);
        mx = i == 0 ? p.position + e : glm::max(mx, p.position + e);
    }
    mesh_.Clear();
    mesh_.SetVertices(pos_);
    mesh_.SetUVs(0, uv0_);
    mesh_.SetUVs(1, uv1_);
    mesh_.SetColors(col_);
    mesh_.SetTriangles(tris_);
    bounds_ = Bounds::FromMinMax(mn, mx);
}

Mesh* ParticleSystem::DrawMesh() {
    Rebuild();
    return particles_.empty() ? nullptr : &mesh_;
}

Bounds ParticleSystem::WorldBounds() const {
    if (particles_.empty()) return {Owner().Position(), Vector3(0.f)};
    return bounds_;
}

}  // namespace Engine
