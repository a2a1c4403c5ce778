#include "app/cragwatch/SandboxScene.h"

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Procedural.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/time/Time.h"
#include "framework/core/BaseMono.h"

namespace Cragwatch::App {

namespace {
using namespace Engine;

// Owns the scene's meshes, textures and materials; they go with the scene.
class SandboxAssets : public Component {
public:
    template <class T>
    T& Keep(std::unique_ptr<T> p) {
        T& ref = *p;
        objects_.push_back(std::move(p));
        return ref;
    }
    Material& MakeMaterial(BuiltinShader s, const Color& c, Texture* tex = nullptr) {
        auto& m = Keep(std::make_unique<Material>(&BuiltinShaders::Get(s)));
        m.SetColor("_Color", c);
        if (tex) m.SetTexture("_MainTex", tex);
        return m;
    }
    std::string TypeName() const override { return "SandboxAssets"; }

private:
    std::vector<std::unique_ptr<Object>> objects_;
};

// Keyboard steering on the ground plane; Space bursts the effect.
class CapsuleSteering : public Kestrune::Core::BaseMono {
public:
    float speed = 6.f;
    ParticleSystem* burst = nullptr;
    void Tick() override {
        const Input& in = Input::Instance();
        Vector2 dir = in.KeyboardDirection();  // WASD and arrows
        Vector3 move(dir.x, 0.f, dir.y);
        auto& o = Owner();
        if (SqrMagnitude(move) > 0.f) {
            move = Normalized(move);
            Vector3 p = o.Position() + move * speed * Time::DeltaTime();
            p.x = std::clamp(p.x, -18.f, 18.f);
            p.z = std::clamp(p.z, -18.f, 18.f);
            o.SetPosition(p);
            o.SetRotation(
                RotateTowards(o.Rotation(), LookRotation(move), 720.f * Time::DeltaTime()));
        }
        if (in.GetKeyDown(SDL_SCANCODE_SPACE) && burst) burst->Emit(60);
    }
};

// Keeps the camera at an offset from its target, smoothed.
class FollowRig : public Kestrune::Core::BaseMono {
public:
    SceneObject* target = nullptr;
    Vector3 offset{0.f, 11.f, -9.f};
    void LateTick() override {
        if (!target) return;
        Vector3 goal = target->Position() + offset;
        Owner().SetPosition(
            SmoothDamp(Owner().Position(), goal, velocity_, 0.25f, Time::DeltaTime()));
        Owner().LookAt(Owner().Position() - offset);
    }

private:
    Vector3 velocity_{0.f};
};

Kestrune::Core::Ticker& SandboxTicker() {
    static Kestrune::Core::Ticker ticker;
    return ticker;
}

void Build(Scene& scene) {
    auto& assets = scene.CreateObject("Assets").AddComponent<SandboxAssets>();
    Graphics::Instance().Light() = Lighting{};

    auto& checker = assets.Keep(
        Procedural::Checker(256, 8, Color(0.55f, 0.62f, 0.5f), Color(0.47f, 0.55f, 0.43f)));
    auto& dot = assets.Keep(Procedural::SoftDot(64));
    auto& ground = assets.Keep(Procedural::Plane(40.f, 40.f, 10.f));
    auto& box = assets.Keep(Procedural::Box());
    auto& capsule = assets.Keep(Procedural::Capsule(0.45f, 1.8f, 20));

    auto& groundMat = assets.MakeMaterial(BuiltinShader::Lit, Color::White(), &checker);
    auto& wallMat = assets.MakeMaterial(BuiltinShader::Lit, Color(0.62f, 0.6f, 0.66f));
    Material* boxMats[] = {&assets.MakeMaterial(BuiltinShader::Lit, Color(0.85f, 0.55f, 0.2f)),
                           &assets.MakeMaterial(BuiltinShader::Lit, Color(0.3f, 0.55f, 0.85f)),
                           &assets.MakeMaterial(BuiltinShader::Lit, Color(0.8f, 0.3f, 0.35f))};
    auto& playerMat = assets.MakeMaterial(BuiltinShader::Lit, Color(0.95f, 0.85f, 0.25f));
    auto& coneMat = assets.MakeMaterial(BuiltinShader::VisionCone, Color(1.f, 0.95f, 0.6f, 0.3f));
    auto& sparkMat = assets.MakeMaterial(BuiltinShader::Particles, Color::White(), &dot);
    auto& trailMat = assets.MakeMaterial(BuiltinShader::Line, Color::White());

    auto place = [&](const std::string& name, Mesh& mesh, Material& mat, const Vector3& pos,
                     const Vector3& scale) -> SceneObject& {
        auto& o = scene.CreateObject(name);
        o.SetPosition(pos);
        o.SetLocalScale(scale);
        o.AddComponent<MeshFilter>().SetSharedMesh(&mesh);
        o.AddComponent<MeshRenderer>().SetSharedMaterial(&mat);
        return o;
    };
    place("Ground", ground, groundMat, {0, 0, 0}, Vector3(1.f))
        .GetComponent<MeshRenderer>()
        ->castShadow = false;
    struct Wall {
        Vector3 pos, size;
    };
    const Wall walls[] = {{{0, 1, 20}, {40, 2, 0.6f}}, {{0, 1, -20}, {40, 2, 0.6f}},
                          {{20, 1, 0}, {0.6f, 2, 40}}, {{-20, 1, 0}, {0.6f, 2, 40}},
                          {{-6, 1, 6}, {8, 2, 0.6f}},  {{7, 1, -4}, {0.6f, 2, 9}}};
    for (const Wall& w : walls)
        place("Wall", box, wallMat, w.pos, w.size).GetComponent<MeshRenderer>()->castShadow = false;

    Random rnd(7);
    for (int i = 0; i < 36; ++i) {
        Vector3 p(rnd.Range(-17.f, 17.f), 0.f, rnd.Range(-17.f, 17.f));
        if (Magnitude(p) < 4.f) p.x += 6.f;
        float s = rnd.Range(0.6f, 1.3f);
        p.y = s * 0.5f;
        auto& o = place("Box " + std::to_string(i), box, *boxMats[i % 3], p, Vector3(s));
        o.SetRotation(Euler(0.f, rnd.Range(0.f, 90.f), 0.f));
    }

    auto& player = place("Player", capsule, playerMat, {0, 0.9f, 0}, Vector3(1.f));
    auto& coneObj = player.CreateChild("Sight");
    coneObj.SetLocalPosition({0.f, -0.85f, 0.f});
    auto& cone = assets.Keep(Procedural::Cone(7.f, 70.f, 32));
    coneObj.AddComponent<MeshFilter>().SetSharedMesh(&cone);
    auto& coneRenderer = coneObj.AddComponent<MeshRenderer>();
    coneRenderer.SetSharedMaterial(&coneMat);
    coneRenderer.castShadow = false;

    auto& fx = player.CreateChild("Burst");
    auto& ps = fx.AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.startLifetime = {0.5f, 1.1f};
    ps.startSpeed = {3.f, 7.f};
    ps.startSize = {0.2f, 0.45f};
    ps.startColor = Color(1.f, 0.7f, 0.25f, 1.f);
    ps.gravity = 6.f;
    ps.coneAngle = 60.f;
    ps.SetSharedMaterial(&sparkMat);

    auto& trailObj = player.CreateChild("Trail");
    trailObj.SetLocalPosition({0.f, -0.8f, 0.f});
    auto& trail = trailObj.AddComponent<TrailRenderer>();
    trail.time = 0.6f;
    trail.startWidth = 0.5f;
    trail.startColor = Color(1.f, 1.f, 1.f, 0.5f);
    trail.SetSharedMaterial(&trailMat);

    auto& steer = player.AddComponent<CapsuleSteering>();
    steer.burst = &ps;
    steer.tick = true;
    steer.ticker = &SandboxTicker();

    auto& camObj = scene.CreateObject("Main Camera");
    auto& rig = camObj.AddComponent<FollowRig>();
    rig.target = &player;
    rig.lateTick = true;
    rig.ticker = &SandboxTicker();
    camObj.SetPosition(player.Position() + rig.offset);
    camObj.LookAt(player.Position());
    auto& cam = camObj.AddComponent<Camera>();
    cam.fieldOfView = 55.f;
    cam.backgroundColor = Color(0.55f, 0.7f, 0.85f);

    // Fog of war: a second camera on the same view sees only the sight masks and draws them
    // white into a one-channel texture of the screen's size; the main camera's image then
    // goes out through the fog pass, darkened wherever the mask stayed black.
    constexpr int FogLayer = 9;
    auto& maskMat = assets.MakeMaterial(BuiltinShader::Unlit, Color::White());
    auto& around = assets.Keep(Procedural::Cone(3.f, 360.f, 48));
    for (Mesh* m : {&cone, &around}) {
        auto& o = player.CreateChild("Sight Mask");
        o.SetLocalPosition({0.f, -0.85f, 0.f});
        o.SetLayer(FogLayer);
        o.AddComponent<MeshFilter>().SetSharedMesh(m);
        auto& r = o.AddComponent<MeshRenderer>();
        r.SetSharedMaterial(&maskMat);
        r.castShadow = false;
    }
    auto& fog = assets.Keep(std::make_unique<RenderTexture>(Screen::Width(), Screen::Height(), 0,
                                                            TextureFormat::R8, "fog of war"));
    auto& fowCam = camObj.CreateChild("FOW Camera").AddComponent<Camera>();
    fowCam.CopyFrom(cam);
    fowCam.cullingMask = 1u << FogLayer;
    fowCam.backgroundColor = Color::Black();
    fowCam.depth = cam.depth - 1;
    fowCam.SetTargetTexture(&fog);
    cam.cullingMask &= ~(1u << FogLayer);
    auto& shadowMat = assets.MakeMaterial(BuiltinShader::FogOfWar, Color::White());
    shadowMat.SetTexture("_FOWTex", &fog);
    shadowMat.SetColor("_FOWColor", Color(0.42f, 0.42f, 0.48f));
    cam.SetPostProcess(&shadowMat);

    // A first burst so a still screenshot shows the effect too.
    ps.Emit(40);
}
}  // namespace

void RegisterSandboxScene(SceneManager& scenes, const Options&) {
    scenes.Register("sandbox", Build);
}

}  // namespace Cragwatch::App
