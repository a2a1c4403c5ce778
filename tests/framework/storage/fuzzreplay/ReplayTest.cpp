// Replays the save-file fuzz corpus (real files) and every crash input the fuzzer found,
// through the same entry the fuzzer runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/storage/Nrbf.h"
#include "framework/storage/PersistentData.h"
#include "fuzz/storage/SaveFileTarget.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives an empty list when the folder does not exist, and skips subfolders and names starting with
// a dot. The order is whatever the file system returns.
std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    if (fs::exists(dir))
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file() && e.path().filename().string()[0] != '.')
                files.push_back(e.path());
    return files;
}

const fs::path kFuzzDir = fs::path(CW_SOURCE_DIR) / "fuzz" / "storage";

TEST(SaveFileFuzzReplay, EverySeedIsARealStoreAndSurvivesTheTarget) {
    const auto seeds = FilesIn(kFuzzDir / "corpus");
    // Without this check a missing or emptied corpus would let the loop below pass having tested
    // nothing.
    ASSERT_FALSE(seeds.empty());
    for (const auto& seed : seeds) {
        SCOPED_TRACE(seed.string());
        const auto bytes = ReadBytes(seed);
        // A seed has to parse into a store, which is a stricter demand than the target's return
        // value alone.
        EXPECT_NE(Kestrune::DataStorage::Nrbf::Deserialize(bytes), nullptr);
        EXPECT_EQ(FuzzSaveFile(bytes.data(), bytes.size()), 0);
    }
}

// Only the target's normal return is required here, since a crash input need not be a readable
// store. A missing or empty folder passes, as there is then nothing to replay.
TEST(SaveFileFuzzReplay, EveryCrashInputNowEndsInAReaderErrorOrAStore) {
    for (const auto& input : FilesIn(kFuzzDir / "crashes")) {
        SCOPED_TRACE(input.string());
        const auto bytes = ReadBytes(input);
        EXPECT_EQ(FuzzSaveFile(bytes.data(), bytes.size()), 0);
    }
}

}  // namespace
