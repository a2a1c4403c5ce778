// The match runs of one process: which seed and chapter the next match plays, the --matches
// series and its summary (--report FILE.json), and the player's input for --record/--replay.
// It outlives the match scene; everything a single match needs starts afresh with its scene.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/cragwatch/Options.h"
#include "app/cragwatch/match/Replay.h"

namespace Cragwatch::App::Match {

// One match's outcome, for the series summary.
struct MatchResult {
    uint64_t seed = 0;
    std::string result;
    int delivered = 0, required = 0;
    float timeLeft = 0.f, duration = 0.f;
    std::map<std::string, int> catches;
    std::string hash;
};

class Session {
public:
    explicit Session(const Options& options);

    const Options& options;
    int matchIndex = 0;
    int matchCount = 1;
    uint64_t firstSeed = 1;
    std::vector<MatchResult> results;
    MatchRecord recording;  // this match's input, for --record
    MatchRecord replay;     // --replay: the record being played
    size_t replayAt = 0;

    // Reads the --replay file once; false (and a message on stderr) when it cannot be played.
    bool LoadReplay();
    bool Replaying() const { return !options.replay.empty(); }
    uint64_t Seed() const { return firstSeed + static_cast<uint64_t>(matchIndex); }
    // The chapter to play: the replay's, else --chapter (empty: the current or furthest one).
    std::string ChapterId() const { return Replaying() ? replay.chapter : options.chapter; }
    // Nobody plays: headless, a screenshot or --autoplay; the player's autopilot steers.
    bool Autopilot() const;
    // Nobody answers with keys or mouse: the autopilot or a replay answers the popups.
    bool Unattended() const { return Autopilot() || Replaying(); }
    // Progress lines go to stdout.
    bool Print() const { return options.headless; }
    // Opened from the home screen rather than by --chapter or --replay.
    bool FromHome() const { return options.chapter.empty() && !Replaying(); }

    // The next input of a replay (nothing once it has run out).
    RecordedFrame NextReplayFrame();
    // Prints the summary line and writes --report when asked for.
    void WriteSummary(const std::string& chapter) const;

private:
    bool replayLoaded_ = false;
    bool replayOk_ = false;
};

}  // namespace Cragwatch::App::Match
