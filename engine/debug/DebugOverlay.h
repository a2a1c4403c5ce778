// The debug overlay (Dear ImGui over the game): log console, frame-stats panel and an
// object inspector of the scene tree. F1 toggles it on desktop. While it is shown and
// ImGui wants the mouse or keyboard, `WantsInput()` says so for the input module. Other
// panels (a cheat panel) draw through `panels`, raised inside the ImGui frame.
#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/debug/LogConsole.h"
#include "engine/debug/NavMeshView.h"
#include "engine/render/Window.h"

namespace Engine {

class SceneManager;
class SceneObject;

class DebugOverlay {
public:
    explicit DebugOverlay(Window& window, SceneManager& scenes);
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }
    void Toggle() { visible_ = !visible_; }
    bool WantsInput() const;
    LogConsole& Console() { return console_; }
    // Opens the log console's window (closed from its title bar otherwise stays closed).
    void ShowLog() { showLog_ = true; }
    bool LogShown() const { return showLog_; }
    // The navigation mesh drawn over the scene ("Navigation mesh" in the menu bar).
    NavMeshView& Navigation() { return navView_; }

    Event<> panels;

private:
    void OnEvent(const SDL_Event& e);
    void Draw();
    void DrawStats();
    void DrawInspector();
    void DrawNode(SceneObject& o);

    Window& window_;
    SceneManager& scenes_;
    LogConsole console_;
    NavMeshView navView_;
    bool visible_ = false;
    bool imgui_ = false;
    bool showLog_ = true, showStats_ = true, showInspector_ = true;
    Event<const SDL_Event&>::Token eventToken_ = 0;
    Event<>::Token overlayToken_ = 0;
    std::vector<float> frameTimes_;
    size_t frameIndex_ = 0;
};

}  // namespace Engine
