/*
 * Runs the start of the first scene and of the home scene, along with the saves made at launch,
 * pause and quit. Launcher prepares the device and content, saves, then asks for the home scene;
 * HomeLauncher takes over there and raises the loading, music and ad events. Two static flags on
 * HomeLauncher outlive its instances: one marks the first arrival, the other an interstitial on
 * screen. Event references are optional and checked before use.
 */
#include "framework/sceneflow/Launcher.h"

#include <exception>

#include "engine/core/Application.h"
#include "engine/core/Fields.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/UISystem.h"
#include "framework/remoteconfig/NotificationManager.h"
#include "framework/sceneflow/DeviceSettings.h"
#include "framework/storage/GameData.h"
#include "framework/utils/Logwright.h"
#include "framework/utils/TimeUtils.h"

namespace Kestrune::Core {

bool SaveGameData(const char* moment) {
    try {
        DataStorage::GameData::Save();
        // Covers std::exception and types derived from it; anything else still reaches the caller.
        // `moment` only labels the log line.
        return true;
    } catch (const std::exception& e) {
        Utils::Logwright::LogError(std::string("the progress could not be saved (") + moment + ")",
                                   e.what());
        return false;
    }
}

void Launcher::Fields(Engine::FieldVisitor& f) {
    BaseLauncher::Fields(f);
    f("loadingScreenEvent", loadingScreenEvent);
    f("lastTimeLogin", lastTimeLogin);
    f("notification", notification);
    f("adsInitializedEvent", adsInitializedEvent);
    f("analyticsInitializedEvent", analyticsInitializedEvent);
    f("remoteConfigFetchedEvent", remoteConfigFetchedEvent);
    f("saveFailedEvent", saveFailedEvent);
}

void Launcher::ListenEvents() {
    BaseLauncher::ListenEvents();
    // Each event needs a hook of its own, because OnEventRaised carries no argument that tells
    // which event was raised.
    ads_.Listen(adsInitializedEvent, this, &Launcher::OnAdsInitialized);
    analytics_.Listen(analyticsInitializedEvent, this, &Launcher::OnAnalyticsInitialized);
    config_.Listen(remoteConfigFetchedEvent, this, &Launcher::RemoteConfigFetched);
}

void Launcher::StopListenEvents() {
    ads_.Stop(adsInitializedEvent);
    analytics_.Stop(analyticsInitializedEvent);
    config_.Stop(remoteConfigFetchedEvent);
    BaseLauncher::StopListenEvents();
}

void Launcher::OnAdsInitialized() {
    Utils::Logwright::Log("Ads initialized");
}
void Launcher::OnAnalyticsInitialized() {
    Utils::Logwright::Log("Analytics initialized");
}
void Launcher::RemoteConfigFetched() {
    Utils::Logwright::Log("Remote Config fetched");
}

// The order matters: device settings and reminders come before the base creates the scene's
// content, the login time is set before the save, and the request for the home scene comes last.
void Launcher::Initialize() {
    DeviceSettings::Instance().ApplyLaunchSettings();
    if (notification) notification->Schedule();
    BaseLauncher::Initialize();
    if (lastTimeLogin) lastTimeLogin->SetValue(Utils::TimeUtils::CurrentSeconds());
    // The failure event is raised after the base has initialised, so that content created there
    // can already be listening.
    if (!SaveGameData("launch") && saveFailedEvent) saveFailedEvent->Raise();
    if (loadingScreenEvent)
        loadingScreenEvent->Raise(
            Events::LoadingScreenData{true, HomeScene, LaunchMinLoadTime, [] { return true; }});
    else
        Engine::Log::Error("the launcher has no loadingScreenEvent: \"HomeScene\" never opens");
}

void HomeLauncher::Fields(Engine::FieldVisitor& f) {
    BaseLauncher::Fields(f);
    f("loadingScreenDoneEvent", loadingScreenDoneEvent);
    f("playAudioEvent", playAudioEvent);
    f("bgm", bgm);
    f("showAppOpenEvent", showAppOpenEvent);
    f("showInterstitialEvent", showInterstitialEvent);
    f("onLevelEndEvent", onLevelEndEvent);
    f("interstitialShowedEvent", interstitialShowedEvent);
    f("interstitialClosedEvent", interstitialClosedEvent);
}

void HomeLauncher::ListenEvents() {
    BaseLauncher::ListenEvents();
    shown_.Listen(interstitialShowedEvent, this, &HomeLauncher::OnShowAdsAction);
    closed_.Listen(interstitialClosedEvent, this, &HomeLauncher::OnCloseInterAdsAction);
}

void HomeLauncher::StopListenEvents() {
    shown_.Stop(interstitialShowedEvent);
    closed_.Stop(interstitialClosedEvent);
    BaseLauncher::StopListenEvents();
}

void HomeLauncher::Initialize() {
    // The time scale is global, so a value left by an earlier scene would otherwise carry over
    // into this one.
    Engine::Time::SetTimeScale(1.f);
    if (auto* app = Engine::Application::Current()) Engine::UI::UISystem::Install(*app);
    BaseLauncher::Initialize();
    // Raised once the base has initialised, so the loading screen is dismissed over a scene whose
    // content exists.
    if (loadingScreenDoneEvent) loadingScreenDoneEvent->Raise();
    if (playAudioEvent && bgm) playAudioEvent->Raise(bgm->Clip());
    // The flag starts true, so the first arrival only clears it. From the second arrival on it is
    // false, and the level end is raised before the interstitial request.
    if (!isFromLauncher) {
        Engine::Log::Info("here call initads");
        if (onLevelEndEvent) onLevelEndEvent->Raise();
        if (showInterstitialEvent) showInterstitialEvent->Raise();
    } else {
        isFromLauncher = false;
    }
}

void HomeLauncher::OnApplicationPause(bool paused) {
    // Going to the background only saves, and a failed save is logged without stopping anything.
    // The code below runs on the way back.
    if (paused) {
        SaveGameData("pause");
        return;
    }
    Engine::Log::Info(std::string("isShowInterAds: ") + (isShowInterAds ? "True" : "False"));
    // The player is returning from an interstitial, so no app-open ad is requested on top of it.
    if (isShowInterAds) return;
    if (showAppOpenEvent) showAppOpenEvent->Raise();
}

void HomeLauncher::OnApplicationQuit() {
    SaveGameData("quit");
}

// Sets the flag that OnApplicationPause reads on resume; OnCloseInterAdsAction clears it.
void HomeLauncher::OnShowAdsAction() {
    isShowInterAds = true;
}

void HomeLauncher::OnCloseInterAdsAction() {
    Engine::Log::Info("here call change bool when close ads");
    isShowInterAds = false;
}

}  // namespace Kestrune::Core
