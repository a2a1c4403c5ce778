/*
 * Captures log output and checks its text, level and context. The table holds one call per row
 * with the line it must produce, and a single loop runs them all. Separate tests cover lines tied
 * to a scene object and a format string that can't be parsed.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Application.h"
#include "engine/log/Log.h"
#include "framework/utils/Logwright.h"

using Engine::LogLevel;
using Kestrune::Utils::Logwright;

namespace {

struct Case {
    const char* name;
    std::function<void()> call;
    LogLevel level;
    const char* line;
};

// A null that keeps the type const char*, unlike the bare nullptr in the missing middle row. Both
// must count as absent text.
const char* const missing = nullptr;

// An empty or null first value vanishes together with its separator, while one in the middle
// leaves a gap, as in "a, , b". Braces in plain Log calls are ordinary text. An empty or null
// format falls back to the first argument alone, so 5 and 6 print as "5".
const Case cases[] = {
    {"single text", [] { Logwright::Log("Ads initialized"); }, LogLevel::Info, "Ads initialized"},
    {"several values", [] { Logwright::Log("a", 1, "b"); }, LogLevel::Info, "a, 1, b"},
    {"missing first", [] { Logwright::Log(missing, "x"); }, LogLevel::Info, "x"},
    {"empty first", [] { Logwright::Log("", "x"); }, LogLevel::Info, "x"},
    {"missing middle", [] { Logwright::Log("a", nullptr, "b"); }, LogLevel::Info, "a, , b"},
    {"braces kept", [] { Logwright::Log("{0}", "{1:0.#}"); }, LogLevel::Info, "{0}, {1:0.#}"},
    {"standard texts", [] { Logwright::Log(2.5, true, 3.0f); }, LogLevel::Info, "2.5, True, 3"},
    {"owned text",
     [] {
         std::string owned = "owned";
         Logwright::Log(owned, 'c', std::string_view("view"));
     },
     LogLevel::Info, "owned, c, view"},
    {"error line", [] { Logwright::LogError("LoadRewarded", "failed"); }, LogLevel::Error,
     "LoadRewarded, failed"},
    {"format empty", [] { Logwright::LogFormat("", 5, 6); }, LogLevel::Info, "5"},
    {"format null", [] { Logwright::LogFormat(missing, 5, 6); }, LogLevel::Info, "5"},
    {"format items", [] { Logwright::LogFormat("{0} is {1:0.#}", "speed", 2.25); }, LogLevel::Info,
     "speed is 2.3"},
    {"error format", [] { Logwright::LogErrorFormat("code {0:D3}", 7); }, LogLevel::Error,
     "code 007"},
};

TEST(Logwright, JoinsAndFormatsLines) {
    for (const Case& c : cases) {
        // A new capture for each row keeps earlier lines out, so the size check also proves that
        // one call writes exactly one line.
        Engine::LogCapture capture;
        c.call();
        ASSERT_EQ(capture.Entries().size(), 1u) << c.name;
        EXPECT_EQ(capture.Entries()[0].message, c.line) << c.name;
        EXPECT_EQ(capture.Entries()[0].level, c.level) << c.name;
        EXPECT_EQ(capture.Entries()[0].context, "") << c.name;
    }
}

struct Marker : Engine::Component {};

TEST(Logwright, AttachesLinesToTheirContext) {
    Engine::Application app;
    Engine::SceneObject& obj = app.Scenes().ActiveScene().CreateObject("Door");
    Marker& marker = obj.AddComponent<Marker>();
    Engine::LogCapture capture;
    // A leading object or component pointer becomes the context and is left out of the message.
    Logwright::Log(obj, "opened", 2);
    Logwright::LogError(&marker, "stuck");
    ASSERT_EQ(capture.Entries().size(), 2u);
    EXPECT_EQ(capture.Entries()[0].message, "opened, 2");
    EXPECT_EQ(capture.Entries()[0].context, "Door");
    EXPECT_EQ(capture.Entries()[1].message, "stuck");
    EXPECT_EQ(capture.Entries()[1].level, LogLevel::Error);
    EXPECT_NE(capture.Entries()[1].context.find("Door"), std::string::npos);
}

TEST(Logwright, AMalformedFormatIsReportedNotThrown) {
    Engine::LogCapture capture;
    // The unclosed brace is at index 6 of the text, counted from zero, and the error line has to
    // name that position.
    EXPECT_NO_THROW(Logwright::LogFormat("value {0", 1));
    ASSERT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(capture.Contains("position 6"));
}

}  // namespace
