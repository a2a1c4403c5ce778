/*
 * Replays each entry of the services fuzz corpus through LoadServicesInput. Nothing is checked per
 * input, so a bad one shows up as a crash or an exception, and the final count catches an empty
 * folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "ServicesInput.h"

TEST(ServicesFuzzCorpus, EveryInputParsesOrFailsCleanly) {
    std::filesystem::path dir = std::filesystem::path(CW_SOURCE_DIR) / "fuzz/services/corpus";
    size_t replayed = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        SCOPED_TRACE(entry.path().filename().string());
        Cragwatch::Fuzz::LoadServicesInput(bytes.data(), bytes.size());
        ++replayed;
    }
    EXPECT_GT(replayed, 0u) << "the corpus folder is empty";
}
