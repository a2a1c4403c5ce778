// The store file: paths, load with backup recovery, saves through "-tmp" and "-bak", and the
// faults a naive save sequence has (unstorable values, unreadable main files).
#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include "TempStore.h"
#include "framework/storage/DataStorage.h"
#include "framework/storage/Nrbf.h"

using namespace Kestrune::DataStorage;
using Kestrune::DataTypes::ShortDouble;
using Names = std::vector<std::string>;

namespace Kestrune::Testing {
// Points a DataStorage at files in the TempStore fixture's folder and checks the values in memory,
// the file names left behind and the captured log. Cases seed a main file, a "-bak" or both with
// chosen bytes, construct a store, and often construct a second one to see what the next run would
// load. File lists are compared whole, so a leftover temporary or backup fails the case. The
// enumeration declared here is stored as a value under its registered name.
enum class PlayMode { FirstTimePlay, Playing, Won };
}
KESTRUNE_PERSISTENT_ENUM(Kestrune::Testing::PlayMode, "Kestrune.Testing.PlayMode");
using Kestrune::Testing::PlayMode;

namespace {

// Serializes a store directly, without DataStorage, so a case can plant the bytes under any file
// name, the backup's included, before a store is constructed.
std::vector<uint8_t> StoreWith(const std::string& key, int value) {
    PersistentData p;
    p.Set(key, value);
    return Nrbf::Serialize(p);
}

using DataStorageTest = TempStore;

TEST_F(DataStorageTest, PathsLiveInTheDataFolder) {
    DataStorage s("data.dat");
    EXPECT_EQ(s.Path(), PathOf("data.dat"));
    EXPECT_EQ(s.BackupPath(), PathOf("data.dat-bak"));
    EXPECT_EQ(DataStorage::GetPersistentDataPath(), dir);
}

TEST_F(DataStorageTest, TheDataFolderFollowsXdgWithoutTheOverride) {
    unsetenv("CRAGWATCH_DATA_DIR");
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    EXPECT_EQ(DataStorage::GetPersistentDataPath(), dir + "/cragwatch");
    unsetenv("XDG_DATA_HOME");
    // getenv can return null, which a std::string must not be built from, and its pointer may not
    // survive the setenv below, so the value is copied first.
    const std::string home = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", dir.c_str(), 1);
    EXPECT_EQ(DataStorage::GetPersistentDataPath(), dir + "/.local/share/cragwatch");
    setenv("HOME", home.c_str(), 1);
}

TEST_F(DataStorageTest, FirstRunIsEmptyAndTheFirstSaveLeavesOnlyTheMainFile) {
    DataStorage s("data.dat");
    EXPECT_EQ(s.Data().Count(), 0u);
    // A missing file is a normal first run, not a failed load, so nothing may be logged.
    EXPECT_TRUE(log.Entries().empty());
    s.Set("coins", 5);
    s.Save();
    EXPECT_EQ(Files(), (Names{"data.dat"}));
    EXPECT_TRUE(log.Contains("Saving " + PathOf("data.dat") + " successfully"));
    EXPECT_EQ(DataStorage("data.dat").Get("coins", 0), 5);
}

TEST_F(DataStorageTest, OnlyTheBackupPresentIsRecovered) {
    WriteFile("data.dat-bak", StoreWith("coins", 9));
    DataStorage s("data.dat");
    EXPECT_EQ(s.Get("coins", 0), 9);
    EXPECT_EQ(log.Messages(Engine::LogLevel::Error),
              (Names{"Recover " + PathOf("data.dat") + " from " + PathOf("data.dat-bak")}));
    // Recovery renames the backup to the main name, which is why no "-bak" is left even though
    // nothing was saved.
    EXPECT_EQ(Files(), (Names{"data.dat"}));
}

TEST_F(DataStorageTest, ABackupThatCannotBeMovedIsReadWhereItIs) {
    struct NoRename : FileOps {
        bool Exists(const std::string& p) override { return Real().Exists(p); }
        std::optional<std::vector<uint8_t>> Read(const std::string& p) override {
            return Real().Read(p);
        }
        void Write(const std::string& p, std::span<const uint8_t> b) override {
            Real().Write(p, b);
        }
        // The one operation that fails; the others forward to the real ones, so the store can
        // still see and read the backup but cannot move it.
        void Rename(const std::string&, const std::string& to) override {
            throw FileError("Permission denied", "rename to " + to);
        }
        void Remove(const std::string& p) override { Real().Remove(p); }
        void SyncDirectory(const std::string& d) override { Real().SyncDirectory(d); }
    } ops;
    WriteFile("data.dat-bak", StoreWith("coins", 9));
    DataStorage s("data.dat", ops);
    EXPECT_EQ(s.Get("coins", 0), 9);
    EXPECT_TRUE(log.Contains("Cannot move " + PathOf("data.dat-bak")));
    // Reading in place leaves the folder as it was: no main file is created by the load.
    EXPECT_EQ(Files(), (Names{"data.dat-bak"}));
}

TEST_F(DataStorageTest, WithBothFilesTheMainOneWinsAndTheNextSaveDropsTheBackup) {
    WriteFile("data.dat", StoreWith("coins", 1));
    // The two files hold different values, 1 and 2, so the read below shows which one was loaded.
    WriteFile("data.dat-bak", StoreWith("coins", 2));
    DataStorage s("data.dat");
    EXPECT_EQ(s.Get("coins", 0), 1);
    s.Save();
    EXPECT_EQ(Files(), (Names{"data.dat"}));
}

TEST_F(DataStorageTest, AnUnreadableMainFileIsKeptAsideAndTheStoreStartsEmpty) {
    const std::vector<uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'};
    WriteFile("data.dat", garbage);
    DataStorage s("data.dat");
    EXPECT_EQ(s.Data().Count(), 0u);
    EXPECT_TRUE(log.Contains("Exception deserialize " + PathOf("data.dat") +
                             ": not a serialization stream"));
    EXPECT_FALSE(s.LoadError().empty());
    s.Set("coins", 3);
    s.Save();
    // The next save does not delete it: it stays aside under a name of its own.
    EXPECT_EQ(Files(), (Names{"data.dat", "data.dat-corrupt"}));
    EXPECT_EQ(ReadFile("data.dat-corrupt"), garbage);
}

TEST_F(DataStorageTest, AnUnreadableMainFileFallsBackToAReadableBackup) {
    auto truncated = StoreWith("coins", 4);
    // Half a stream still begins with a valid header, so the reader fails partway through instead
    // of at the first byte.
    truncated.resize(truncated.size() / 2);
    WriteFile("data.dat", truncated);
    WriteFile("data.dat-bak", StoreWith("coins", 8));
    DataStorage s("data.dat");
    EXPECT_EQ(s.Get("coins", 0), 8);
    EXPECT_TRUE(log.Contains("Exception deserialize " + PathOf("data.dat") + ": "));
    EXPECT_TRUE(log.Contains("Recover " + PathOf("data.dat") + " from " + PathOf("data.dat-bak")));
    // The load alone has done this: the truncated file moved aside and the backup took the main
    // name. Moving it aside first keeps the rename from overwriting it.
    EXPECT_EQ(Files(), (Names{"data.dat", "data.dat-corrupt"}));
    EXPECT_EQ(DataStorage("data.dat").Get("coins", 0), 8);
}

TEST_F(DataStorageTest, AnUnstorableValueFailsTheSaveBeforeAnyFileChanges) {
    WriteFile("data.dat", StoreWith("coins", 6));
    const auto before = ReadFile("data.dat");
    DataStorage s("data.dat");
    s.Set("coins", 7);
    // Set accepts a type the codec cannot write; the refusal comes from Save.
    s.Set("position", glm::vec3(1, 2, 3));
    EXPECT_THROW(s.Save(), NrbfError);
    const auto errors = log.Messages(Engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 is a starts-with test. The type name is matched only up to its first
    // template argument, so the rest of its spelling is not pinned.
    EXPECT_EQ(errors[0].rfind("Saving " + PathOf("data.dat") + " error Type 'glm::vec<3", 0), 0u)
        << errors[0];
    EXPECT_NE(errors[0].find("key position"), std::string::npos);
    EXPECT_EQ(Files(), (Names{"data.dat"}));
    EXPECT_EQ(ReadFile("data.dat"), before);
    EXPECT_EQ(s.Get("coins", 0), 7);                        // memory unchanged
    EXPECT_EQ(DataStorage("data.dat").Get("coins", 0), 6);  // the last good save loads
}

TEST_F(DataStorageTest, TypedReadsFollowTheStoredKinds) {
    DataStorage s("data.dat");
    s.Set("day", int64_t{20442});
    s.Set("mode", PlayMode::Won);
    s.Set("gold", ShortDouble(12.5));
    s.Save();
    // A fresh store makes the reads below depend on the kinds kept in the file, not on those set
    // in memory.
    DataStorage again("data.dat");
    EXPECT_EQ(again.Get<int32_t>("day", 0), 20442);
    EXPECT_EQ(again.Get("mode", PlayMode::FirstTimePlay), PlayMode::Won);
    // Won is the third enumerator, so its stored number is 2.
    EXPECT_EQ(again.Get<int32_t>("mode", 0), 2);
    EXPECT_EQ(again.Get<ShortDouble>("gold", 0).value, 12.5);
    EXPECT_EQ(again.Get("absent", "fallback"), "fallback");
    EXPECT_FALSE(again.ContainsKey("absent"));
    EXPECT_FALSE(again["absent"].has_value());
    // The default covers an absent key only; a key that is present with an inconvertible kind
    // throws.
    EXPECT_THROW(again.Get<SVector3>("gold", {}), Kestrune::ConversionError);
}

}  // namespace
