// The platform window and GL context (SDL2). Windowed: a resizable, high-DPI aware window
// with vsync. Offscreen: no visible window (SDL's offscreen driver when there is no display,
// else a hidden window); the output is an image read back with ReadScreen(). Null: no GL at
// all; everything runs except drawing. A context is OpenGL ES 3.0 where the driver offers
// it, desktop GL 3.3 core otherwise (CW_GL_PROFILE=core forces the latter). Attach() hooks the
// window into the loop: SDL events are polled in the input phase and raised through `events`; the
// frame is drawn and presented in the render phase.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Event.h"
#include "engine/render/Image.h"

namespace Engine {

class RenderTexture;

enum class DisplayMode { Windowed, Offscreen, Null };

struct WindowConfig {
    std::string title;  // empty: the application identity's name (Engine::Device)
    int width = 1280;
    int height = 720;
    DisplayMode mode = DisplayMode::Windowed;
    bool vsync = true;
    // The null backend normally skips culling, sorting and mesh building, since nothing
    // sees the output; tests of the renderer itself ask for them to run (and be counted).
    bool rehearseDrawing = false;
};

class Window {
public:
    // Falls back to the null backend (with a log line) when a context cannot be made.
    explicit Window(const WindowConfig& config);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    DisplayMode Mode() const { return mode_; }
    bool HasGpu() const { return mode_ != DisplayMode::Null; }
    // "OpenGL ES 3.2 Mesa ..." or "none".
    const std::string& GlVersion() const { return glVersion_; }
    int Width() const;
    int Height() const;

    // Reads pending SDL events, raises `events` for each; quit and window close set
    // CloseRequested(); resizes update Screen.
    void PollEvents();
    bool CloseRequested() const { return closeRequested_; }
    void RequestClose() { closeRequested_ = true; }
    // Shows the frame (windowed); a no-op otherwise.
    void Present();
    // The output as it is now (top row first); empty on the null backend.
    Image ReadScreen();

    // Input phase: poll; binds the Particles, Trails and Render systems (Render is
    // Graphics::RenderFrame, then Present). The null backend attaches the same way.
    void Attach(Application& app);
    void Detach();

    Event<const SDL_Event&> events;
    Event<int, int> resized;  // drawable pixels

    SDL_Window* Handle() const { return window_; }
    SDL_GLContext GlContext() const { return context_; }

private:
    bool CreateContext(const WindowConfig& config);
    void UpdateScreen();

    DisplayMode mode_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<RenderTexture> offscreen_;
    static constexpr int FramesInFlight = 2;
    void* frameFences_[FramesInFlight] = {};  // offscreen: fences of the frames in flight
    int fenceIndex_ = 0;
    bool unseen_ = false;  // this window told the renderer nobody sees its output
    std::string glVersion_ = "none";
    bool closeRequested_ = false;
    bool sdlVideo_ = false;
    Application* app_ = nullptr;
    Event<>::Token inputToken_ = 0;
};

// True when an X11 or Wayland display is there to open a window on.
bool DisplayAvailable();

}  // namespace Engine
