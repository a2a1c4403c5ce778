// A fresh save folder per test, a replaceable local clock and assets made as loading makes
// them, for the progression services.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/log/Log.h"
#include "framework/storage/GameData.h"
#include "framework/utils/TimeUtils.h"

namespace Kestrune::Progression::Testing {

// Days since 1970-01-01 of a few local dates (1970-01-01 was a Thursday).
inline constexpr int64_t Thu = 20811;  // 2026-12-24
inline constexpr int64_t Sun = 20814;  // 2026-12-27
inline constexpr int64_t Mon = 20815;  // 2026-12-28

struct ProgressionTest : ::testing::Test {
    std::filesystem::path dir;
    std::vector<std::unique_ptr<Engine::DataAsset>> assets;
    std::vector<Engine::LogEntry> log;
    int sink = 0;
    Engine::Application app;
    // Local time is UTC + 8 h, so a local midnight is not a UTC one.
    int64_t offsetHours = 8;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("cw-progression-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        setenv("CRAGWATCH_DATA_DIR", dir.c_str(), 1);
        DataStorage::GameData::Clear();
        sink = Engine::Log::AddSink([this](const Engine::LogEntry& e) { log.push_back(e); });
        At(Thu, 12);
    }
    void TearDown() override {
        Engine::Log::RemoveSink(sink);
        Utils::TimeUtils::SetClock({});
        DataStorage::GameData::Clear();
        unsetenv("CRAGWATCH_DATA_DIR");
        std::filesystem::remove_all(dir);
    }

    // The clock reads local day `day` at the given local time.
    void At(int64_t day, int hour, int minute = 0, double second = 0.0) {
        double local = static_cast<double>(day) * 86400.0 + hour * 3600.0 + minute * 60.0 + second;
        int64_t offset = offsetHours * 3600 * Utils::TimeUtils::TicksPerSecond;
        int64_t utc = Utils::TimeUtils::Epoch.Ticks() +
                      static_cast<int64_t>(local * Utils::TimeUtils::TicksPerSecond) - offset;
        Utils::TimeUtils::SetClock([utc, offset] {
            return Utils::TimeUtils::ClockReading{utc, offset};
        });
    }
    // What a restart does: the unsaved writes are gone, the file is read again.
    void Reload() { DataStorage::GameData::Clear(); }

    template <class A>
    A& New(std::function<void(A&)> author = {}) {
        auto a = std::make_unique<A>();
        if (author) author(*a);
        a->OnAfterDeserialize();
        assets.push_back(std::move(a));
        return static_cast<A&>(*assets.back());
    }
    bool Logged(const std::string& text) const {
        for (auto& e : log)
            if (e.message.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace Kestrune::Progression::Testing
