// A temporary persistent data folder for one test: CRAGWATCH_DATA_DIR points at it while the
// fixture lives, so stores never touch the real home.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/log/Log.h"

struct TempStore : ::testing::Test {
    std::string dir;
    Engine::LogCapture log;

    void SetUp() override {
        char pattern[] = "/tmp/cragwatch-store-XXXXXX";
        // mkdtemp replaces the X's in place, which is why the pattern is a writable array and is
        // copied to dir only after the call succeeds.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // The variable has to be set before a test opens a store, because that is how the store is
        // led to this folder.
        setenv("CRAGWATCH_DATA_DIR", dir.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("CRAGWATCH_DATA_DIR");
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, so clean-up cannot
        // fail the test.
        std::filesystem::remove_all(dir, ec);
    }

    std::string PathOf(const std::string& name) const { return dir + "/" + name; }
    bool Exists(const std::string& name) const { return std::filesystem::exists(PathOf(name)); }
    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the caller opens a store on them.
        std::ofstream(PathOf(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<uint8_t> ReadFile(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        // A missing file gives an empty vector, just like an empty file; use Exists to tell them
        // apart.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The files the folder holds, sorted.
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};
