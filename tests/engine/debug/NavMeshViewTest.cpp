// The navigation mesh seen over the scene: tinted where agents can walk, not over the wall
// that blocks it, and gone when switched off.
#include "engine/debug/DebugOverlay.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/render/Procedural.h"
#include "tests/engine/render/RenderFixture.h"

namespace Engine::Testing {
namespace {

TEST_F(RenderTest, TheNavigationMeshViewTintsWalkableGroundOnly) {
    MakeCamera({0, 12, -0.01f}, {0, 0, 0}, Color::Black());
    MakeObject("floor", Keep(Procedural::Plane(20, 20)),
               MakeMaterial(BuiltinShader::Unlit, Color::White()), {0, 0, 0});
    // A tall block the mesh keeps away from: it stands in the middle of the picture's left half.
    MakeObject("block", Keep(Procedural::Box({4, 4, 4})),
               MakeMaterial(BuiltinShader::Unlit, Color::Red()), {-5, 2, 0});
    NavMeshGeometry g;
    g.AddQuad({-10, 0, -10}, {10, 0, 10});
    g.AddBox({-5, 2, 0}, {4, 4, 4}, 0.f, false);
    NavMeshBuildSettings s;
    s.tileSize = 32;
    ASSERT_TRUE(NavigationSystem::Instance().Bake(g, s));

    DebugOverlay overlay(*window_, app_->Scenes());
    Image off = Frame("navmesh-off");
    overlay.Navigation().SetShown(true);
    Image on = Frame("navmesh-on");
    EXPECT_GT(overlay.Navigation().LastTriangles(), 0u);
    overlay.Navigation().SetShown(false);
    Image offAgain = Frame("navmesh-off-again");

    const int gx = W * 3 / 4, gy = H / 2;  // open ground
    const int bx = W / 4, by = H / 2;      // the block's top
    EXPECT_TRUE(Near(At(off, gx, gy), Color::White()));
    EXPECT_FALSE(Near(At(on, gx, gy), Color::White(), 0.1f)) << "walkable ground is tinted";
    EXPECT_LT(At(on, gx, gy).r, 0.8f);
    EXPECT_TRUE(Near(At(on, bx, by), At(off, bx, by))) << "no mesh on or through the block";
    EXPECT_TRUE(Near(At(offAgain, gx, gy), Color::White()));
}

}  // namespace
}  // namespace Engine::Testing
