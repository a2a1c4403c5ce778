// Save files and machines that misbehave: folders that cannot be synced, main files that
// cannot be opened for a passing reason, repeated corruption, streams whose root is no store,
// names that collide in the writer's tables, FIFOs and files far too large.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "TempStore.h"
#include "framework/storage/DataStorage.h"
#include "framework/storage/Nrbf.h"

using namespace Kestrune::DataStorage;
using Kestrune::DataTypes::ShortDouble;
using Names = std::vector<std::string>;

namespace {

// Puts a store in front of files and file operations that misbehave and checks that what was on
// disk survives. Cases plant bytes in the fixture's folder, then load and save with the real
// operations or with FlakyOps, which forwards to them except for the faults switched on. File
// names and bytes are compared afterwards, and a fresh store or Peek shows what a later run would
// find. The last two cases turn to enumeration names that the writer must either refuse or keep
// apart from its own.
std::vector<uint8_t> StoreWith(const std::string& key, int value) {
    PersistentData p;
    p.Set(key, value);
    return Nrbf::Serialize(p);
}

// The real operations, with chosen ones failing as a machine might make them fail.
struct FlakyOps : FileOps {
    bool failFolderSync = false;
    int readErrno = 0;     // every Read fails to open with this errno
    int failRenameTo = 0;  // errno for renames onto the backup
    int folderSyncCalls = 0;

