// Screenshots of one small scene per shader, checked at points a viewer would look at.
#include "tests/engine/render/RenderFixture.h"

namespace Engine::Testing {
namespace {

TEST_F(RenderTest, UnlitBoxShowsItsColourOnTheClearColour) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, Color::Blue());
    MakeObject("box", Keep(Procedural::Box()), MakeMaterial(BuiltinShader::Unlit, Color::Red()),
               {0, 0, 0});
    Image img = Frame("unlit");
    EXPECT_TRUE(Near(At(img, W / 2, H / 2), Color::Red()));
    EXPECT_TRUE(Near(At(img, 3, 3), Color::Blue()));
}

TEST_F(RenderTest, PlusXIsOnTheRightOfACameraLookingAlongPlusZ) {
    MakeCamera({0, 0, -6}, {0, 0, 0}, Color::Black());
    auto& box = Keep(Procedural::Box(Vector3(0.8f)));
    MakeObject("right", box, MakeMaterial(BuiltinShader::Unlit, Color::Red()), {2, 0, 0});
    MakeObject("up", box, MakeMaterial(BuiltinShader::Unlit, Color::Green()), {0, 1.5f, 0});
    Image img = Frame("handedness");
    auto& cam = *Camera::Main();
    Vector3 right = cam.WorldToScreenPoint({2, 0, 0});
    Vector3 up = cam.WorldToScreenPoint({0, 1.5f, 0});
    EXPECT_GT(right.x, W / 2.f);
    EXPECT_GT(up.y, H / 2.f);
    EXPECT_TRUE(Near(At(img, static_cast<int>(right.x), static_cast<int>(right.y)), Color::Red()));
    EXPECT_TRUE(Near(At(img, static_cast<int>(up.x), static_cast<int>(up.y)), Color::Green()));
}

}  // namespace
}  // namespace Engine::Testing
