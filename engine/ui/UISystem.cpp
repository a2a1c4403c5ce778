#include "engine/ui/UISystem.h"

#include <SDL.h>

#include <mutex>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UIRenderer.h"

namespace Engine::UI {

namespace {
struct Installed {
    Application* app = nullptr;
    Event<>::Token overlay = 0;
    Event<Engine::Camera&>::Token sceneDrawn = 0;
};
Installed g_installed;

// SDL calls the watch for every event as it is queued: while the window pumps them in the
// input phase, or whenever code pushes one. They wait here until the frame's input pass,
// so an event queued between frames is not wiped by the next frame's start.
std::mutex g_queueLock;
std::vector<SDL_Event> g_queue, g_draining;

int Watch(void*, SDL_Event* e) {
    std::lock_guard lock(g_queueLock);
    g_queue.push_back(*e);
    return 0;
}

void DrainEvents() {
    {
        std::lock_guard lock(g_queueLock);
        std::swap(g_queue, g_draining);
    }
    Input& in = Input::Instance();
    for (const SDL_Event& e : g_draining) in.HandleEvent(e);
    g_draining.clear();
}

void SyncScreen() {
    Vector2 px(static_cast<float>(Engine::Screen::Width()),
               static_cast<float>(Engine::Screen::Height()));
    UI::Screen::SetSize(px);
    Input::Instance().SetScreenSize(Engine::Screen::Width(), Engine::Screen::Height(),
                                    Engine::Screen::Scale());
}
}  // namespace

void UISystem::Install(Application& app) {
    if (g_installed.app == &app) return;
    Uninstall();
    g_installed.app = &app;
    SyncScreen();
    Input::Instance().SetOverUIQuery(
        [](Vector2 p) { return EventSystem::Current().IsPointerOverUI(p); });
    // Fingers in the world: through the main camera, at the distance asked for.
    Input::Instance().SetWorldProjection([](Vector2 p, float distance) {
        Engine::Camera* cam = Engine::Camera::Main();
        return cam ? cam->ScreenToWorldPoint({p, distance}) : Vector3(0.f);
    });
    SDL_AddEventWatch(Watch, nullptr);
    app.BindSystem(FrameSystem::UiInput, [] {
        SyncScreen();
        Input::Instance().EnsureFrame();
        DrainEvents();
        EventSystem::Current().Process(Input::Instance());
    });
    app.BindSystem(FrameSystem::UiLayout, [] { Canvas::UpdateAll(); });
    g_installed.overlay = Graphics::Instance().overlay.Add([] { UIRenderer::Instance().Draw(); });
    g_installed.sceneDrawn = Graphics::Instance().sceneDrawn.Add(
        [](Engine::Camera& cam) { UIRenderer::Instance().DrawWorld(cam); });
}

void UISystem::Uninstall() {
    if (!g_installed.app) return;
    SDL_DelEventWatch(Watch, nullptr);
    {
        std::lock_guard lock(g_queueLock);
        g_queue.clear();
    }
    if (Application::Current() == g_installed.app) {
        g_installed.app->UnbindSystem(FrameSystem::UiInput);
        g_installed.app->UnbindSystem(FrameSystem::UiLayout);
    }
    Graphics::Instance().overlay.Remove(g_installed.overlay);
    Graphics::Instance().sceneDrawn.Remove(g_installed.sceneDrawn);
    Input::Instance().SetOverUIQuery(nullptr);
    Input::Instance().SetWorldProjection(nullptr);
    g_installed = {};
}

}  // namespace Engine::UI