    bool Exists(const std::string& p) override { return Real().Exists(p); }
    std::optional<std::vector<uint8_t>> Read(const std::string& p) override {
        // The errno text becomes the error's message, which lets a test look for the same strerror
        // text in LoadError.
        if (readErrno) throw FileError(std::strerror(readErrno), "opening " + p);
        return Real().Read(p);
    }
    void Write(const std::string& p, std::span<const uint8_t> b) override { Real().Write(p, b); }
    void Rename(const std::string& a, const std::string& b) override {
        // Matching on the target's suffix fails only the step that moves the main file to its
        // backup; other renames still go through.
        if (failRenameTo && b.ends_with("-bak"))
            throw FileError(std::strerror(failRenameTo), "renaming " + a + " to " + b);
        Real().Rename(a, b);
    }
    void Remove(const std::string& p) override { Real().Remove(p); }
    void SyncDirectory(const std::string& d) override {
        // Counted before the throw, so failed attempts are included.
        ++folderSyncCalls;
        if (failFolderSync) throw FileError(std::strerror(EINVAL), "syncing the folder " + d);
        Real().SyncDirectory(d);
    }
};

using HostileFile = TempStore;

TEST_F(HostileFile, AFolderThatCannotBeSyncedIsSaidOnceAndSavesGoOn) {
    WriteFile("data.dat", StoreWith("coins", 1));
    FlakyOps ops;
    ops.failFolderSync = true;
    DataStorage s("data.dat", ops);
    // Two saves are needed: the first shows that a failed sync does not fail the save, the second
    // that the complaint is not repeated.
    for (int coins = 2; coins <= 3; ++coins) {
        s.Set("coins", coins);
        EXPECT_NO_THROW(s.Save());
        EXPECT_EQ(Files(), (Names{"data.dat"}));
    }
    // A save over an existing file syncs the folder twice, so two saves make at least four calls.
    // The store goes on trying after the first failure.
    EXPECT_GE(ops.folderSyncCalls, 4);
    int said = 0;
    for (const auto& m : log.Messages(Engine::LogLevel::Error))
        said += m.find("Cannot sync the folder") != std::string::npos;
    EXPECT_EQ(said, 1);
    EXPECT_EQ(DataStorage("data.dat").Get("coins", 0), 3);
}

TEST_F(HostileFile, AFailedStepIsNamedInTheSaveError) {
    WriteFile("data.dat", StoreWith("coins", 1));
    FlakyOps ops;
    ops.failRenameTo = ENOSPC;
    DataStorage s("data.dat", ops);
    EXPECT_THROW(s.Save(), FileError);
    // The log line names the step, then the paths in parentheses, then the system's reason, which
    // here is the text for ENOSPC.
    EXPECT_TRUE(log.Contains("error renaming the main file to the backup (renaming " +
                             PathOf("data.dat") + " to " + PathOf("data.dat-bak") +
                             "): No space left on device"));
}

TEST_F(HostileFile, AMainFileThatCannotBeOpenedIsNeitherMovedNorReplaced) {
    struct Case {
        const char* why;
        int err;
    };
    // Both errors concern opening the file and say nothing about its content, so it must not be
    // treated as corrupt and moved aside.
    const Case cases[] = {{"too many open files", EMFILE}, {"permission", EACCES}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        WriteFile("data.dat", StoreWith("coins", 40));
        const auto before = ReadFile("data.dat");
        FlakyOps ops;
        ops.readErrno = c.err;
        // The constructor does not throw on this failure; it yields an empty store and keeps the
        // reason in LoadError.
        DataStorage s("data.dat", ops);
        EXPECT_EQ(s.Data().Count(), 0u);
        EXPECT_NE(s.LoadError().find(std::strerror(c.err)), std::string::npos) << s.LoadError();
        // If this save were let through, the 0 would replace the 40 on disk that the store never
        // managed to read.
        s.Set("coins", 0);
        EXPECT_THROW(s.Save(), FileError);
        EXPECT_EQ(Files(), (Names{"data.dat"}));
        EXPECT_EQ(ReadFile("data.dat"), before);
        EXPECT_EQ(DataStorage("data.dat").Get("coins", 0), 40);  // the next run has it all
    }
}

TEST_F(HostileFile, EveryCorruptMainFileIsKeptUnderItsOwnName) {
    const std::vector<std::vector<uint8_t>> garbage = {
        {'o', 'n', 'e'}, {'t', 'w', 'o'}, {'t', 'h', 'r', 'e', 'e'}};
    for (const auto& g : garbage) {
        WriteFile("data.dat", g);
        // Loading moves the garbage aside and Save then writes an empty store as the main file,
        // which the next round overwrites with new garbage.
        DataStorage("data.dat").Save();
    }
    // The first name has no number and the later ones count from 2, so an earlier kept file is not
    // replaced.
    EXPECT_EQ(Files(),
              (Names{"data.dat", "data.dat-corrupt", "data.dat-corrupt-2", "data.dat-corrupt-3"}));
    EXPECT_EQ(ReadFile("data.dat-corrupt"), garbage[0]);
    EXPECT_EQ(ReadFile("data.dat-corrupt-2"), garbage[1]);
    EXPECT_EQ(ReadFile("data.dat-corrupt-3"), garbage[2]);
}

// A valid stream whose root is a ShortDouble, not a dictionary.
std::vector<uint8_t> RootNotAStore() {
    PersistentData p;
    p.Set("gold", ShortDouble(2.5));
    auto bytes = Nrbf::Serialize(p);
    // Point the header's root id at the ShortDouble object instead (the last id written).
    const std::string name = "Kestrune.DataTypes.ShortDouble";
    // The type's name serves as a landmark: the object id sits at a fixed distance before it.
    auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    EXPECT_NE(at, bytes.end());
    // ClassWithMembersAndTypes: record byte, object id, then the name's length byte.
    int32_t id = 0;
    // The name has 30 characters, so its length takes one byte, at - 1, and the four bytes of the
    // id start at at - 5. memcpy avoids an unaligned read.
    std::memcpy(&id, &*(at - 5), 4);
    // Byte 0 is the header's record type and the root id fills bytes 1 to 4.
    std::memcpy(bytes.data() + 1, &id, 4);
    // The codec answers a well-formed stream with another root by returning null, not by throwing.
    // DataStorage has to turn that into a load failure itself.
    EXPECT_EQ(Nrbf::Deserialize(bytes), nullptr);
    return bytes;
}

TEST_F(HostileFile, AMainWhoseRootIsNoStoreIsUnreadableAndTheBackupWins) {
    const auto odd = RootNotAStore();
    WriteFile("data.dat", odd);
    WriteFile("data.dat-bak", StoreWith("coins", 12));
    DataStorage s("data.dat");
    EXPECT_EQ(s.Get("coins", 0), 12);
    EXPECT_TRUE(log.Contains("root object is not a PersistentData"));
    s.Save();
    EXPECT_EQ(Files(), (Names{"data.dat", "data.dat-corrupt"}));
    EXPECT_EQ(ReadFile("data.dat-corrupt"), odd);
    EXPECT_EQ(DataStorage("data.dat").Get("coins", 0), 12);
}

TEST_F(HostileFile, FilesThatAreNoSaveAreRefusedWithoutBeingReadWhole) {
    // Opening a FIFO for reading normally blocks until a writer appears, so a reader that opened
    // it plainly would hang the test.
    ASSERT_EQ(mkfifo(PathOf("fifo.dat").c_str(), 0644), 0);
    {
        std::ofstream big(PathOf("big.dat"), std::ios::binary);
        // Seeking past the limit and writing one byte gives a file of kMaxFileBytes + 2 bytes,
        // without writing the content in between. The enclosing block closes the stream before the
        // file is read.
        big.seekp(static_cast<std::streamoff>(FileOps::kMaxFileBytes) + 1);
        big.put('\0');
    }
    // A zero first byte is a valid header record type, so the reader gets as far as the version
    // fields and reports 0.0.
    WriteFile("zeros.dat", std::vector<uint8_t>(1 << 20, 0));
    struct Case {
        const char* file;
        const char* says;
    };
    const Case cases[] = {
        {"fifo.dat", "not a regular file"},
        {"big.dat", "more than the"},
        {"zeros.dat", "unsupported format version 0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            DataStorage::Peek(PathOf(c.file));
            // ADD_FAILURE records the failure without leaving the loop, so the remaining files are
            // still tried.
            ADD_FAILURE() << "read";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    // A store over the FIFO does not block and does not replace it.
    auto s = DataStorage::AtPath(PathOf("fifo.dat"));
    EXPECT_THROW(s->Save(), FileError);
}

TEST_F(HostileFile, PeekReadsTheBackupOfAMissingMainWithoutWriting) {
    WriteFile("data.dat-bak", StoreWith("coins", 5));
    bool fromBackup = false;
    auto store = DataStorage::Peek(PathOf("data.dat"), FileOps::Real(), &fromBackup);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(fromBackup);
    EXPECT_EQ(store->Get("coins", 0), 5);
    // Unlike constructing a store, Peek leaves the backup under its own name.
    EXPECT_EQ(Files(), (Names{"data.dat-bak"}));
    // Null means that neither the main file nor a backup exists; an unreadable file throws
    // instead.
    EXPECT_EQ(DataStorage::Peek(PathOf("other.dat")), nullptr);
}

TEST_F(HostileFile, EnumerationsNamedLikeTheFilesOwnTypesAreRefusedBeforeAnyFileChanges) {
    const char* names[] = {"Kestrune.DataTypes.ShortDouble",
                           "Kestrune.DataStorage.PersistentData",
                           "Kestrune.DataStorage.SVector2",
                           "Kestrune.DataStorage.SVector3",
                           "System.Collections.Generic.Dictionary`2[[System.String, x],"
                           "[System.Object, y]]",
                           ""};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        WriteFile("data.dat", StoreWith("coins", 3));
        const auto before = ReadFile("data.dat");
        DataStorage s("data.dat");
        // A real ShortDouble and SVector2 put those type names in the same stream as the
        // enumeration that borrows them.
        s.Set("gold", ShortDouble(1));
        s.Set("pos", SVector2(1, 2));
        // EnumValue carries its name directly, so a name can be tried without registering an
        // enumeration type for it.
        s.Set("odd", EnumValue{name, 1});
        EXPECT_THROW(s.Save(), NrbfError);
        EXPECT_EQ(ReadFile("data.dat"), before);
    }
}

TEST_F(HostileFile, EnumerationsNamedLikeTheWritersOwnKeysStillReadBack) {
    // Names that once shared a table slot with the writer's internal layouts.
    const char* names[] = {
        "\x1d"
        "ictionary",
        "\x1d"
        "ictionary with pairs",
        "dictionary", "Kestrune.Testing.Fruit"};
    DataStorage s("data.dat");
    PersistentData child;
    child.Set("k", 1);
    // One child holds a pair and the next is empty, so dictionaries with and without pairs are
    // written beside the enumerations.
    s.Set("child", child);
    s.Set("empty", PersistentData{});
    // Each name gets its own number, 0 to 3, so values swapped between names would break the
    // comparison below.
    for (int i = 0; i < 4; ++i) s.Set("e" + std::to_string(i), EnumValue{names[i], i});
    s.Save();
    const auto again = DataStorage::Peek(PathOf("data.dat"));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(*again == s.Data());
}

}  // namespace
