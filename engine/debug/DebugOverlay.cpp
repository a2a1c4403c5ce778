/*
 * Runs the ImGui debug panels on top of the rendered frame. The constructor subscribes to window
 * events and, once both ImGui backends are up, registers Draw() with the graphics overlay event.
 * The imgui_ flag records that success and guards later use of the ImGui context. Each Draw() call
 * records the frame time and, when visible, builds and renders one complete ImGui frame from the
 * menu bar, the open windows and the subscribed panels.
 */
#include "engine/debug/DebugOverlay.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/debug/FieldInspector.h"
#include "engine/render/Gl.h"
#include "engine/render/Graphics.h"
#include "engine/time/Time.h"

namespace Engine {

DebugOverlay::DebugOverlay(Window& window, SceneManager& scenes)
    : window_(window), scenes_(scenes), frameTimes_(120, 0.f) {
    // Subscribed before the GPU test, so F1 flips the visible flag without a GPU too, and the
    // destructor can remove the token in either case.
    eventToken_ = window_.events.Add([this](const SDL_Event& e) { OnEvent(e); });
    if (!window_.HasGpu()) return;  // the console still collects lines
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini next to the game
    ImGui::StyleColorsDark();
    bool sdl =
        window_.Handle() && ImGui_ImplSDL2_InitForOpenGL(window_.Handle(), window_.GlContext());
    // The backend takes the version line of its own shaders: the one dialect, per context.
    bool gl = ImGui_ImplOpenGL3_Init(Gl::IsEs() ? "#version 300 es" : "#version 330 core");
    // Both backends are needed. If one fails, only the one that started is shut down, and Draw()
    // is never registered.
    imgui_ = sdl && gl;
    if (!imgui_) {
        Log::Warning("debug overlay: ImGui backends did not start");
        if (gl) ImGui_ImplOpenGL3_Shutdown();
        if (sdl) ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return;
    }
    overlayToken_ = Graphics::Instance().overlay.Add([this] { Draw(); });
}

// Callbacks are removed before the context goes, so none can reach a dead one. The backends keep
// their state in the context and must shut down before it is destroyed.
DebugOverlay::~DebugOverlay() {
    window_.events.Remove(eventToken_);
    if (!imgui_) return;
    Graphics::Instance().overlay.Remove(overlayToken_);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool DebugOverlay::WantsInput() const {
    // GetIO() needs a context, and the capture flags are refreshed only by NewFrame(), so while
    // hidden they would be out of date.
    if (!imgui_ || !visible_) return false;
    const ImGuiIO& io = ImGui::GetIO();
    return io.WantCaptureMouse || io.WantCaptureKeyboard;
}

void DebugOverlay::OnEvent(const SDL_Event& e) {
    // Key repeats are ignored, or holding F1 would make the overlay flicker.
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && !e.key.repeat) Toggle();
    if (imgui_) ImGui_ImplSDL2_ProcessEvent(&e);
}

void DebugOverlay::Draw() {
    // A ring of 120 samples in milliseconds: at index 125 a delta of 0.02 s stores 20 in slot 5.
    // It is filled while hidden too, so the graph has history when opened.
    frameTimes_[frameIndex_++ % frameTimes_.size()] = Time::UnscaledDeltaTime() * 1000.f;
    if (!visible_) return;
    Graphics::Instance().SetGpuTiming(true);  // its stats show the GPU time
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    if (window_.Mode() == DisplayMode::Offscreen) {
        // The output is an image of its own size; a window's points and pixels come from
        // the SDL backend (high-DPI aware).
        ImGuiIO& io = ImGui::GetIO();
        // Must stand between the SDL backend's NewFrame, which writes these fields, and
        // ImGui::NewFrame(), which reads them.
        io.DisplaySize =
            ImVec2(static_cast<float>(window_.Width()), static_cast<float>(window_.Height()));
        io.DisplayFramebufferScale = ImVec2(1.f, 1.f);
    }
    ImGui::NewFrame();
    if (ImGui::BeginMainMenuBar()) {
        ImGui::MenuItem("Log", nullptr, &showLog_);
        ImGui::MenuItem("Stats", nullptr, &showStats_);
        // The menu item flips a local copy, and a click passes the new value on, because the view
        // owns the state.
        if (bool nav = navView_.Shown(); ImGui::MenuItem("Navigation mesh", nullptr, &nav))
            navView_.SetShown(nav);
        ImGui::MenuItem("Inspector", nullptr, &showInspector_);
        ImGui::TextDisabled("F1 hides");
        ImGui::EndMainMenuBar();
    }
    if (showLog_) console_.Draw(&showLog_);
    if (showStats_) DrawStats();
    if (showInspector_) DrawInspector();
    panels.Invoke();
    ImGui::Render();
    // The ImGui backend draws into whichever framebuffer is bound, so the screen has to be bound
    // first.
    Graphics::Instance().BindScreen();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DebugOverlay::DrawStats() {
    // Stats of the frame being drawn: the cameras are done when the overlay runs.
    const FrameStats& s = Graphics::Instance().Stats();
    ImGui::SetNextWindowPos(ImVec2(10, 30), ImGuiCond_FirstUseEver);
    // Begin() returns false for a collapsed window, yet End() is still required.
    if (!ImGui::Begin("Frame", &showStats_, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::End();
        return;
    }
    float dt = Time::UnscaledDeltaTime();
    // A delta of 0.02 s prints 20.00 ms and 50 fps. A zero delta prints 0 fps and avoids the
    // division.
    ImGui::Text("frame %lld  %.2f ms  (%.0f fps)", static_cast<long long>(Time::FrameCount()),
                dt * 1000.f, dt > 0.f ? 1.f / dt : 0.f);
    // The offset names the oldest sample. The index already points past the newest, so after slot
    // 5 is written the plot starts at slot 6 and ends at 5.
    ImGui::PlotLines("##ms", frameTimes_.data(), static_cast<int>(frameTimes_.size()),
                     static_cast<int>(frameIndex_ % frameTimes_.size()), "frame ms", 0.f, 50.f,
                     ImVec2(240, 40));
    ImGui::Text("draw calls %d (instanced %d)", s.drawCalls, s.instancedDrawCalls);
    ImGui::Text("triangles %lld", static_cast<long long>(s.triangles));
    ImGui::Text("visible renderers %d, cameras %d", s.visibleRenderers, s.cameras);
    const FrameStats& last = Graphics::Instance().LastStats();
    ImGui::Text("render CPU %.3f ms", last.cpuMs);
    // A negative GPU time means there is no measurement to show.
    if (last.gpuMs >= 0.0)
        ImGui::Text("render GPU %.3f ms", last.gpuMs);
    else
        ImGui::TextDisabled("render GPU: no timer queries");
    ImGui::End();
}

// Recurses only into open nodes, so closed branches cost nothing. The object's address serves as
// the ImGui id, which keeps siblings of equal name apart.
void DebugOverlay::DrawNode(SceneObject& o) {
    // ImGui treats a leaf as open, so childless objects still show their position and components.
    ImGuiTreeNodeFlags flags = o.ChildCount() == 0 ? ImGuiTreeNodeFlags_Leaf : 0;
    if (!o.ActiveInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.5f, 0.5f, 0.5f, 1.f));
    bool open = ImGui::TreeNodeEx(static_cast<void*>(&o), flags, "%s", o.Name().c_str());
    // Popped before the early return, to keep the colour stack balanced for closed nodes.
    if (!o.ActiveInHierarchy()) ImGui::PopStyleColor();
    if (!open) return;
    Vector3 p = o.Position();
    ImGui::TextDisabled("position %.2f %.2f %.2f  layer %d", p.x, p.y, p.z, o.Layer());
    for (auto& c : o.Components()) {
        if (c->IsDestroyed()) continue;
        std::string title = c->TypeName() + (c->Enabled() ? "" : " (disabled)");
        if (ImGui::TreeNode(static_cast<void*>(c.get()), "%s", title.c_str())) {
            // A new inspector for each component restarts the field numbers, so the labels come
            // out the same from frame to frame.
            FieldInspector fields;
            c->Fields(fields);
            if (fields.Count() == 0) ImGui::TextDisabled("no authored fields");
            ImGui::TreePop();
        }
    }
    for (auto& ch : o.Children()) DrawNode(*ch);
    ImGui::TreePop();
}

void DebugOverlay::DrawInspector() {
    // Applies only on first use. Since no ini file is kept, a moved window starts here again on
    // the next run.
    ImGui::SetNextWindowPos(ImVec2(10, 200), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(320, 360), ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Scene", &showInspector_)) {
        ImGui::End();
        return;
    }
    Scene* scenes[] = {&scenes_.ActiveScene(), &scenes_.PersistentScene()};
    for (Scene* s : scenes) {
        if (ImGui::CollapsingHeader(s->Name().c_str(), ImGuiTreeNodeFlags_DefaultOpen))
            for (auto& r : s->Roots()) DrawNode(*r);
    }
    ImGui::End();
}

}  // namespace Engine
