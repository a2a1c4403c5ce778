#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {
struct Outcome {
    int exitCode;
    std::string errors;
};

Outcome Cragwatch(const std::string& args) {
    fs::path err = fs::temp_directory_path() / ("cw_content_run_" + std::to_string(::getpid()));
    std::string cmd = std::string(CW_BINARY_DIR) + "/app/cragwatch/cragwatch --headless " + args +
                      " >/dev/null 2>" + err.string();
    int status = std::system(cmd.c_str());
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    fs::remove(err);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}
}  // namespace

TEST(ContentRun, SampleContentRunsItsScene) {
    Outcome r =
        Cragwatch("--frames 5 --scene sample --content " + std::string(CW_SOURCE_DIR) + "/content");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
}

TEST(ContentRun, BrokenContentStopsWithEveryProblemListed) {
    fs::path dir = fs::temp_directory_path() / ("cw_broken_" + std::to_string(::getpid()));
    fs::create_directories(dir / "assets");
    std::ofstream(dir / "assets/a.json") << R"({"type": "Event", "id": "a", "ticker": "clock"})";
    std::ofstream(dir / "b.json") << R"({"type": "Evnt", "id": "b"})";
    Outcome r = Cragwatch("--frames 1 --content " + dir.string());
    fs::remove_all(dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.errors.find("2 problems in content"), std::string::npos) << r.errors;
    EXPECT_NE(
        r.errors.find("assets/a.json /ticker: no asset with id \"clock\" (expected a Ticker)"),
        std::string::npos)
        << r.errors;
    EXPECT_NE(r.errors.find("b.json /type: unknown type \"Evnt\""), std::string::npos) << r.errors;
}

TEST(ContentRun, ContentWithoutTheTickerAssetIsRefused) {
    fs::path dir = fs::temp_directory_path() / ("cw_no_ticker_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "e.json") << R"({"type": "Event", "id": "e"})";
    Outcome r = Cragwatch("--frames 1 --content " + dir.string());
    fs::remove_all(dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.errors.find("the content has no \"ticker\" asset"), std::string::npos) << r.errors;
}
