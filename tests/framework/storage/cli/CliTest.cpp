// cragwatch-save, driven as a tester would: each step runs the tool on one folder's files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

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
    {"dump $F-missing", 1, "no such file"},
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

// Files the tool cannot read, and values it cannot write: exit 1 with the reason, and the
// file on disk exactly as it was. Every edit that succeeds leaves a file that reads back.
TEST(SaveTool, RefusesWhatItCannotReadOrWriteAndLeavesTheFileAlone) {
    char pattern[] = "/tmp/cragwatch-tool-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern, file = dir + "/data.dat";
    ASSERT_EQ(Tool("set " + file + " coins int32 7").code, 0);
    std::ifstream in(file, std::ios::binary);
    const std::string before{std::istreambuf_iterator<char>(in), {}};
    fs::create_symlink(dir + "/loop", dir + "/loop");
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0);
    fs::create_directory(dir + "/folder");
    struct Case {
        std::string args;
        std::string says;
    };
    const Case cases[] = {
        {"set " + dir + "/loop coins int32 1", "Too many levels of symbolic links"},
        {"dump " + dir + "/loop", "Too many levels of symbolic links"},
        {"dump " + dir + "/fifo", "not a regular file"},
        {"set " + dir + "/fifo coins int32 1", "not a regular file"},
        {"get " + dir + "/folder coins", "not a regular file"},
        {"set " + file + " k enum:Kestrune.DataTypes.ShortDouble 1", "cannot be named"},
        {"set " + file + " k enum:Kestrune.DataStorage.PersistentData 1", "cannot be named"},
        {"set " + file + " k enum:Kestrune.DataStorage.SVector2 1", "cannot be named"},
        {"set " + file + " k enum:Kestrune.DataStorage.SVector3 1", "cannot be named"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun r = Tool(c.args);
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
    std::ifstream again(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), before);
    EXPECT_TRUE(fs::is_symlink(dir + "/loop"));
    EXPECT_TRUE(fs::is_fifo(dir + "/fifo"));

    // Enumerations named like the writer's own table entries still make a readable file.
    for (const char* name : {"dictionary", "Kestrune.Other", "x\x1dictionary"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Tool("set " + file + " e enum:" + name + " 1").code, 0);
        EXPECT_EQ(Tool("dump " + file).code, 0);
    }

    // A missing main file with a complete backup: a look reads the backup and writes nothing.
    fs::rename(file, file + "-bak");
    const ToolRun r = Tool("get " + file + " coins");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find(R"({"kind":"int32","value":7})"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::exists(file + "-bak"));
    fs::remove_all(dir);
}

}  // namespace
