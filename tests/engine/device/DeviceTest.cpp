// The device facade: where the data folder is, the per-install identifier, haptics without a
// device, and launch settings authored as content reaching input and the frame pacing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/authoring/EngineTypes.h"
#include "engine/content/ContentDatabase.h"
#include "engine/device/Device.h"
#include "engine/device/DeviceSettings.h"
#include "engine/device/Haptics.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one scope and puts the old value back.
class EnvVar {
public:
    // A null value unsets the variable while an empty string sets it to nothing, and the data
    // folder cases below need both.
    EnvVar(const char* name, const char* value) : name_(name) {
        // The old text is copied before the change, because a pointer from getenv may stop being
        // valid once setenv or unsetenv runs.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Several of these in one scope are destroyed in reverse order, so two on the same variable
    // would unwind to the value before the first.
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* name_;
    // Stays empty when the variable did not exist, which the destructor takes as a request to
    // unset it.
    std::optional<std::string> old_;
};

// Gives each test an empty folder and a known identity, and puts the process-wide identity back
// afterwards so that later tests are not affected.
struct DeviceTest : ::testing::Test {
    // Initialised when the fixture is constructed, which comes before SetUp replaces the identity.
    Device::AppIdentity saved = Device::Identity();
    fs::path root =
        fs::temp_directory_path() /
        ("device-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        // A run that stopped early may have left files under this name, and a leftover identifier
        // file would change the results.
        fs::remove_all(root);
        fs::create_directories(root);
        Device::SetIdentity({"Test Game", "testgame", "TESTGAME_DATA_DIR"});
        Device::ResetSettings();
    }
    void TearDown() override {
        Device::SetIdentity(saved);
        Device::ResetSettings();
        fs::remove_all(root);
    }
};

}  // namespace

// The application's own variable wins and is used as it is. Next comes XDG_DATA_HOME with the
// identity's folder name appended, then .local/share under HOME. An empty variable counts as
// unset, and a relative XDG path is passed over, as the third case shows.
TEST_F(DeviceTest, DataFolderFollowsTheIdentityAndTheEnvironment) {
    const std::string r = root.string(), own = r + "/own", xdgDir = r + "/xdg";
    struct Case {
        const char* dataDir;
        const char* xdg;
        std::string expected;
    } cases[] = {
        {own.c_str(), xdgDir.c_str(), own},
        {"", xdgDir.c_str(), xdgDir + "/testgame"},
        {nullptr, "relative/xdg", r + "/.local/share/testgame"},
        {nullptr, nullptr, r + "/.local/share/testgame"},
    };
    for (const Case& c : cases) {
        // All three variables are set for one case and restored before the next begins.
        EnvVar dir("TESTGAME_DATA_DIR", c.dataDir), xdg("XDG_DATA_HOME", c.xdg),
            home("HOME", r.c_str());
        EXPECT_EQ(Device::DataFolder(), c.expected);
    }
    // Neither "made" nor "here" exists yet, so the directory check below proves that asking for a
    // path creates the whole chain.
    EnvVar dir("TESTGAME_DATA_DIR", (r + "/made/here").c_str());
    EXPECT_EQ(Device::DataPath("data.dat"), r + "/made/here/data.dat");
    EXPECT_TRUE(fs::is_directory(r + "/made/here"));
}

// The identifier lives in a "device-id" file in the data folder. Switching the folder between a
// and b therefore plays two installs within one process.
TEST_F(DeviceTest, DeviceIdentifierIsKeptPerInstallAndRepairedWhenMalformed) {
    const std::string a = (root / "a").string(), b = (root / "b").string();
    std::string first;
    {
        EnvVar dir("TESTGAME_DATA_DIR", a.c_str());
        first = Device::DeviceIdentifier();
        EXPECT_EQ(first.size(), 32u);
        EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
    }
    std::string other;
    {
        EnvVar dir("TESTGAME_DATA_DIR", b.c_str());
        other = Device::DeviceIdentifier();
    }
    EXPECT_NE(other, first);
    {
        EnvVar dir("TESTGAME_DATA_DIR", a.c_str());
        EXPECT_EQ(Device::DeviceIdentifier(), first) << "read back from the install's file";
    }
    // The temporary stream is closed at the end of this statement, so the bad text is on disk
    // before anything reads it.
    std::ofstream(root / "b" / "device-id") << "not an identifier\n";
    {
        // The temporary path lives until the end of this declaration, which is enough because
        // setenv copies the value.
        EnvVar dir("TESTGAME_DATA_DIR", (root / "a").c_str());
        Device::DeviceIdentifier();  // moves the cache away from b
    }
    EnvVar dir("TESTGAME_DATA_DIR", b.c_str());
    // Capturing starts after the detour through a, so the message found below comes from the
    // repair.
    LogCapture log;
    const std::string repaired = Device::DeviceIdentifier();
    EXPECT_EQ(repaired.size(), 32u);
    EXPECT_TRUE(log.Contains("malformed"));
    std::string stored;
    // getline drops the line ending, so the comparison holds whether or not the file ends with
    // one.
    std::getline(std::ifstream(root / "b" / "device-id"), stored);
    EXPECT_EQ(stored, repaired);
}

