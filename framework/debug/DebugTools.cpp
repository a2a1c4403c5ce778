/*
 * Ties debug windows and the log console to whichever overlay is attached at the time of each
 * call, holding only plain pointers to it.
 */
#include "framework/debug/DebugTools.h"

#include "engine/debug/DebugOverlay.h"

namespace Kestrune::Debug {

namespace {
// The overlay's log console: "enabled" is the overlay being shown.
class OverlayConsole : public ILogConsole {
public:
    bool IsEnabled() const override {
        auto* o = DebugTools::Overlay();
        return o && o->Visible();
    }
    void Enable() override {
        if (auto* o = DebugTools::Overlay()) o->SetVisible(true);
    }
    void Show() override {
        if (auto* o = DebugTools::Overlay()) o->ShowLog();
    }
};
}  // namespace

void DebugTools::AttachOverlay(Engine::DebugOverlay* overlay) {
    overlay_ = overlay;
}

ILogConsole* DebugTools::Console() {
    static OverlayConsole overlayConsole;
    // A console set by hand wins even with no overlay attached; with neither, the result is null
    // and the caller must check.
    if (console_) return console_;
    return overlay_ ? &overlayConsole : nullptr;
}

bool OverlayPanel::Open(std::function<void()> draw) {
    // Closing first keeps one registration per panel, so opening again replaces the old draw
    // callback.
    Close();
    overlay_ = DebugTools::Overlay();
    if (!overlay_) return false;
    token_ = overlay_->panels.Add(std::move(draw));
    return true;
}

void OverlayPanel::Close() {
    // The token belongs to the overlay that issued it, and comparing pointers avoids touching one
    // that was detached.
    if (overlay_ && overlay_ == DebugTools::Overlay()) overlay_->panels.Remove(token_);
    overlay_ = nullptr;
}

}  // namespace Kestrune::Debug
