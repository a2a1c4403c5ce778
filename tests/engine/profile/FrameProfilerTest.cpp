// The per-frame table behind CW_STATS_FRAMES: one row per kept frame in the order played,
// the latest ones once the reserved frames have wrapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/profile/FrameProfiler.h"

namespace {

struct Table {
    std::vector<std::string> columns;
    std::vector<long> frames;
    bool rowsComplete = true;
};

// Splits the header into column names and each later line into a frame number and its values. A
// file that can't be opened gives an empty table, which the column count check in the test
// catches.
Table Read(const std::filesystem::path& file) {
    Table t;
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    std::istringstream h(line);
    for (std::string c; h >> c;) t.columns.push_back(c);
    while (std::getline(in, line)) {
        std::istringstream r(line);
        long frame = -1;
        r >> frame;
        size_t values = 0;
        // Counts only values that are zero or more, so a negative time makes the row come up short
        // just as a missing one does.
        for (double v; r >> v;) values += v >= 0.0;
        // The 1 stands for the frame number, read separately above.
        t.rowsComplete = t.rowsComplete && values + 1 == t.columns.size();
        t.frames.push_back(frame);
    }
    return t;
}

TEST(FrameProfilerTest, WritesEveryKeptFrameInTheOrderPlayed) {
    struct Case {
        size_t reserve;
        int played;
        long firstKept;
    };
    // Ten frames fit into 64, so all are kept from 0. With 21 played and 8 reserved, the last
    // eight remain: 21 - 8 = 13 up to 20.
    const Case cases[] = {{64, 10, 0}, {8, 21, 13}};
    const auto file = std::filesystem::temp_directory_path() / "cw-frame-profiler-test.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reserve);
        Engine::Application app;
        Engine::Profile::FrameProfiler profiler(app, c.reserve);
        for (int i = 0; i < c.played; ++i) {
            profiler.BeginFrame();
            app.RunFrame(1.f / 60.f);
            profiler.EndFrame();
        }
        // Both cases use the same path, so going on after a failed write could read the table of
        // the case before.
        ASSERT_TRUE(profiler.WriteFrames(file.string()));
        Table t = Read(file);
        ASSERT_GE(t.columns.size(), 3u);
        EXPECT_EQ(t.columns.front(), "frame");
        EXPECT_EQ(t.columns.back(), "total");
        EXPECT_NE(std::find(t.columns.begin(), t.columns.end(), "PhysicsStep"), t.columns.end());
        EXPECT_TRUE(t.rowsComplete);
        std::vector<long> expected;
        for (long f = c.firstKept; f < c.played; ++f) expected.push_back(f);
        EXPECT_EQ(t.frames, expected);
    }
    std::filesystem::remove(file);
}

TEST(FrameProfilerTest, AnUnwritableFileIsReported) {
    Engine::Application app;
    Engine::Profile::FrameProfiler profiler(app, 4);
    EXPECT_FALSE(profiler.WriteFrames("/nonexistent-dir/frames.txt"));
}

}  // namespace
