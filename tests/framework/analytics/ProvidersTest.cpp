/*
 * Sends fixed parameter maps through the analytics component and its providers and checks what
 * comes out at the other end. The fixture installs one recorder as both the app-analytics and the
 * attribution service, so a call ends as text in one of its two lists or as a saved start
 * configuration. The recorder has to be installed before a test makes its first call. Tests that
 * go through the component exercise its provider list, while others call a single provider
 * directly; the log-only provider is checked through captured log lines instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "framework/analytics/Analytics.h"
#include "framework/analytics/AnalyticsSdk.h"
#include "framework/analytics/Providers.h"
#include "framework/analytics/ServiceSettings.h"

using namespace Kestrune::Analytics;

namespace {

// What the outside services received, as text: "name[param=value,...]".
class Recorder : public IAppAnalyticsSdk, public IAttributionSdk {
public:
    std::vector<std::string> app;
    std::vector<std::string> attribution;
    AttributionConfig started;
    // Answers inside the call itself, so whatever waits for the dependency check has already run
    // when this returns.
    void CheckDependencies(std::function<void(DependencyStatus)> done) override {
        done(DependencyStatus::Available);
    }
    // Joins the parameters in the order they arrive, so a changed order fails a test just as a
    // changed name does. One parameter "where" with the value "shop" under "tok123" gives
    // "tok123[where=shop]".
    void LogEvent(const std::string& name, const std::vector<Parameter>& ps) override {
        std::string s = name + "[";
        for (size_t i = 0; i < ps.size(); ++i) {
            if (i) s += ",";
            s += ps[i].name + "=";
            // The "double:" mark keeps a number apart from its own text: 0.0125 sent as a double
            // reads "double:0.0125", sent as a string just "0.0125". A value that is neither
            // string nor double makes std::get throw.
            if (auto* t = std::get_if<std::string>(&ps[i].value))
                s += *t;
            else
                s += "double:" + Engine::Format("{0}", std::get<double>(ps[i].value));
        }
        app.push_back(s + "]");
    }
    // Keeps the latest configuration only, so a test has to look at it before the next start
    // overwrites it.
    void Start(const AttributionConfig& c) override { started = c; }
    void TrackEvent(const std::string& token) override { attribution.push_back("event:" + token); }
    // The fields have no names here; their fixed order is source, revenue, currency, network,
    // placement, unit, and the expected text must follow it.
    void TrackAdRevenue(const AdRevenue& r) override {
        attribution.push_back("revenue:" + r.source + "," + Engine::Format("{0}", r.revenue) + "," +
                              r.currency + "," + r.network + "," + r.placement + "," + r.unit);
    }
};

// The fixture owns the providers and hands the component plain pointers to them, so a test may
// call a provider directly or give the component another list.
struct ProvidersTest : ::testing::Test {
    Engine::Application app;
    Recorder sdk;
    std::unique_ptr<FirebaseAnalytics> firebase = std::make_unique<FirebaseAnalytics>();
    std::unique_ptr<AdjustAnalytics> adjust = std::make_unique<AdjustAnalytics>();
    std::unique_ptr<EditorAnalytics> editor = std::make_unique<EditorAnalytics>();
    Analytics* analytics = nullptr;

    void SetUp() override {
        InstallAppAnalyticsSdk(&sdk);
        InstallAttributionSdk(&sdk);
        analytics = &app.Scenes()
                         .ActiveScene()
                         .CreateObject("Analytics")
                         .AddConfiguredComponent<Analytics>([&](Analytics& a) {
                             a.providers = {firebase.get(), adjust.get(), editor.get()};
                         });
    }
    // The recorder is a member of the fixture and ends with it, so both services let go of its
    // address here, before the next test builds its own.
    void TearDown() override {
        InstallAppAnalyticsSdk(nullptr);
        InstallAttributionSdk(nullptr);
    }
};

// The explicit std::string matters: std::any built from the bare pointer would hold a const char*,
// and a cast to std::string would not find it.
ParamMap Text(const char* k, const char* v) {
    return ParamMap{{k, std::any(std::string(v))}};
}

// Four keys, with "index" and "name" as int32_t and "id" as text. The tests depend on the count of
// four as well as on the values.
ParamMap Level() {
    return ParamMap{{"index", std::any(int32_t{3})},
                    {"name", std::any(int32_t{5})},
                    {"id", std::any(std::string("L3"))},
                    {"attemptNum", std::any(int32_t{2})}};
}

// Each service takes a different part of this map: "placement" shows up only in the attribution
// text and "adFormat" only in the app-analytics event, while the revenue goes to both.
ParamMap Paid() {
    return ParamMap{{"mediation", std::any(std::string("mediator"))},
                    {"revenue", std::any(0.0125)},
                    {"currency", std::any(std::string("USD"))},
                    {"network", std::any(std::string("net"))},
                    {"placement", std::any(std::string("home_banner"))},
                    {"unit", std::any(std::string("unit-7"))},
                    {"adFormat", std::any(std::string("BANNER"))}};
}

}  // namespace

TEST_F(ProvidersTest, EveryParameterMapReachesTheServicesUnderItsExactNames) {
    struct Case {
        AnalyticsOperation op;
        std::string eventName;
        // Without a map the operation is called with a null pointer, which is not the same input
        // as a map with no entries.
        std::optional<ParamMap> map;
        std::string app;          // what the app-analytics service receives
        std::string attribution;  // what the attribution service receives ("" for nothing)
    };
    // Holds the closing bracket too, so a row adds just the event name and "[". The last parameter
    // is not in the caller's map: it is built from index 3 and name 5.
    const std::string levelParams =
        "index=3,name=5,id=L3,attemptNum=2,"
        "LEVEL_INDEX_NAME=Level_index-3_name-5]";
    const Case cases[] = {
        {AnalyticsOperation::OnChapterStart, "", Text("Start_Chapter", "Chapter2"),
         "Start_Chapter[Start_Chapter=Chapter2]", ""},
        {AnalyticsOperation::OnChapterCompleted, "", Text("Completed_Chapter", "Chapter2"),
         "Completed_Chapter[Completed_Chapter=Chapter2]", ""},
        {AnalyticsOperation::OnChapterFailed, "", Text("Failed_Chapter", "Chapter2"),
         "Failed_Chapter[Failed_Chapter=Chapter2]", ""},
        {AnalyticsOperation::OnUnlockAvatar, "", std::nullopt, "Unlock_Avatar[]", ""},
        {AnalyticsOperation::OnClickFreeCoinAvatar, "", std::nullopt, "On_Click_Free_Coin[]", ""},
        {AnalyticsOperation::OnUpgradeAbility, "", Text("Upgrade_Ability", "Speed"),
         "Upgrade_Ability[Upgrade_Ability=Speed]", ""},
        {AnalyticsOperation::OnClickTakeAll, "", std::nullopt, "On_Click_Take_All[]", ""},
        {AnalyticsOperation::OnLevelStart, "", Level(), "LEVEL_START[" + levelParams, ""},
        {AnalyticsOperation::OnLevelCompleted, "", Level(), "LEVEL_COMPLETED[" + levelParams, ""},
        {AnalyticsOperation::OnLevelFailed, "", Level(), "LEVEL_FAILED[" + levelParams, ""},
        {AnalyticsOperation::OnLevelRestart, "", Level(), "LEVEL_RESTART[" + levelParams, ""},
        {AnalyticsOperation::OnLevelStart, "", std::nullopt, "LEVEL_START[]", ""},
        {AnalyticsOperation::OnAdPaid, "", Paid(),
         "ad_impression[ad_platform=mediator,ad_source=net,ad_unit_name=unit-7,ad_format=BANNER,"
         "value=double:0.0125,currency=USD]",
         "revenue:mediator,0.0125,USD,net,home_banner,unit-7"},
        {AnalyticsOperation::LogEvent, "tok123", Text("where", "shop"), "tok123[where=shop]",
         "event:tok123"},
        {AnalyticsOperation::LogEvent, "tok456", std::nullopt, "tok456[]", "event:tok456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.app);
        // The recorder lives through all rows, so what the row before left has to go first.
        sdk.app.clear();
        sdk.attribution.clear();
        Call(*analytics, c.op, c.eventName, c.map ? &*c.map : nullptr);
        // Compares the whole list, so an event sent twice fails just like a missing one.
        EXPECT_EQ(sdk.app, std::vector<std::string>{c.app});
        EXPECT_EQ(sdk.attribution, c.attribution.empty() ? std::vector<std::string>{}
                                                         : std::vector<std::string>{c.attribution});
    }
}

// Differs from the level operations: a level start without a map still sends "LEVEL_START[]", but
// a paid ad without one must send no event to either service.
TEST_F(ProvidersTest, AnAbsentPaidMapSendsNothing) {
    analytics->OnAdPaid(nullptr);
    EXPECT_TRUE(sdk.app.empty());
    EXPECT_TRUE(sdk.attribution.empty());
}

TEST_F(ProvidersTest, LevelOperationsLeaveTheCallersMapAsItWas) {
    // A listener after the analytics one, and the providers after the first, read the map too.
    struct Later : AbstractAnalyticsProvider {
        // The size of the map at each call, taken when this provider's turn comes.
        std::vector<size_t> seen;
        void Initialize(std::function<void()> done) override { done(); }
        void LogEvent(const std::string&, const ParamMap*) override {}
        void OnLevelStart(const ParamMap* p) override { seen.push_back(p->Count()); }
        void OnLevelCompleted(const ParamMap*) override {}
        void OnLevelFailed(const ParamMap*) override {}
        void OnLevelRestart(const ParamMap*) override {}
        void OnChapterStart(const ParamMap*) override {}
        void OnChapterCompleted(const ParamMap*) override {}
        void OnChapterFailed(const ParamMap*) override {}
        void OnUnlockAvatar(const ParamMap*) override {}
        void OnClickFreeCoinAvatar(const ParamMap*) override {}
        void OnUpgradeAbility(const ParamMap*) override {}
        void OnClickTakeAll(const ParamMap*) override {}
        void OnAdPaid(const ParamMap*) override {}
    };
    auto later = std::make_unique<Later>();
    // The order is the point: the second provider sees the map as the first one leaves it.
    analytics->providers = {firebase.get(), later.get()};
    const ParamMap map = Level();
    analytics->OnLevelStart(&map);
    // The second call would show anything the first had left behind in the map.
    analytics->OnLevelStart(&map);
    // A 5 here would mean that the derived level name had been written into the caller's map.
    EXPECT_EQ(later->seen, (std::vector<size_t>{4, 4}));
    EXPECT_FALSE(map.ContainsKey("LEVEL_INDEX_NAME"));
    // Shows that the first provider did send both events, so the map did not stay unchanged merely
    // because nothing ran.
    EXPECT_EQ(sdk.app.size(), 2u);
}

// "name", "id" and "attemptNum" are absent. A level map that is given has to be complete: the
// provider throws instead of sending an event with gaps, whereas a null map is accepted.
TEST_F(ProvidersTest, AMissingLevelKeyIsAProgrammingError) {
    ParamMap map{{"index", std::any(1)}};
    EXPECT_THROW(firebase->OnLevelStart(&map), std::out_of_range);
}

TEST_F(ProvidersTest, AttributionStartsWithTheBuildsTokenOrTheBuiltInOne) {
    struct Case {
        const char* settingsToken;
        bool withSettings;
        const char* expected;
    };
    const Case cases[] = {
        {"", false, "cw7x2k9m4q1z"},
        {"", true, "cw7x2k9m4q1z"},
        {"abcdef123456", true, "abcdef123456"},
    };
    for (const Case& c : cases) {
        ServiceSettings settings;
        settings.appToken = c.settingsToken;
        // The provider is given the address of a local of this loop body, so it must be set anew
        // in each pass before Initialize reads it.
        adjust->settings = c.withSettings ? &settings : nullptr;
        bool done = false;
        adjust->Initialize([&] { done = true; });
        // The callback writes to a local, and the test counts on it having run before Initialize
        // returned.
        EXPECT_TRUE(done);
        EXPECT_EQ(sdk.started.appToken, c.expected);
        EXPECT_EQ(sdk.started.environment, "production");
        EXPECT_TRUE(sdk.started.sendInBackground);
    }
    // The last settings object ended with the loop body, so its address must not stay in the
    // provider.
    adjust->settings = nullptr;
    // One service object for the run, however often it starts.
    EXPECT_NE(Engine::SceneManager::Instance().PersistentScene().Find("Adjust"), nullptr);
}

TEST_F(ProvidersTest, TheLogOnlyProviderWritesOperationAndMap) {
    Engine::LogCapture log;
    const ParamMap map = Text("Start_Chapter", "Chapter1");
    editor->OnChapterStart(&map);
    editor->LogEvent("Tap", nullptr);
    EXPECT_TRUE(log.Contains("EditorAnalytics.OnChapterStart, [Start_Chapter, Chapter1]"));
    // Without a map the line ends with the name: no empty text after it.
    const auto lines = log.Messages(Engine::LogLevel::Info);
    // Looks for a whole entry, because a search for part of the text would also accept a line with
    // something after the name.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "EditorAnalytics.LogEvent, Tap"), lines.end());
    EXPECT_FALSE(log.Contains("Firebase.LogEvent"));
}
