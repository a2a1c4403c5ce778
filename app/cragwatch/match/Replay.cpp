/*
 * Reads and writes match records as text: a format line, the seed, the chapter, then one line per
 * frame. Reading follows the order in which writing puts them out, so the two must change
 * together.
 */
#include "app/cragwatch/match/Replay.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace Cragwatch::App::Match {

bool ReadRecord(const std::string& path, MatchRecord& out, std::string& error) {
    std::ifstream in(path);
    std::string magic, key;
    int version = 0;
    if (!(in >> magic >> version) || magic != "cragwatch-record" || version != 1) {
        error = "\"" + path + "\" is not a match record";
        return false;
    }
    if (!(in >> key >> out.seed) || key != "seed" || !(in >> key) || key != "chapter") {
        error = "\"" + path + "\" has no seed and chapter";
        return false;
    }
    // The rest of the line is taken whole, so a chapter may contain spaces; only the leading ones
    // are cut.
    std::getline(in, out.chapter);
    while (!out.chapter.empty() && out.chapter.front() == ' ') out.chapter.erase(0, 1);
    std::string xs, ys;
    int tap = 0;
    // The stick values are read as words and passed to strtof, which understands the hexadecimal
    // form written by %a; stream extraction into a float can't be relied on for that.
    while (in >> xs >> ys >> tap)
        out.frames.push_back(
            {std::strtof(xs.c_str(), nullptr), std::strtof(ys.c_str(), nullptr), tap != 0});
    return true;
}

bool WriteRecord(const std::string& path, const MatchRecord& record) {
    std::ofstream out(path);
    out << "cragwatch-record 1\nseed " << record.seed << "\nchapter " << record.chapter << "\n";
    for (const RecordedFrame& f : record.frames) {
        char buf[96];
        // Widening a float to double is exact, so no bits are lost: 0.5 is typically written as
        // 0x1p-1.
        std::snprintf(buf, sizeof buf, "%a %a %d\n", static_cast<double>(f.x),
                      static_cast<double>(f.y), f.tap ? 1 : 0);
        out << buf;
    }
    return static_cast<bool>(out);
}

}  // namespace Cragwatch::App::Match
