/*
 * Opens the SDL window and GL context, then feeds events into the application and finished frames
 * out of it. Construction goes in stages, and a failing stage drops mode_ to Null, which turns off
 * the GL paths guarded by HasGpu(). Once attached, the input callback polls SDL and passes on a
 * close request, while the render system draws through Graphics and then calls Present(). Screen
 * holds the current output size for everyone, and Graphics holds a raw pointer to the offscreen
 * target, so teardown must undo both links before the context goes.
 */
#include "engine/render/Window.h"

#include <cstdlib>

#include "engine/device/Device.h"
#include "engine/log/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/Graphics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"

namespace Engine {

bool DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display. Only the environment is read; no
    // connection is tried.
    return (x && *x) || (w && *w);
}

Window::Window(const WindowConfig& config) : mode_(config.mode) {
    // Set before any early return, so Screen has a size on the null backend too.
    Screen::Set(config.width, config.height);
    // Graphics outlives windows, so a flag left by an earlier one is cleared first.
    Graphics::Instance().SetOutputUnseen(false);
    if (mode_ == DisplayMode::Null) {
        unseen_ = !config.rehearseDrawing;
        Graphics::Instance().SetOutputUnseen(unseen_);
        return;
    }
    // SDL reads the variable during video initialisation, so it must be set before that. The final
    // 0 keeps a driver the user has already chosen.
    if (mode_ == DisplayMode::Offscreen && !DisplayAvailable())
        setenv("SDL_VIDEODRIVER", "offscreen", 0);  // EGL without any display server
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Warning(std::string("no video: ") + SDL_GetError() + "; drawing is off");
        mode_ = DisplayMode::Null;
        return;
    }
    // Recorded before the context is tried, so the destructor shuts video down even when
    // CreateContext() fails. PollEvents() also keeps working in that case.
    sdlVideo_ = true;
    // SDL keeps the screen awake while video runs; the device setting decides instead.
    Device::SetScreenSleep(Device::ScreenSleepAllowed());
    if (!CreateContext(config)) {
        mode_ = DisplayMode::Null;
        return;
    }
    Gl::SetAvailable(true);
    glVersion_ = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    Log::Info("graphics: " + glVersion_ + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    if (mode_ == DisplayMode::Offscreen) {
        offscreen_ = std::make_unique<RenderTexture>(config.width, config.height, 24,
                                                     TextureFormat::RGBA8, "offscreen output");
        Graphics::Instance().SetScreenTarget(offscreen_.get());
        Screen::Set(config.width, config.height);
    } else {
        // On a high-DPI display the drawable can have more pixels than the size asked for, so the
        // real size is read back.
        UpdateScreen();
    }
}

// Tries each profile in turn with a fresh window, since the GL attributes take effect when SDL
// creates the window. On success the context is current; on failure window_ and context_ are both
// null.
bool Window::CreateContext(const WindowConfig& config) {
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= mode_ == DisplayMode::Windowed ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_HIDDEN;
    const std::string title = config.title.empty() ? Device::Identity().name : config.title;
    struct Attempt {
        int profile, major, minor;
        const char* name;
    };
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, "OpenGL ES 3.0"},
                                {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, "OpenGL 3.3 core"}};
    // CW_GL_PROFILE=core skips GLES, so the desktop path can be exercised where both exist.
    const char* profile = std::getenv("CW_GL_PROFILE");
    bool coreOnly = profile && std::string(profile) == "core";
    for (const Attempt& a : attempts) {
        if (coreOnly && a.profile == SDL_GL_CONTEXT_PROFILE_ES) continue;
        // The attributes are global to SDL, so leftovers from the previous attempt are dropped
        // first.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   config.width, config.height, flags);
        if (!window_) {
            Log::Warning(std::string("cannot open a window: ") + SDL_GetError());
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (context_) {
            SDL_GL_MakeCurrent(window_, context_);
            // Missing vsync is only logged; the context is still usable. An offscreen window never
            // swaps, so it doesn't ask.
            if (mode_ == DisplayMode::Windowed && config.vsync && SDL_GL_SetSwapInterval(1) != 0)
                Log::Warning("vsync is not available");
            return true;
        }
        Log::Info(std::string("no ") + a.name + " context: " + SDL_GetError());
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    Log::Warning("no usable GL context; drawing is off");
    return false;
}

// The order matters: callbacks that capture this go first, then GL objects while the context still
// exists, then the context, the window and finally SDL video.
Window::~Window() {
    Detach();
    if (HasGpu()) {
        for (void*& f : frameFences_) {
            if (f) glDeleteSync(static_cast<GLsync>(f));
            f = nullptr;
        }
        Graphics& g = Graphics::Instance();
        // Clears the target only if it is still ours, because another may have been set since.
        if (g.ScreenTarget() == offscreen_.get()) g.SetScreenTarget(nullptr);
        offscreen_.reset();
        g.ReleaseGpu();
    }
    Gl::SetAvailable(false);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (unseen_) Graphics::Instance().SetOutputUnseen(false);
}

int Window::Width() const {
    return Screen::Width();
}
int Window::Height() const {
    return Screen::Height();
}

void Window::UpdateScreen() {
    if (!window_ || mode_ != DisplayMode::Windowed) return;
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &pw, &ph);
    // A window 1280 units wide with 2560 drawable pixels gives a scale of 2; a zero width falls
    // back to 1.
    Screen::Set(pw, ph, w > 0 ? static_cast<float>(pw) / w : 1.f);
}

