/*
 * Turns the command line into an Options struct, or into an exit code when the program should
 * stop. Flags and plain strings are bound straight to the struct, while numbers, sizes and insets
 * are first read as text and checked by hand after the parse. An option that was not given leaves
 * the struct's default alone. The window size is settled before the safe area, which is measured
 * against it. When a code is returned the struct may be partly filled.
 */
#include "app/cragwatch/Options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>

#include "app/cragwatch/AdsScene.h"
#include "engine/time/Time.h"

namespace Cragwatch::App {
namespace {

// Decimal digits only (no sign, no blanks), within the type's range.
template <class T>
bool ParseWhole(const std::string& text, T& out) {
    // The digit test is what keeps out "-1", which from_chars would accept for a signed type.
    // all_of is true for an empty string, so that case is tested separately.
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // from_chars reports a value too large for the type instead of wrapping it:
    // 18446744073709551616, one past the largest uint64_t, comes back as an error and the text is
    // refused.
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc{} && r.ptr == text.data() + text.size();
}

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, Options& out) {
    CLI::App cli{"Cragwatch: collect the boxes, reach the goal, stay out of sight."};
    cli.add_flag("--headless", out.headless, "Run without a window at a fixed frame time");
    // Numbers are read here, not by the parser's own conversions: those let "-1" wrap to the
    // largest seed and clamp a count past 64 bits to the largest one.
    std::string framesText, seedText, dtText;
    // The option handles are kept because count() later tells an option that was given from one
    // that was left out; the text alone could not.
    auto* framesOpt = cli.add_option("--frames", framesText, "Stop after N frames");
    auto* seedOpt = cli.add_option("--seed", seedText,
                                   "Seed of the random generator (0 to 18446744073709551615)");
    auto* dtOpt = cli.add_option("--fixed-dt", dtText,
                                 "Frame time in seconds for headless runs (0.0001 to " +
                                     std::to_string(Engine::Time::MaxDelta) + ")");
    cli.add_option("--scene", out.scene, "Scene to open first");
    cli.add_option("--content", out.contentDir, "Folder of authored content to load");
    cli.add_flag("--autoplay", out.autoplay, "Let the autopilot play the player (--scene runners)");
    cli.add_option("--chapter", out.chapter, "Chapter id the map preview (--scene map) sets up");
    cli.add_option("--screenshot", out.screenshot,
                   "Render offscreen and save the last frame as PNG");
    std::string analyticsUrl, configUrl;
    auto* analyticsOpt = cli.add_option("--analytics-url", analyticsUrl,
                                        "Collector URL the analytics queue uploads to");
    auto* configOpt =
        cli.add_option("--config-url", configUrl, "Remote-config document URL (http or file)");
    // The check returns an empty string for a valid value and otherwise the text of the error, so
    // a bad adapter is turned down during parse.
    cli.add_option("--ads", out.ads, "Ads adapter: editor, dummy or network=URL (the ad server)")
        ->check([](const std::string& v) {
            return ParseAdsChoice(v) ? std::string()
                                     : "expected editor, dummy, network or network=URL";
        });
    cli.add_flag("--tester", out.tester, "Turn on the testers' tools (tester builds only)");
    cli.add_flag("--overlay", out.overlay, "Show the debug overlay from the start");
    std::string matchesText;
    auto* matchesOpt =
        cli.add_option("--matches", matchesText, "Matches to play in a row (1 to 100000)");
    cli.add_option("--report", out.report,
                   "With --matches: write each match and a summary as JSON");
    cli.add_option("--record", out.record, "Keep the seed, chapter and player input of the match");
    cli.add_option("--replay", out.replay, "Play a recorded match back");
    std::string windowText, safeText;
    auto* windowOpt = cli.add_option(
        "--window", windowText, "Window or screenshot size in pixels, WIDTHxHEIGHT (1280x720)");
    auto* safeOpt = cli.add_option("--safe-area", safeText,
                                   "Safe-area insets in pixels: LEFT,BOTTOM,RIGHT,TOP");
    cli.add_flag("--stats", out.stats,
                 "At exit, print frame times per phase, draw calls and allocations per frame");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp derives from ParseError, so this handler must stay ahead of the general one,
        // or --help would end with code 2. Help that was asked for goes to standard output, errors
        // to standard error.
        std::cout << cli.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "cragwatch: " << e.what() << "\n\n" << cli.help();
        return 2;
    }
    // Reports a value the parser accepted but the checks below do not, in the same form and with
    // the same code as a parse error.
    auto refuse = [&](const std::string& what) {
        std::cerr << "cragwatch: " << what << "\n\n" << cli.help();
        return 2;
    };
    // frames and seed stay unset unless given, so that 0 remains a real value and does not mean
    // "not given".
    if (framesOpt->count() > 0) {
        int64_t frames = 0;
        if (!ParseWhole(framesText, frames) || frames < 0)
            return refuse("--frames: expected a whole number from 0 to " +
                          std::to_string(std::numeric_limits<int64_t>::max()) + ", found \"" +
                          framesText + "\"");
        out.frames = frames;
    }
    if (seedOpt->count() > 0) {
        uint64_t seed = 0;
        if (!ParseWhole(seedText, seed))
            return refuse("--seed: expected a whole number from 0 to " +
                          std::to_string(std::numeric_limits<uint64_t>::max()) + ", found \"" +
                          seedText + "\"");
        out.seed = seed;
    }
    if (dtOpt->count() > 0) {
        // Frames longer than the engine's clamp would run as shorter ones than the log says.
        float dt = 0;
        const char* end = dtText.data() + dtText.size();
        auto r = std::from_chars(dtText.data(), end, dt);
        // The range test is written as a negated "inside" test so that "nan", which from_chars
        // accepts, is refused as well: each comparison with it is false. Exponents are fine, so
        // "1e-3" gives 0.001, and trailing text such as "0.01s" fails on the end pointer.
        if (r.ec != std::errc{} || r.ptr != end || !(dt >= 0.0001f && dt <= Engine::Time::MaxDelta))
            return refuse("--fixed-dt: expected seconds from 0.0001 to " +
                          std::to_string(Engine::Time::MaxDelta) + ", found \"" + dtText + "\"");
        out.fixedDt = dt;
    }
    if (matchesOpt->count() > 0) {
        int matches = 0;
        if (!ParseWhole(matchesText, matches) || matches < 1 || matches > 100000)
            return refuse("--matches: expected a whole number from 1 to 100000, found \"" +
                          matchesText + "\"");
        out.matches = matches;
    }
    if (windowOpt->count() > 0) {
        // The text is split at the first 'x': "1280x720" gives "1280" and "720". A second 'x'
        // stays in the height part and fails the digit test, as does a missing number on either
        // side.
        const size_t x = windowText.find('x');
        int w = 0, h = 0;
        if (x == std::string::npos || !ParseWhole(windowText.substr(0, x), w) ||
            !ParseWhole(windowText.substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192)
            return refuse("--window: expected WIDTHxHEIGHT, each from 64 to 8192 pixels, found \"" +
                          windowText + "\"");
        out.windowWidth = w;
        out.windowHeight = h;
    }
    if (safeOpt->count() > 0) {
        // Reads four whole numbers in the order left, bottom, right, top. "0,34,0,44" is cut at
        // its commas into 0, 34, 0 and 44.
        int v[4] = {0, 0, 0, 0};
        size_t at = 0;
        bool ok = true;
        for (int i = 0; i < 4 && ok; ++i) {
            // The last value runs to the end of the text, so a fifth number leaves a comma inside
            // it and is refused. Fewer than four values fail here because no comma is found.
            const size_t comma = i < 3 ? safeText.find(',', at) : safeText.size();
            ok = comma != std::string::npos && ParseWhole(safeText.substr(at, comma - at), v[i]) &&
                 v[i] >= 0;
            at = comma + 1;
        }
        // Opposite insets are added and compared with the window size read above, or with the
        // default 1280 by 720. At that width 640,0,640,0 is refused, since 1280 is not below 1280.
        if (!ok || v[0] + v[2] >= out.windowWidth || v[1] + v[3] >= out.windowHeight)
            return refuse(
                "--safe-area: expected LEFT,BOTTOM,RIGHT,TOP whole pixels that leave part of the "
                "window, found \"" +
                safeText + "\"");
        for (int i = 0; i < 4; ++i) out.safeArea[i] = static_cast<float>(v[i]);
    }
    // Opening the file once here makes an unreadable recording a usage error before the match
    // starts; its content is not looked at.
    if (!out.replay.empty() && !std::ifstream(out.replay))
        return refuse("--replay: cannot read \"" + out.replay + "\"");
    // The URLs go through local strings so that the optionals stay empty, and the service settings
    // stay in force, unless the option was given.
    if (analyticsOpt->count() > 0) out.analyticsUrl = analyticsUrl;
    if (configOpt->count() > 0) out.configUrl = configUrl;
    return std::nullopt;
}

}  // namespace Cragwatch::App
