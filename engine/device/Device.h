// Device: what the platform says about the device the game runs on and the few settings a
// game asks of it: the application's identity (which names its data folder), the data
// folder, a per-install identifier, the target frame rate, multi-touch and screen sleep.
//
// The identity comes from the application at start-up; nothing below it names the game.
// Without one the data folder is "./data" (logged once), so a forgotten call is visible.
#pragma once

#include <string>

namespace Engine::Device {

struct AppIdentity {
    std::string name;             // shown to the player: window title, notifications
    std::string folder;           // the data folder's name under $XDG_DATA_HOME
    std::string dataDirVariable;  // an environment variable that overrides the data folder
};

void SetIdentity(const AppIdentity& identity);
const AppIdentity& Identity();

// $<dataDirVariable> when set and not empty, else $XDG_DATA_HOME/<folder> (absolute paths
// only), else $HOME/.local/share/<folder>, else ./<folder>-data. Not created here.
std::string DataFolder();
// The folder, created when missing (a failure is logged), joined with name.
std::string DataPath(const std::string& name);

// 32 lower-case hex digits, made once per install and kept in DataFolder()/"device-id".
// A missing or malformed file gets a fresh identifier (written back); when the file cannot be
// written the identifier still holds for this run.
std::string DeviceIdentifier();

// The current display mode's refresh rate in Hz; 60 when there is no display or it is unknown.
int DisplayRefreshRate();
// Frames per second the main loop aims for; 0 leaves pacing to vsync (the default).
void SetTargetFrameRate(int framesPerSecond);
int TargetFrameRate();
// Seconds between frames at the target rate; 0 when no target is set.
double TargetFrameInterval();

// Off: only the first finger down is tracked until it lifts (Engine::Input).
void SetMultiTouchEnabled(bool on);
bool MultiTouchEnabled();

// False keeps the screen awake for as long as the game runs.
void SetScreenSleep(bool allowed);
bool ScreenSleepAllowed();

// Back to the defaults (tests): no target frame rate, multi-touch on, sleep allowed.
void ResetSettings();

}  // namespace Engine::Device
