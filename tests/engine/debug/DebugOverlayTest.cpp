// The debug overlay draws over the game image on a GLES context without GL errors and is
// toggled by F1.
#include "engine/debug/DebugOverlay.h"
#include "engine/log/Log.h"
#include "engine/render/Gl.h"
#include "tests/engine/render/RenderFixture.h"

namespace Engine::Testing {
namespace {

SDL_Event KeyDown(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return e;
}

TEST_F(RenderTest, OverlayToggledByF1DrawsOverTheGameWithoutGlErrors) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, Color::Blue());
    DebugOverlay overlay(*window_, app_->Scenes());
    Log::Warning("a line for the console");
    Image hidden = Frame("overlay-hidden");
    EXPECT_TRUE(Near(At(hidden, W / 2, H - 3), Color::Blue()));

    window_->events.Invoke(KeyDown(SDLK_F1));
    EXPECT_TRUE(overlay.Visible());
    Image shown = Frame("overlay-shown");
    EXPECT_TRUE(Gl::CheckErrors("debug overlay"));
    // The menu bar covers the top rows.
    EXPECT_FALSE(Near(At(shown, W / 2, H - 3), Color::Blue(), 0.2f));
    EXPECT_TRUE(overlay.Console().Entries().back().message == "a line for the console");

    window_->events.Invoke(KeyDown(SDLK_F1));
    EXPECT_FALSE(overlay.Visible());
    Image again = Frame("overlay-hidden-again");
    EXPECT_TRUE(Near(At(again, W / 2, H - 3), Color::Blue()));
}

}  // namespace
}  // namespace Engine::Testing
