/*
 * Builds the analytics, remote config and notification services, publishes them through global
 * install calls and keeps them going from one update-phase callback. Analytics and remote config
 * share the main completion queue, which that callback drains. Loading a scene with a sandbox
 * director raises the chapter start event and arms one report; the callback then waits for the
 * round to be over and raises the completed or failed event. The destructor unhooks the callbacks
 * and the installed pointers before the services themselves go.
 */
#include "app/cragwatch/Services.h"

#include <any>
#include <string>

#include "engine/core/ObjectTemplate.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/notifications/DesktopNotificationCentre.h"
#include "framework/analytics/AnalyticsSdk.h"
#include "framework/analytics/DesktopAnalytics.h"
#include "framework/analytics/ServiceSettings.h"
#include "framework/events/Events.h"
#include "framework/remoteconfig/CompletionQueue.h"
#include "framework/remoteconfig/DesktopRemoteConfig.h"
#include "framework/remoteconfig/NotificationManager.h"
#include "framework/remoteconfig/RemoteConfigService.h"
#include "framework/storage/DataStorage.h"
#include "samples/sandbox/Sandbox.h"

namespace Cragwatch::App {

namespace A = Kestrune::Analytics;
namespace RC = Kestrune::RemoteConfig;
namespace N = Engine::Notifications;
using Kestrune::Events::DictionaryEvent;

struct Services::State {
    Engine::Application* app = nullptr;
    std::unique_ptr<A::DesktopAnalytics> analytics;
    std::unique_ptr<RC::DesktopRemoteConfig> remote;
    std::unique_ptr<N::DesktopNotificationCentre> notifications;
    Engine::Event<>::Token frameToken = 0;
    Engine::Event<Engine::Scene&>::Token loadedToken = 0;

    // Until the match launcher reports chapters, the sandbox round stands for one.
    DictionaryEvent* chapterStart = nullptr;
    DictionaryEvent* chapterCompleted = nullptr;
    DictionaryEvent* chapterFailed = nullptr;
    std::string roundScene;
    // True means no report is owed: either no round has been loaded yet or its result has gone
    // out. Loading a scene with a director sets it to false.
    bool roundReported = true;

    void Frame();
};

namespace {
// A null event is skipped. The chapter travels as a std::string inside std::any, so a reader has
// to cast to exactly that type.
void Raise(DictionaryEvent* e, const char* key, const std::string& chapter) {
    if (e) e->Raise(Kestrune::Dictionary{{key, std::any(chapter)}});
}
}  // namespace

void Services::State::Frame() {
    RC::CompletionQueue::Main().Drain();
    notifications->Poll(N::DesktopNotificationCentre::Now());
    if (roundReported) return;
    auto* director = Sandbox::FindDirector(Engine::SceneManager::Instance().ActiveScene());
    // A director without a round leaves the report pending, and the next frame tries again.
    if (!director || !director->round || !director->round->Over()) return;
    // Set before raising, so one load yields at most one result. Anything other than Won counts as
    // failed.
    roundReported = true;
    if (director->round->Result() == Sandbox::RoundResult::Won)
        Raise(chapterCompleted, "Completed_Chapter", roundScene);
    else
        Raise(chapterFailed, "Failed_Chapter", roundScene);
}

Services::Services(const Options& options, const GameContent& content, Engine::Application& app)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.app = &app;
    const auto& db = content.database;
    // Must live as long as `settings`, which points here when the content has no such asset.
    A::ServiceSettings fallback;
    const A::ServiceSettings* settings = db.Get<A::ServiceSettings>("serviceSettings");
    if (!settings) settings = &fallback;
    const std::string collectorUrl =
        options.analyticsUrl ? *options.analyticsUrl : settings->collectorUrl;
    const std::string configUrl =
        options.configUrl ? *options.configUrl : settings->remoteConfigUrl;
    using Kestrune::DataStorage::DataStorage;

    A::UploadSettings upload;
    upload.collectorUrl = collectorUrl;
    // Zero or negative settings fall back to 50 for the batch size and 30 for the retry delay.
    upload.batchSize = settings->uploadBatchSize > 0 ? settings->uploadBatchSize : 50;
    upload.maxRetryDelay = settings->maxRetryDelay > 0 ? settings->maxRetryDelay : 30;
    s.analytics = std::make_unique<A::DesktopAnalytics>(DataStorage::GetDataPath("analytics.db"),
                                                        upload, RC::CompletionQueue::Main());
    A::InstallAppAnalyticsSdk(s.analytics.get());
    A::InstallAttributionSdk(s.analytics.get());

    s.remote = std::make_unique<RC::DesktopRemoteConfig>(
        configUrl, DataStorage::GetDataPath("remote-config.json"), RC::CompletionQueue::Main());
    RC::InstallService(s.remote.get());

    s.notifications = std::make_unique<N::DesktopNotificationCentre>(
        DataStorage::GetDataPath("notifications.json"), N::MakeDesktopDisplay("Cragwatch"));
    N::InstallCentre(s.notifications.get());

    // Frame() uses the notification centre without a null check, so this comes after it is built.
    // The captured reference stays valid because State is on the heap and the destructor removes
    // the callback.
    s.frameToken = app.AddPhaseCallback(Engine::FramePhase::Update, [&s] { s.Frame(); });

    s.chapterStart = db.Get<DictionaryEvent>("analyticsChapterStart");
    s.chapterCompleted = db.Get<DictionaryEvent>("analyticsChapterCompleted");
    s.chapterFailed = db.Get<DictionaryEvent>("analyticsChapterFailed");
    s.loadedToken = app.Scenes().sceneLoaded.Add([&s](Engine::Scene& scene) {
        if (!Sandbox::FindDirector(scene)) return;
        s.roundScene = scene.Name();
        s.roundReported = false;
        Raise(s.chapterStart, "Start_Chapter", s.roundScene);
    });

    // The game's own start scene has the Launcher, which rebuilds the reminders and creates
    // the services; a scene opened directly (a preview, a gallery) gets them here instead.
    if (options.scene.empty() || options.scene == "start") return;
    // The return above skips just the reminders and the services object, so set-up that every
    // start needs has to come before it.
    if (auto* reminders = db.Get<RC::NotificationManager>("reminders")) reminders->Schedule();
    if (const auto* t = db.FindTemplate("services")) {
        Engine::SceneObject& object = Engine::Instantiate(*t);
        app.Scenes().DontDestroyOnLoad(object);
    }
}

Services::~Services() {
    State& s = *state_;
    s.app->RemovePhaseCallback(Engine::FramePhase::Update, s.frameToken);
    s.app->Scenes().sceneLoaded.Remove(s.loadedToken);
    A::InstallAppAnalyticsSdk(nullptr);
    A::InstallAttributionSdk(nullptr);
    RC::InstallService(nullptr);
    N::InstallCentre(nullptr);
    // Completions still queued run here while the service objects are alive; state_ is destroyed
    // after this body ends.
    RC::CompletionQueue::Main().Drain();
}

}  // namespace Cragwatch::App
