// cragwatch-save, driven as a tester would: each step runs the tool on one folder's files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "framework/storage/DataStorage.h"

#ifndef CW_SAVE_TOOL
#error "CW_SAVE_TOOL names the cragwatch-save executable"
#endif

namespace fs = std::filesystem;

namespace {

struct ToolRun {
    int code = -1;
    std::string out;
};

ToolRun Tool(const std::string& args) {
    ToolRun r;
    FILE* p = popen((std::string(CW_SAVE_TOOL) + " " + args + " 2>&1").c_str(), "r");
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

struct Step {
    std::string args;  // "$F" is the save file, "$G" a file of garbage
    int code;
    std::string output;  // a fragment of what the tool prints
};

const Step kSession[] = {
    {"set $F gold ShortDouble 12.5", 0, ""},
    {"get $F gold", 0, R"({"kind":"ShortDouble","value":12.5})"},
    {"set $F name string 加入!", 0, ""},
    {"get $F name", 0, R"({"kind":"string","value":"加入!"})"},
    {"set $F day int64 20442", 0, ""},
    {"set $F pos SVector3 1,-2,3.5", 0, ""},
    {"get $F pos", 0, R"({"kind":"SVector3","value":{"x":1.0,"y":-2.0,"z":3.5}})"},
    {"set $F mode enum:Cragwatch.PlayState 2", 0, ""},
    {"get $F mode", 0, R"({"kind":"Cragwatch.PlayState","value":2})"},
    {"set $F odd double NaN", 0, ""},
    {"get $F odd", 0, R"({"kind":"double","value":"NaN"})"},
    {"remove $F gold", 0, ""},
    {"get $F gold", 1, "has no key \"gold\""},
    {"dump $F", 0, "\"day\": {\n    \"kind\": \"int64\",\n    \"value\": 20442\n  }"},
    {"", 2, "A subcommand is required"},
    {"explode $F", 2, "Usage"},
    {"set $F key", 2, "required"},
    {"set $F key colour 1", 2, "unknown kind \"colour\""},
    {"set $F key int32 many", 2, "not in a correct format"},
    {"dump $G", 1, "not a serialization stream"},
    {"set $G key int32 1", 1, "not a serialization stream"},
    {"dump $F-missing", 1, "cannot open"},
};

TEST(SaveTool, ATesterSession) {
    char pattern[] = "/tmp/cragwatch-tool-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern, file = dir + "/data.dat", garbage = dir + "/junk.dat";
    std::ofstream(garbage) << "this is not a save";
    for (const Step& step : kSession) {
        std::string args = step.args;
        for (auto [from, to] : {std::pair{"$F", file}, std::pair{"$G", garbage}})
            for (size_t at; (at = args.find(from)) != std::string::npos;) args.replace(at, 2, to);
        SCOPED_TRACE(step.args);
        const ToolRun r = Tool(args);
        EXPECT_EQ(r.code, step.code) << r.out;
        EXPECT_NE(r.out.find(step.output), std::string::npos) << r.out;
    }
    // Edits saved as the game saves (no leftovers), and the refused edit left the junk alone.
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"data.dat", "junk.dat"}));
    auto store = Kestrune::DataStorage::DataStorage::AtPath(file);
    EXPECT_EQ(store->Get("day", 0), 20442);
    EXPECT_EQ(store->Get("name", ""), "加入!");
    fs::remove_all(dir);
}

}  // namespace