void Window::PollEvents() {
    if (!sdlVideo_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) closeRequested_ = true;
        // SDL sends SIZE_CHANGED for resizes by the user and by code alike. Screen is updated
        // before either event is raised, so handlers already see the new size.
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            UpdateScreen();
            resized.Invoke(Screen::Width(), Screen::Height());
        }
        events.Invoke(e);
    }
}

void Window::Present() {
    if (mode_ == DisplayMode::Windowed && window_) {
        SDL_GL_SwapWindow(window_);
        return;
    }
    if (mode_ != DisplayMode::Offscreen) return;
    // Nothing swaps an offscreen image, so nothing would hand the driver its queued frames:
    // they pile up in memory until it stalls to catch up. Flush every frame as a swap does,
    // and keep at most two frames in flight as a window's swap chain would.
    auto& slot = frameFences_[fenceIndex_];
    // The slot holds the fence from two frames ago: frames 0 and 1 find it empty, and frame 2
    // waits for frame 0. The wait ends after one second at the latest, and the frame goes on
    // whatever the result.
    if (slot) {
        auto sync = static_cast<GLsync>(slot);
        glClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000ull);
        glDeleteSync(sync);
    }
    // The fence goes in before glFlush(), so that the flush submits it along with the frame's
    // commands.
    slot = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    fenceIndex_ = (fenceIndex_ + 1) % FramesInFlight;
    glFlush();
}

Image Window::ReadScreen() {
    if (!HasGpu()) return {};
    if (offscreen_) return offscreen_->ReadPixels();
    Image img;
    img.width = Screen::Width();
    img.height = Screen::Height();
    std::vector<uint8_t> raw(static_cast<size_t>(img.width) * img.height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    img.rgba.resize(raw.size());
    size_t row = static_cast<size_t>(img.width) * 4;
    // GL returns the bottom row first, so rows are copied in reverse: at height 720, output row 0
    // comes from raw row 719.
    for (int y = 0; y < img.height; ++y)
        std::copy_n(&raw[(img.height - 1 - y) * row], row, &img.rgba[y * row]);
    return img;
}

// Detaches first, so attaching again never leaves two sets of callbacks. The lambdas keep this, so
// the window must be detached before it dies.
void Window::Attach(Application& app) {
    Detach();
    app_ = &app;
    inputToken_ = app.AddPhaseCallback(FramePhase::Input, [this] {
        PollEvents();
        // Tested after polling, so a quit event acts in the same phase; a RequestClose() from
        // elsewhere acts at the next one.
        if (closeRequested_ && app_) app_->Quit();
    });
    app.BindSystem(FrameSystem::Particles, [] { ParticleSystem::SimulateAll(); });
    app.BindSystem(FrameSystem::Trails, [] { TrailRenderer::SampleAll(); });
    app.BindSystem(FrameSystem::Render, [this] {
        Graphics::Instance().RenderFrame();
        Present();
    });
}

void Window::Detach() {
    if (!app_) return;
    // Only the pointers are compared, so an application that is no longer current is not touched,
    // just forgotten. A second call does nothing.
    if (Application::Current() == app_) {
        app_->RemovePhaseCallback(FramePhase::Input, inputToken_);
        app_->UnbindSystem(FrameSystem::Particles);
        app_->UnbindSystem(FrameSystem::Trails);
        app_->UnbindSystem(FrameSystem::Render);
    }
    app_ = nullptr;
}

}  // namespace Engine