TEST_F(DeviceTest, HapticsWithoutADeviceWriteTheirPatternToTheLog) {
    if (Device::Haptics::HasDevice()) GTEST_SKIP() << "this machine has a haptic device";
    LogCapture log;
    Device::Haptics::Play(Device::HapticPreset::Failure);
    Device::Haptics::Play("no such preset");
    EXPECT_TRUE(log.Contains("haptics: failure (no haptic device)"));
    // Two calls but one error: playing without a device is logged at a lower level than asking for
    // an unknown preset.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("no preset named 'no such preset'"));
    // The failure preset is a pattern, not a single tap.
    const auto& failure = Device::Preset(Device::HapticPreset::Failure);
    EXPECT_EQ(failure.name, "failure");
    EXPECT_GT(failure.pulses.size(), 1u);
    // The length spans the whole pattern, so it must exceed the first pulse alone.
    EXPECT_GT(failure.Length(), failure.pulses[0].duration);
}

TEST_F(DeviceTest, AuthoredLaunchSettingsTrackOneFingerAndPaceToTheDisplay) {
    Content::TypeRegistry types;
    Authoring::RegisterEngineTypes(types);
    Content::ContentDatabase db{types};
    auto errors = db.LoadFiles({
        {"device.json", R"({"type": "DeviceSettings", "id": "launch",
                            "frameRate": 0, "multiTouch": false, "screenSleep": false})"},
        {"fixed.json", R"({"type": "DeviceSettings", "id": "fixed", "frameRate": 30})"},
        {"caught.json", R"({"type": "HapticPattern", "id": "caught",
                            "pulses": [{"strength": 1, "duration": 0.1, "pause": 0.05},
                                       {"strength": 0.5, "duration": 0.2}]})"},
    });
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();

    // A frame rate of 0 stands for the display's own refresh rate, as the next check shows.
    db.Get<Device::DeviceSettings>("launch")->Apply();
    EXPECT_EQ(Device::TargetFrameRate(), Device::DisplayRefreshRate());
    EXPECT_FALSE(Device::ScreenSleepAllowed());
    Input& in = Input::Instance();
    // Input is a singleton, so fingers left by an earlier test are cleared first.
    in.Reset();
    in.SetScreenSize(800, 600);
    ScriptedInput script;
    script.TouchDown(0, 1, {100, 100}).TouchDown(0, 2, {300, 300});
    Time::BeginFrame(1.f / 60.f);
    // The frame has to begin before the events are fed, so that the presses belong to it.
    in.BeginFrame();
    script.Feed(in, 0);
    EXPECT_EQ(in.Fingers().size(), 1u) << "multi-touch off keeps the first finger only";

    // This object leaves multiTouch out, yet applying it turns multi-touch back on: an omitted
    // field takes its default instead of keeping what "launch" set.
    db.Get<Device::DeviceSettings>("fixed")->Apply();
    EXPECT_EQ(Device::TargetFrameRate(), 30);
    EXPECT_DOUBLE_EQ(Device::TargetFrameInterval(), 1.0 / 30);
    EXPECT_TRUE(Device::MultiTouchEnabled());
    // Drops the finger that the script pressed and did not release.
    in.Reset();

    auto* caught = db.Get<Device::HapticPattern>("caught");
    ASSERT_NE(caught, nullptr);
    EXPECT_EQ(caught->pulses.size(), 2u);
    // With a real device the pattern would be played and not logged, so the text is checked only
    // without one.
    if (!Device::Haptics::HasDevice()) {
        LogCapture log;
        caught->Play();
        EXPECT_TRUE(log.Contains("haptics: caught (no haptic device)"));
    }
}
