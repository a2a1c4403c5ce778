/*
 * Checks how the analytics service starts its providers, passes operations on to them and reacts
 * to events. Probe providers write each call into one shared journal, so a single comparison
 * covers which providers were called, in what order and whether parameters came along. Providers
 * can hold back their initialisation answer, and the scripted SDK answers through the main
 * completion queue, so a test decides when each answer arrives. The fixture owns the providers and
 * events it creates, while the service sees them through plain pointers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/log/Log.h"
#include "framework/analytics/Analytics.h"
#include "framework/analytics/AnalyticsSdk.h"
#include "framework/analytics/Providers.h"
#include "framework/remoteconfig/CompletionQueue.h"

using namespace Kestrune::Analytics;

namespace {

// Records every call into a shared journal; answers its initialisation when told.
class Probe : public AbstractAnalyticsProvider {
public:
    std::string name;
    // Not owned, and must be set before the first call because it is used without a check;
    // NewProbe does that.
    std::vector<std::string>* journal = nullptr;
    // Kept after it has been called, so a test can answer twice.
    std::function<void()> pending;
    bool answerAtOnce = true;

    void Initialize(std::function<void()> done) override {
        journal->push_back(name + ".Initialize");
        if (answerAtOnce)
            done();
        else
            pending = std::move(done);
    }
    // Writes "name.op", followed by the number of entries only if a map was passed:
    // "p.OnChapterStart(1)" with a map of one, "p.OnUnlockAvatar" with null. An empty map would
    // show as "(0)", so the journal tells the two apart.
    void Note(const char* op, const ParamMap* p) {
        journal->push_back(name + "." + op + (p ? "(" + std::to_string(p->Count()) + ")" : ""));
    }
    void LogEvent(const std::string& e, const ParamMap* p) override {
        // The temporary string lives until the end of this statement, so its c_str() stays valid
        // throughout Note.
        Note(("LogEvent:" + e).c_str(), p);
    }
    void OnLevelStart(const ParamMap* p) override { Note("OnLevelStart", p); }
    void OnLevelCompleted(const ParamMap* p) override { Note("OnLevelCompleted", p); }
    void OnLevelFailed(const ParamMap* p) override { Note("OnLevelFailed", p); }
    void OnLevelRestart(const ParamMap* p) override { Note("OnLevelRestart", p); }
    void OnChapterStart(const ParamMap* p) override { Note("OnChapterStart", p); }
    void OnChapterCompleted(const ParamMap* p) override { Note("OnChapterCompleted", p); }
    void OnChapterFailed(const ParamMap* p) override { Note("OnChapterFailed", p); }
    void OnUnlockAvatar(const ParamMap* p) override { Note("OnUnlockAvatar", p); }
    void OnClickFreeCoinAvatar(const ParamMap* p) override { Note("OnClickFreeCoinAvatar", p); }
    void OnUpgradeAbility(const ParamMap* p) override { Note("OnUpgradeAbility", p); }
    void OnClickTakeAll(const ParamMap* p) override { Note("OnClickTakeAll", p); }
    void OnAdPaid(const ParamMap* p) override { Note("OnAdPaid", p); }
};

// The app-analytics service whose dependency check answers what it is told, later.
class CheckSdk : public IAppAnalyticsSdk {
public:
    DependencyStatus status = DependencyStatus::Available;
    std::vector<std::string> events;
    void CheckDependencies(std::function<void(DependencyStatus)> done) override {
        // The status is read when the queue runs, not when the check is requested, so the last
        // value set before the drain counts. The captured pointer means that the object must
        // outlive the queued answer.
        Kestrune::RemoteConfig::CompletionQueue::Main().Post([this, done] { done(status); });
    }
    // Keeps the name only; what the parameters hold is not checked through this class.
    void LogEvent(const std::string& name, const std::vector<Parameter>&) override {
        events.push_back(name);
    }
};

struct Counter : Kestrune::Events::IEventListener<> {
    int n = 0;
    void OnEventRaised() override { ++n; }
};

struct AnalyticsTest : ::testing::Test {
    // Assets outlive the scene, as in the game.
    std::vector<std::unique_ptr<Engine::DataAsset>> assets;
    Engine::Application app;
    std::vector<std::string> journal;
    Kestrune::Events::Event initialized;
    Counter count;

    void SetUp() override { initialized.AddListener(&count); }
    void TearDown() override {
        initialized.RemoveListener(&count);
        // The installed SDK is a local of the test body and is already gone by now, so the global
        // pointer to it has to be cleared.
        InstallAppAnalyticsSdk(nullptr);
        // The queue is reached through a static accessor and outlasts the fixture, so it is
        // emptied here to keep one test's completions out of the next.
        Kestrune::RemoteConfig::CompletionQueue::Main().Drain();
    }
    // The fixture owns the new asset. The returned reference stays valid while the vector grows,
    // because only the unique_ptr moves and not the asset.
    template <class T>
    T& New() {
        assets.push_back(std::make_unique<T>());
        return static_cast<T&>(*assets.back());
    }
    // With answerAtOnce false the completion is stored in pending and the provider counts as
    // silent until the test calls it.
    Probe& NewProbe(std::string name, bool answerAtOnce = true) {
        Probe& p = New<Probe>();
        p.name = std::move(name);
        p.journal = &journal;
        p.answerAtOnce = answerAtOnce;
        return p;
    }
    // Wires the event and the providers but does not initialise; each test calls Initialize
    // itself, after its log capture or SDK is in place.
    Analytics& Make(std::vector<AbstractAnalyticsProvider*> providers) {
        return app.Scenes()
            .ActiveScene()
            .CreateObject("Analytics")
            .AddConfiguredComponent<Analytics>([&](Analytics& a) {
                a.analyticsInitializedEvent = &initialized;
                a.providers = providers;
            });
    }
};

}  // namespace

// With an empty list no provider can ever answer, so Initialize has to raise the event itself or
// listeners would wait forever.
TEST_F(AnalyticsTest, NoProvidersRaisesTheInitialisedEventDuringInitialisation) {
    Analytics& a = Make({});
    a.Initialize();
    EXPECT_EQ(count.n, 1);
}

// The answers come out of order and one comes twice. Third, first and first again make three
// calls, so a plain counter would raise the event with the second provider still silent. Each
// provider may count only once.
TEST_F(AnalyticsTest, InitialisedEventComesOnceAfterTheLastProviderAnswers) {
    Probe& first = NewProbe("first", false);
    Probe& second = NewProbe("second", false);
    Probe& third = NewProbe("third", false);
    Analytics& a = Make({&first, &second, &third});
    Engine::LogCapture log;
    a.Initialize();
    EXPECT_EQ(journal, (std::vector<std::string>{"first.Initialize", "second.Initialize",
                                                 "third.Initialize"}));
    third.pending();
    first.pending();
    first.pending();  // answering twice does not stand in for the silent second
    EXPECT_EQ(count.n, 0);
    second.pending();
    EXPECT_EQ(count.n, 1);
    // Three and not four: the repeated answer was not added.
    EXPECT_EQ(a.initializedCount, 3);
    EXPECT_TRUE(log.Contains("Analytics initialized!"));
}

TEST_F(AnalyticsTest, AFailedDependencyCheckIsLoggedAndDoesNotHoldTheEventBack) {
    CheckSdk sdk;
    sdk.status = DependencyStatus::UnavailableMissing;
    InstallAppAnalyticsSdk(&sdk);
    // Hides the fixture's application of the same name within this test; Make is a member function
    // and still uses the application.
    auto& app = New<FirebaseAnalytics>();
    auto& editor = New<EditorAnalytics>();
    Analytics& a = Make({&app, &editor});
    Engine::LogCapture log;
    a.Initialize();
    // The editor provider cannot complete the set alone, so the event has to wait for the queued
    // dependency answer.
    EXPECT_EQ(count.n, 0);  // the check answers on the main thread, a frame later
    Kestrune::RemoteConfig::CompletionQueue::Main().Drain();
    EXPECT_EQ(count.n, 1);
    // The failed check counts as an answer for the initialised event, yet the provider still
    // records that it is not ready.
    EXPECT_FALSE(app.ready);
    EXPECT_TRUE(log.Contains(
        "Firebase.FirebaseApp.CheckAndFixDependenciesAsync: Could not resolve all Firebase "
        "dependencies: UnavailableMissing"));
    // Logging keeps working.
    a.OnUnlockAvatar(nullptr);
    // The event reaches the SDK although ready is false and the map is null, so neither of them
    // blocks logging.
    EXPECT_EQ(sdk.events, (std::vector<std::string>{"Unlock_Avatar"}));
}

TEST_F(AnalyticsTest, EveryOperationReachesEveryProviderInListOrder) {
    Probe& first = NewProbe("first");
    Probe& second = NewProbe("second");
    Analytics& a = Make({&first, &second});
    // Exactly one entry, so the "(1)" in each expected line proves that the map reached the
    // provider.
    ParamMap map{{"k", std::any(1)}};
    struct Case {
        AnalyticsOperation op;
        const char* name;
    };
    const Case cases[] = {
        {AnalyticsOperation::LogEvent, "LogEvent:Tap"},
        {AnalyticsOperation::OnLevelStart, "OnLevelStart"},
        {AnalyticsOperation::OnLevelCompleted, "OnLevelCompleted"},
        {AnalyticsOperation::OnLevelFailed, "OnLevelFailed"},
        {AnalyticsOperation::OnLevelRestart, "OnLevelRestart"},
        {AnalyticsOperation::OnChapterStart, "OnChapterStart"},
        {AnalyticsOperation::OnChapterCompleted, "OnChapterCompleted"},
        {AnalyticsOperation::OnChapterFailed, "OnChapterFailed"},
        {AnalyticsOperation::OnUnlockAvatar, "OnUnlockAvatar"},
        {AnalyticsOperation::OnClickFreeCoinAvatar, "OnClickFreeCoinAvatar"},
        {AnalyticsOperation::OnUpgradeAbility, "OnUpgradeAbility"},
        {AnalyticsOperation::OnClickTakeAll, "OnClickTakeAll"},
        {AnalyticsOperation::OnAdPaid, "OnAdPaid"},
    };
    for (const Case& c : cases) {
        // Emptied for each row, so the comparison sees only the two calls of the current
        // operation.
        journal.clear();
        // The name "Tap" goes to every operation but shows up only for LogEvent; the other methods
        // take just the map.
        Call(a, c.op, "Tap", &map);
        EXPECT_EQ(journal, (std::vector<std::string>{"first." + std::string(c.name) + "(1)",
                                                     "second." + std::string(c.name) + "(1)"}));
    }
}

// Each listener gets an event and an operation but no reference to the service; they sit on the
// same object as it. Initialize is not called here, so forwarding does not depend on it, and the
// journal holds only the two forwarded calls.
TEST_F(AnalyticsTest, AnEventListenerForwardsItsMapAndAnEmptyMapAsNone) {
    Probe& probe = NewProbe("p");
    auto& chapterStart = New<Kestrune::Events::DictionaryEvent>();
    auto& unlock = New<Kestrune::Events::DictionaryEvent>();
    auto& object = app.Scenes().ActiveScene().CreateObject("Analytics");
    object.AddConfiguredComponent<Analytics>([&](Analytics& a) { a.providers = {&probe}; });
    object.AddConfiguredComponent<AnalyticsEventListener>([&](AnalyticsEventListener& l) {
        l.event = &chapterStart;
        l.operation = AnalyticsOperation::OnChapterStart;
    });
    object.AddConfiguredComponent<AnalyticsEventListener>([&](AnalyticsEventListener& l) {
        l.event = &unlock;
        l.operation = AnalyticsOperation::OnUnlockAvatar;
    });
    chapterStart.Raise(ParamMap{{"Start_Chapter", std::any(std::string("Chapter1"))}});
    // An empty map must arrive as null, so the expected entry has no "(0)" after it.
    unlock.Raise(ParamMap{});
    EXPECT_EQ(journal, (std::vector<std::string>{"p.OnChapterStart(1)", "p.OnUnlockAvatar"}));
}
