/*
 * Holds what carries over from match to match: the seed range, the replay position and the
 * collected results. LoadReplay has to succeed before a replay's seed, chapter or frames are used,
 * since it fills them in. WriteSummary then reduces the results to totals and averages, once for
 * the console and once more for the optional JSON report.
 */
#include "app/cragwatch/match/Session.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/log/Log.h"

namespace Cragwatch::App::Match {

// The options are held by reference and must outlive the session.
Session::Session(const Options& o) : options(o) {
    firstSeed = o.seed.value_or(1);
    matchCount = o.matches.value_or(1);
}

// A replay rules out the autopilot even when headless, since the recorded input steers.
bool Session::Autopilot() const {
    return !Replaying() && (options.headless || !options.screenshot.empty() || options.autoplay);
}

bool Session::LoadReplay() {
    if (!Replaying()) return true;
    // Later calls return the first outcome without reading the file or printing the error again.
    if (replayLoaded_) return replayOk_;
    replayLoaded_ = true;
    std::string error;
    replayOk_ = ReadRecord(options.replay, replay, error);
    if (!replayOk_) {
        std::cerr << "cragwatch: " << error << "\n";
        return false;
    }
    // The record overrides the seed and match count from the options: a record with seed 42 plays
    // one match, and Seed() gives 42 at match index 0.
    firstSeed = replay.seed;
    matchCount = 1;
    return true;
}

RecordedFrame Session::NextReplayFrame() {
    // Past the last frame the stick is centred and nothing is tapped.
    RecordedFrame f = replayAt < replay.frames.size() ? replay.frames[replayAt] : RecordedFrame{};
    ++replayAt;
    return f;
}

void Session::WriteSummary(const std::string& chapter) const {
    int wins = 0;
    double deliveries = 0, time = 0;
    std::map<std::string, int> catches;
    for (const auto& r : results) {
        wins += r.result == "win";
        deliveries += r.delivered;
        time += r.duration;
        for (auto& [k, n] : r.catches) catches[k] += n;
    }
    // An empty series divides by 1, so its averages are 0 rather than not-a-number.
    double n = results.empty() ? 1.0 : static_cast<double>(results.size());
    std::ostringstream sum;
    sum.precision(3);
    sum << "summary: " << results.size() << " matches, win rate " << wins / n
        << ", mean deliveries " << deliveries / n << ", mean time " << time / n << " s";
    // The divisor is all matches, including those without this kind of catch: 2 catches over 4
    // matches print as 0.5.
    for (auto& [k, c] : catches) sum << ", catches " << k << " " << c / n;
    std::cout << sum.str() << "\n" << std::flush;
    if (options.report.empty()) return;
    std::ofstream out(options.report);
    out << "{\n \"chapter\": \"" << chapter << "\",\n \"matches\": [\n";
    for (size_t i = 0; i < results.size(); ++i) {
        const auto& r = results[i];
        out << "  {\"seed\": " << r.seed << ", \"result\": \"" << r.result
            << "\", \"delivered\": " << r.delivered << ", \"required\": " << r.required
            << ", \"timeLeft\": " << r.timeLeft << ", \"time\": " << r.duration << ", \"hash\": \""
            << r.hash << "\", \"catches\": {";
        bool first = true;
        for (auto& [k, c] : r.catches) {
            out << (first ? "" : ", ") << "\"" << k << "\": " << c;
            first = false;
        }
        // JSON allows no comma after the last element.
        out << "}}" << (i + 1 < results.size() ? "," : "") << "\n";
    }
    out << " ],\n \"summary\": {\"winRate\": " << wins / n
        << ", \"meanDeliveries\": " << deliveries / n << ", \"meanTime\": " << time / n
        << ", \"catchesPerMatch\": {";
    bool first = true;
    for (auto& [k, c] : catches) {
        out << (first ? "" : ", ") << "\"" << k << "\": " << c / n;
        first = false;
    }
    out << "}}\n}\n";
    if (!out) Engine::Log::Error("match: could not write \"" + options.report + "\"");
}

}  // namespace Cragwatch::App::Match
