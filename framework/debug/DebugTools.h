// DebugTools: where the debug components find the overlay they draw in and whether the
// testers' tools are on. The cheat panel exists only in builds configured for testers
// (CW_TESTER_TOOLS) and only when the run was started with --tester.
#pragma once

#include <cstdint>
#include <functional>

// Set by the build (framework_debug's CMake option); a file compiled without it has no tools.
#ifndef CW_TESTER_TOOLS
#define CW_TESTER_TOOLS 0
#endif

namespace Engine {
class DebugOverlay;
}

namespace Kestrune::Debug {

// The three things the console opener needs from a log console.
class ILogConsole {
public:
    virtual ~ILogConsole() = default;
    virtual bool IsEnabled() const = 0;
    virtual void Enable() = 0;
    virtual void Show() = 0;
};

class DebugTools {
public:
    static constexpr bool Compiled = CW_TESTER_TOOLS != 0;

    // Compiled in and asked for on the command line.
    static bool TesterTools() { return Compiled && testerMode_; }
    static void SetTesterMode(bool on) { testerMode_ = on; }

    // The application's overlay (none headless); its log console backs Console().
    static Engine::DebugOverlay* Overlay() { return overlay_; }
    static void AttachOverlay(Engine::DebugOverlay* overlay);
    // The console the opener shows: a replacement if one was set (tests), else the overlay's.
    static ILogConsole* Console();
    static void SetConsole(ILogConsole* console) { console_ = console; }

private:
    static inline bool testerMode_ = false;
    static inline Engine::DebugOverlay* overlay_ = nullptr;
    static inline ILogConsole* console_ = nullptr;
};

// One window drawn inside the overlay's frame while open. Closing after the overlay was
// detached (the application shutting down) changes nothing.
class OverlayPanel {
public:
    OverlayPanel() = default;
    OverlayPanel(const OverlayPanel&) = delete;
    OverlayPanel& operator=(const OverlayPanel&) = delete;
    ~OverlayPanel() { Close(); }

    // False when there is no overlay to draw in.
    bool Open(std::function<void()> draw);
    void Close();
    bool IsOpen() const { return overlay_ != nullptr; }

private:
    Engine::DebugOverlay* overlay_ = nullptr;
    uint64_t token_ = 0;
};

}  // namespace Kestrune::Debug
