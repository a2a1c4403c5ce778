// A match record: the seed, the chapter and the player's input of every frame (the stick and
// whether the hide-in-box button was pressed). `--record FILE` writes one, `--replay FILE`
// plays it back to the same match state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Cragwatch::App::Match {

struct RecordedFrame {
    float x = 0.f, y = 0.f;
    bool tap = false;
};

struct MatchRecord {
    uint64_t seed = 0;
    std::string chapter;
    std::vector<RecordedFrame> frames;
};

// Reads a record; on a malformed file returns false with the reason in `error`.
bool ReadRecord(const std::string& path, MatchRecord& out, std::string& error);
// Writes it (floats in hexadecimal, so a replay steers with the very same values).
bool WriteRecord(const std::string& path, const MatchRecord& record);

}  // namespace Cragwatch::App::Match
