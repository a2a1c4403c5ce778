// Command-line options of the game executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Cragwatch::App {

struct Options {
    bool headless = false;
    // Frames to run; unset means until the window closes (headless: a default match length).
    std::optional<int64_t> frames;
    std::optional<uint64_t> seed;
    float fixedDt = 1.f / 60.f;
    std::string scene;
    std::string contentDir;
    std::string screenshot;
    // Override the service settings' analytics collector and remote-config document URLs.
    std::optional<std::string> analyticsUrl;
    std::optional<std::string> configUrl;
    // The ads adapter: "editor" (simulated, with mock screens), "dummy" or "network[=URL]".
    std::string ads = "editor";
    // The testers' tools (the cheat panel), in builds that carry them.
    bool tester = false;
    // The debug overlay shown from the first frame (also in screenshots).
    bool overlay = false;
    std::string chapter;  // the chapter the map preview sets the map up for
    // At exit, print per-phase frame times, draw calls, triangles and allocations per frame.
    bool stats = false;
    bool autoplay = false;  // the autopilot plays the player's runner in a window too
    // The match (GameScene): matches to play in a row (seeds S, S+1, ...), the JSON report of
    // them, and the player's input recorded to or replayed from a file.
    std::optional<int> matches;
    std::string report;
    std::string record;
    std::string replay;
    // The window (or offscreen image) size in pixels, and insets of the screen's safe area in
    // pixels (left, bottom, right, top), as a phone with a notch or rounded corners has.
    int windowWidth = 1280, windowHeight = 720;
    float safeArea[4] = {0.f, 0.f, 0.f, 0.f};
};

// Parses argv; returns the exit code to stop with (0 for --help, 2 for bad usage), or
// nothing to go on.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace Cragwatch::App
