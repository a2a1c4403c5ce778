// Launcher: the first scene's root. Before its first frame it applies the device settings
// (frame rate of the display, one finger, no screen sleep), rebuilds the reminders, creates
// the scene's content (the services among it), records the login time, saves and asks the
// loading screen for "HomeScene" with a 4-second minimum.
// A save that fails here (full disk, read-only folder) is logged and told to the player
// through saveFailedEvent; the launch goes on, so the game never stays on a blank screen.
//
// HomeLauncher: the home scene's root. Dismisses the loading screen, plays the home music
// and, on every arrival after the first, ends the level and asks for an interstitial.
// Going to the background or quitting saves; coming back asks for an app-open ad unless an
// interstitial is what the player is coming back from.
#pragma once

#include "engine/audio/AudioClipAsset.h"
#include "framework/core/BaseLauncher.h"
#include "framework/events/Events.h"
#include "framework/events/PlayAudioEvent.h"
#include "framework/variables/Variables.h"

namespace Kestrune::RemoteConfig {
class NotificationManager;
}

namespace Kestrune::Core {

// Hears one event for its owner and answers with one of the owner's methods.
template <class T>
struct MethodHook : Events::IEventListener<> {
    T* self = nullptr;
    void (T::*method)() = nullptr;
    void Listen(Events::Event* event, T* owner, void (T::*answer)()) {
        self = owner;
        method = answer;
        if (event) event->AddListener(this);
    }
    void Stop(Events::Event* event) {
        if (event) event->RemoveListener(this);
    }
    void OnEventRaised() override { (self->*method)(); }
};

class Launcher : public BaseLauncher {
public:
    static constexpr const char* HomeScene = "HomeScene";
    static constexpr float LaunchMinLoadTime = 4.f;

    Events::LoadingScreenEvent* loadingScreenEvent = nullptr;
    Variables::DoubleVariable* lastTimeLogin = nullptr;
    RemoteConfig::NotificationManager* notification = nullptr;
    // The services' initialised events, each answered with one log line.
    Events::Event* adsInitializedEvent = nullptr;
    Events::Event* analyticsInitializedEvent = nullptr;
    Events::Event* remoteConfigFetchedEvent = nullptr;
    // Raised when the launch could not save (the player is told; the launch goes on).
    Events::Event* saveFailedEvent = nullptr;

    void Initialize() override;
    void ListenEvents() override;
    void StopListenEvents() override;

    void OnAdsInitialized();
    void OnAnalyticsInitialized();
    void RemoteConfigFetched();

    void Fields(Engine::FieldVisitor& f) override;

private:
    using Hook = MethodHook<Launcher>;
    Hook ads_, analytics_, config_;
};

class HomeLauncher : public BaseLauncher {
public:
    Events::Event* loadingScreenDoneEvent = nullptr;
    Events::PlayAudioEvent* playAudioEvent = nullptr;
    Engine::AudioClipAsset* bgm = nullptr;
    Events::Event* showAppOpenEvent = nullptr;
    Events::Event* showInterstitialEvent = nullptr;
    Events::Event* onLevelEndEvent = nullptr;
    // The ads service's interstitial shown and closed events.
    Events::Event* interstitialShowedEvent = nullptr;
    Events::Event* interstitialClosedEvent = nullptr;

    static inline bool isShowInterAds = false;
    static inline bool isFromLauncher = true;

    void Initialize() override;
    void ListenEvents() override;
    void StopListenEvents() override;
    void OnShowAdsAction();
    void OnCloseInterAdsAction();
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void Fields(Engine::FieldVisitor& f) override;

private:
    using Hook = MethodHook<HomeLauncher>;
    Hook shown_, closed_;
};

// Saves the game data; a failure is logged and reported as false instead of thrown, so a
// caller in the middle of a sequence can go on.
bool SaveGameData(const char* moment);

}  // namespace Kestrune::Core
