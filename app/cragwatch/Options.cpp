#include "app/cragwatch/Options.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace Cragwatch::App {

std::optional<int> ParseOptions(int argc, char** argv, Options& out) {
    CLI::App cli{"Cragwatch: collect the boxes, reach the goal, stay out of sight."};
    cli.add_flag("--headless", out.headless, "Run without a window at a fixed frame time");
    int64_t frames = -1;
    cli.add_option("--frames", frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
    uint64_t seed = 0;
    auto* seedOpt = cli.add_option("--seed", seed, "Seed of the random generator");
    cli.add_option("--fixed-dt", out.fixedDt, "Frame time in seconds for headless runs")
        ->check(CLI::Range(0.0001f, 1.0f));
    cli.add_option("--scene", out.scene, "Scene to open first");
    cli.add_option("--content", out.contentDir, "Folder of authored content to load");
    cli.add_flag("--autoplay", out.autoplay, "Let the autopilot play the player (--scene runners)");
    cli.add_option("--chapter", out.chapter, "Chapter id the map preview (--scene map) sets up");
    cli.add_option("--screenshot", out.screenshot,
                   "Render offscreen and save the last frame as PNG");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::cout << cli.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "cragwatch: " << e.what() << "\n\n" << cli.help();
        return 2;
    }
    if (frames >= 0) out.frames = frames;
    if (seedOpt->count() > 0) out.seed = seed;
    return std::nullopt;
}

}  // namespace Cragwatch::App
