// A save interrupted at each of its steps: what the next load finds. The file operations go
// through a seam that "crashes" at one chosen operation: it fails there (optionally after
// writing part of the file) and every later operation does nothing, as after a kill.
#include <gtest/gtest.h>

#include "TempStore.h"
#include "framework/storage/DataStorage.h"

using namespace Kestrune::DataStorage;

namespace {

class CrashingOps : public FileOps {
public:
    CrashingOps(int crashAt, bool partialWrite) : crashAt_(crashAt), partial_(partialWrite) {}

    bool Exists(const std::string& p) override { return Real().Exists(p); }
    std::optional<std::vector<uint8_t>> Read(const std::string& p) override {
        return Real().Read(p);
    }
    void Write(const std::string& p, std::span<const uint8_t> bytes) override {
        if (Step()) {
            if (partial_) Real().Write(p, bytes.first(bytes.size() / 2));
            Crash();
        }
        Real().Write(p, bytes);
    }
    void Rename(const std::string& a, const std::string& b) override {
        if (Step()) Crash();
        Real().Rename(a, b);
    }
    void Remove(const std::string& p) override {
        if (Step()) Crash();
        Real().Remove(p);
    }
    void SyncDirectory(const std::string& d) override {
        if (Step()) Crash();
        Real().SyncDirectory(d);
    }
    int Steps() const { return step_; }

private:
    // True when this operation is the one that crashes, or comes after it.
    bool Step() { return step_++ >= crashAt_; }
    [[noreturn]] void Crash() {
        throw FileError("simulated crash", "step " + std::to_string(step_ - 1));
    }
    int crashAt_;
    bool partial_;
    int step_ = 0;
};

struct Case {
    const char* interrupted;
    int crashAt;        // index of the first file operation that does not happen
    bool partialWrite;  // the temporary file is left half written
    int expectVersion;  // what the next load reads
    bool expectRecover;
};

// Operations of a save over an existing file: 0 delete backup, 1 main -> backup, 2 sync
// folder, 3 write temporary, 4 temporary -> main, 5 sync folder, 6 delete backup.
const Case kCases[] = {
    {"before anything", 0, false, 1, false},
    {"after deleting the old backup", 1, false, 1, false},
    {"after moving the main file to the backup", 2, false, 1, true},
    {"after syncing the folder", 3, false, 1, true},
    {"while writing the temporary file", 3, true, 1, true},
    {"after writing the temporary file", 4, false, 1, true},
    {"after renaming it over the main file", 5, false, 2, false},
    {"after syncing the folder again", 6, false, 2, false},
    {"never", 100, false, 2, false},
};

class FaultInjection : public TempStore, public ::testing::WithParamInterface<Case> {};

TEST_P(FaultInjection, TheNextLoadFindsOneCompleteVersion) {
    const Case& c = GetParam();
    {
        DataStorage first("data.dat");
        first.Set("version", 1);
        first.Save();
    }
    CrashingOps ops(c.crashAt, c.partialWrite);
    DataStorage s("data.dat", ops);
    s.Set("version", 2);
    s.Set("payload", std::string(4096, 'x'));
    if (c.crashAt < 100) {
        EXPECT_THROW(s.Save(), FileError);
    } else {
        s.Save();
        EXPECT_EQ(ops.Steps(), 7);  // the table above lists every operation
    }
    log.Clear();
    DataStorage next("data.dat");
    EXPECT_EQ(next.Get("version", 0), c.expectVersion);
    EXPECT_EQ(log.Contains("Recover "), c.expectRecover);
    EXPECT_FALSE(log.Contains("Exception deserialize"));
    // A second save from the survivor works whatever was left behind.
    next.Set("version", 3);
    next.Save();
    EXPECT_EQ(DataStorage("data.dat").Get("version", 0), 3);
}

INSTANTIATE_TEST_SUITE_P(Steps, FaultInjection, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.interrupted;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

}  // namespace
