// The console opener hears clicks on its own UI element through the event system.
#include "engine/ui/Graphic.h"
#include "framework/debug/DebugTools.h"
#include "framework/debug/LunarConsoleCaller.h"
#include "tests/engine/ui/UiFixture.h"

namespace Kestrune::Debug {
namespace {

struct ConsoleClickTest : UiTest::UiFixture {};

struct CountingConsole : ILogConsole {
    int shows = 0;
    bool IsEnabled() const override { return true; }
    void Enable() override {}
    void Show() override { ++shows; }
};

TEST_F(ConsoleClickTest, TenTapsOnTheElementOpenTheConsoleAndTapsBesideItDoNot) {
    CountingConsole console;
    DebugTools::SetConsole(&console);
    Engine::SceneObject& corner = Make("Corner", {0, 0}, {100, 100});
    corner.AddComponent<Engine::UI::Image>();
    auto& caller = corner.AddComponent<LunarConsoleCaller>();
    for (int i = 0; i < 9; ++i) Tap({400, 300});
    for (int i = 0; i < 3; ++i) Tap({700, 500});  // beside it: not clicks
    EXPECT_EQ(console.shows, 0);
    Tap({400, 300});
    EXPECT_EQ(console.shows, 1);
    EXPECT_EQ(caller.count, 0);
    DebugTools::SetConsole(nullptr);
}

}  // namespace
}  // namespace Kestrune::Debug
