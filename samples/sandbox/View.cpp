#include "samples/sandbox/View.h"

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/time/Time.h"
#include "framework/core/BaseMono.h"

namespace Cragwatch::Sandbox {

using namespace Engine;

namespace {
// Keeps the camera at an offset from its target, smoothed.
class FollowRig : public Kestrune::Core::BaseMono {
public:
    SceneObject* target = nullptr;
    Vector3 offset{0.f, 13.f, -10.f};
    void LateTick() override {
        if (!target) return;
        Vector3 goal = target->Position() + offset;
        Owner().SetPosition(
            SmoothDamp(Owner().Position(), goal, velocity_, 0.25f, Time::DeltaTime()));
        Owner().LookAt(Owner().Position() - offset);
    }
    std::string TypeName() const override { return "FollowRig"; }

private:
    Vector3 velocity_{0.f};
};
}  // namespace

void BuildView(Scene& scene, SandboxAssets& assets, SceneObject& player,
               Kestrune::Core::Ticker* ticker, std::initializer_list<Mesh*> sightMeshes) {
    auto& camObj = scene.CreateObject("Main Camera");
    auto& rig = camObj.AddComponent<FollowRig>();
    rig.target = &player;
    rig.lateTick = true;
    rig.ticker = ticker;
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
    for (Mesh* m : sightMeshes) {
        auto& o = player.CreateChild("Sight Mask");
        o.SetLocalPosition({0.f, 0.05f, 0.f});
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
}

}  // namespace Cragwatch::Sandbox
