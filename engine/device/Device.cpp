/*
 * Holds the application's identity and the device settings in one static, and works out the data
 * folder and the install identifier from that identity. Paths are computed afresh on each call, so
 * the identity has to be set before the first path is asked for, or files land in the fallback
 * folder. Display and screen saver calls go to SDL and are skipped while its video subsystem is
 * down; multi-touch is passed on to the input module.
 */
#include "engine/device/Device.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/input/Input.h"
#include "engine/log/Log.h"

namespace fs = std::filesystem;

namespace Engine::Device {

namespace {

struct State {
    AppIdentity identity;
    bool warnedNoIdentity = false;
    int targetFrameRate = 0;
    bool screenSleep = true;
    std::string identifier;  // cached for the run, per data folder
    std::string identifierFolder;
};

// Built on first use, so it also works when called during static initialisation elsewhere.
State& S() {
    static State s;
    return s;
}

bool IsIdentifier(const std::string& s) {
    if (s.size() != 32) return false;
    // The cast matters: isxdigit and isupper are undefined for negative char values, which a
    // damaged file could contain.
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c)) ||
            std::isupper(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::string NewIdentifier() {
    std::random_device rd;
    static const char* digits = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i) id += digits[rd() % 16];
    return id;
}

}  // namespace

void SetIdentity(const AppIdentity& identity) {
    S().identity = identity;
    // Arms the error again, so a later identity with an empty folder is reported once more.
    S().warnedNoIdentity = false;
}

const AppIdentity& Identity() {
    return S().identity;
}

std::string DataFolder() {
    const AppIdentity& id = S().identity;
    if (id.folder.empty()) {
        if (!S().warnedNoIdentity) {
            S().warnedNoIdentity = true;
            Log::Error("No application identity was set: the data folder is ./data");
        }
        return (fs::current_path() / "data").string();
    }
    if (!id.dataDirVariable.empty())
        if (const char* dir = std::getenv(id.dataDirVariable.c_str()); dir && *dir) return dir;
    // A relative XDG_DATA_HOME is skipped as if unset. With the value /x and the folder "game" the
    // result is /x/game.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return (fs::path(xdg) / id.folder).string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / id.folder).string();
    return (fs::current_path() / (id.folder + "-data")).string();
}

std::string DataPath(const std::string& name) {
    const fs::path dir = DataFolder();
    std::error_code ec;
    fs::create_directories(dir, ec);
    // A failure is only logged and the path is still returned, so callers must handle a file that
    // does not open.
    if (ec) Log::Error("Cannot create the data folder " + dir.string() + ": " + ec.message());
    return (dir / name).string();
}

std::string DeviceIdentifier() {
    State& s = S();
    const std::string folder = DataFolder();
    // The cache is tied to the folder, so a changed identity or environment reads or creates the
    // identifier of the new folder.
    if (!s.identifier.empty() && s.identifierFolder == folder) return s.identifier;
    const std::string path = DataPath("device-id");
    std::string stored;
    // A missing file leaves the string empty, which gets a new identifier without the
    // malformed-file warning.
    if (std::ifstream in(path); in) std::getline(in, stored);
    if (!IsIdentifier(stored)) {
        if (!stored.empty())
            Log::Warning("The device identifier file " + path + " is malformed; replacing it");
        stored = NewIdentifier();
        std::ofstream out(path, std::ios::trunc);
        out << stored << '\n';
        // Flushing first brings a buffered write error into the stream state before it is tested.
        out.flush();
        if (!out) Log::Error("Cannot write the device identifier to " + path);
    }
    s.identifier = stored;
    s.identifierFolder = folder;
    return stored;
}

int DisplayRefreshRate() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return 60;
    SDL_DisplayMode mode;
    // Asks about display 0 only. SDL reports 0 when the rate is unknown, hence the second test.
    if (SDL_GetCurrentDisplayMode(0, &mode) != 0 || mode.refresh_rate <= 0) return 60;
    return mode.refresh_rate;
}

void SetTargetFrameRate(int framesPerSecond) {
    // Negative rates become 0, which means no target and keeps the interval from turning negative.
    S().targetFrameRate = std::max(0, framesPerSecond);
}
int TargetFrameRate() {
    return S().targetFrameRate;
}
double TargetFrameInterval() {
    return S().targetFrameRate > 0 ? 1.0 / S().targetFrameRate : 0.0;
}

void SetMultiTouchEnabled(bool on) {
    Input::Instance().SetMultiTouch(on);
}
bool MultiTouchEnabled() {
    return Input::Instance().MultiTouch();
}

void SetScreenSleep(bool allowed) {
    // Stored before the video check, so the wish is remembered even when SDL cannot act on it yet.
    S().screenSleep = allowed;
    // The screen saver belongs to the video subsystem; a later window applies the setting.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (allowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}
bool ScreenSleepAllowed() {
    return S().screenSleep;
}

// The identity and the cached identifier are left alone.
void ResetSettings() {
    S().targetFrameRate = 0;
    Input::Instance().SetMultiTouch(true);
    SetScreenSleep(true);
}

}  // namespace Engine::Device
