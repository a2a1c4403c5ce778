/*
 * Turns the game's analytics calls into calls on the installed services, logging each event before
 * it is sent. The app-analytics provider sends event names with parameters and adds a combined
 * label to level events; the attribution provider sends event tokens and ad revenue; the editor
 * provider only logs. A null map is accepted throughout: the log line then has no map text, and a
 * paid ad is not sent. Initialize reports completion before returning for two of the providers,
 * and for the app-analytics one when its dependency check answers.
 */
#include "framework/analytics/Providers.h"

#include <any>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "framework/analytics/AnalyticsSdk.h"
#include "framework/analytics/ServiceSettings.h"
#include "framework/storage/Convert.h"
#include "framework/utils/Extensions.h"
#include "framework/utils/Logwright.h"

namespace Kestrune::Analytics {

using Utils::Logwright;

namespace {

std::string MapText(const ParamMap* param) {
    return Utils::ToString(param);
}

// The call's name and arguments, then the map's text when there is a map.
template <class... A>
void LogCall(const ParamMap* param, const A&... head) {
    if (param)
        Logwright::Log(head..., MapText(param));
    else
        Logwright::Log(head...);
}

// The value's text form; a missing key is a programming error (throws std::out_of_range).
std::string Text(const ParamMap& map, const char* key) {
    return Utils::AnyText(map.At(key));
}

// Throws on a missing key as Text does, but yields a number, which the revenue fields need.
double Number(const ParamMap& map, const char* key) {
    return DataStorage::detail::ToDouble(map.At(key));
}

}  // namespace

// --- app analytics ---

void FirebaseAnalytics::Initialize(std::function<void()> onCompleted) {
    ready = false;
    // The callback may run after this provider is gone, so it captures the weak pointer by value
    // and tests it before touching any member; onCompleted is then not called. The test does not
    // keep the provider alive, so the callback must not run concurrently with its destruction.
    std::weak_ptr<int> alive = alive_;
    AppAnalyticsSdk().CheckDependencies(
        [this, alive, onCompleted = std::move(onCompleted)](DependencyStatus status) {
            if (!alive.lock()) return;
            if (status == DependencyStatus::Available) {
                ready = true;
            } else {
                Logwright::LogErrorFormat(
                    "Firebase.FirebaseApp.CheckAndFixDependenciesAsync: Could not resolve all "
                    "Firebase dependencies: {0}",
                    DependencyStatusName(status));
            }
            if (onCompleted) onCompleted();
        });
}

// Parameter values are sent in their text form, numbers included. The ready flag is not consulted,
// so events logged before the dependency check has answered are passed on too.
void FirebaseAnalytics::LogEvent(const std::string& eventName, const ParamMap* param) {
    LogCall(param, "Firebase.LogEvent", eventName);
    std::vector<Parameter> parameters;
    if (param) {
        parameters.reserve(param->Count());
        for (const auto& [key, value] : *param) parameters.push_back({key, Utils::AnyText(value)});
    }
    AppAnalyticsSdk().LogEvent(eventName, parameters);
}

// Adds one label built from two entries: index "3" and name "Cave" give "Level_index-3_name-Cave".
// A map that lacks either key throws before anything is logged or sent. The label goes into a copy
// because the caller's map is const and may be shared with other providers.
void FirebaseAnalytics::LevelEvent(const char* eventName, const ParamMap* param) {
    if (!param) {
        LogEvent(eventName, nullptr);
        return;
    }
    ParamMap own = *param;
    own.Set("LEVEL_INDEX_NAME",
            std::any(Engine::Format("Level_index-{0}_name-{1}", Text(*param, "index"),
                                    Text(*param, "name"))));
    LogEvent(eventName, &own);
}

void FirebaseAnalytics::OnLevelStart(const ParamMap* p) {
    LevelEvent("LEVEL_START", p);
}
void FirebaseAnalytics::OnLevelCompleted(const ParamMap* p) {
    LevelEvent("LEVEL_COMPLETED", p);
}
void FirebaseAnalytics::OnLevelFailed(const ParamMap* p) {
    LevelEvent("LEVEL_FAILED", p);
}
void FirebaseAnalytics::OnLevelRestart(const ParamMap* p) {
    LevelEvent("LEVEL_RESTART", p);
}
// Chapter, avatar, ability and click events pass the map on unchanged, so unlike the level events
// they need no particular keys.
void FirebaseAnalytics::OnChapterStart(const ParamMap* p) {
    LogEvent("Start_Chapter", p);
}
void FirebaseAnalytics::OnChapterCompleted(const ParamMap* p) {
    LogEvent("Completed_Chapter", p);
}
void FirebaseAnalytics::OnChapterFailed(const ParamMap* p) {
    LogEvent("Failed_Chapter", p);
}
void FirebaseAnalytics::OnUnlockAvatar(const ParamMap* p) {
    LogEvent("Unlock_Avatar", p);
}
void FirebaseAnalytics::OnClickFreeCoinAvatar(const ParamMap* p) {
    LogEvent("On_Click_Free_Coin", p);
}
void FirebaseAnalytics::OnUpgradeAbility(const ParamMap* p) {
    LogEvent("Upgrade_Ability", p);
}
void FirebaseAnalytics::OnClickTakeAll(const ParamMap* p) {
    LogEvent("On_Click_Take_All", p);
}

// Calls the service directly instead of LogEvent, so the log gets one line under this name and the
// revenue stays a number. The game's keys are renamed on the way: "mediation" becomes
// "ad_platform" and "network" becomes "ad_source". The six entries are read before the call is
// made, so a missing one throws and nothing is sent.
void FirebaseAnalytics::OnAdPaid(const ParamMap* param) {
    LogCall(param, "Firebase.OnAdPaid");
    if (!param) return;
    const ParamMap& m = *param;
    AppAnalyticsSdk().LogEvent("ad_impression", {{"ad_platform", Text(m, "mediation")},
                                                 {"ad_source", Text(m, "network")},
                                                 {"ad_unit_name", Text(m, "unit")},
                                                 {"ad_format", Text(m, "adFormat")},
                                                 {"value", Number(m, "revenue")},
                                                 {"currency", Text(m, "currency")}});
}

// --- attribution ---

std::string AdjustAnalytics::AppToken() const {
    return settings && !settings->appToken.empty() ? settings->appToken : adjustAppToken;
}

void AdjustAnalytics::Fields(Engine::FieldVisitor& f) {
    AbstractAnalyticsProvider::Fields(f);
    f("adjustAppToken", adjustAppToken);
    f("settings", settings);
}

void AdjustAnalytics::Initialize(std::function<void()> onCompleted) {
    AttributionConfig config;
    config.appToken = AppToken();
    config.environment = "production";
    config.allowSuppressLogLevel = true;
    config.logLevel = "info";
    config.sendInBackground = true;
    // The service's own object, kept for the whole run (shows in the scene inspector).
    auto& scenes = Engine::SceneManager::Instance();
    // The lookup keeps a second Initialize from creating another object. A new one is created in
    // the active scene and then moved, so that it outlives scene changes.
    if (!scenes.PersistentScene().Find("Adjust"))
        scenes.DontDestroyOnLoad(scenes.ActiveScene().CreateObject("Adjust"));
    AttributionSdk().Start(config);
    // Completion is reported as soon as Start returns; no answer from the service is awaited.
    if (onCompleted) onCompleted();
}

// The name is used as the event token itself, so callers must pass a token the service knows. The
// parameters appear in the log but are not sent.
void AdjustAnalytics::LogEvent(const std::string& eventName, const ParamMap* param) {
    LogCall(param, "Adjust.LogEvent", eventName);
    AttributionSdk().TrackEvent(eventName);
}

// The record is filled completely before it is sent, so a missing key throws without leaving a
// partial report. This one needs "placement" too, which the app-analytics version does not read.
void AdjustAnalytics::OnAdPaid(const ParamMap* param) {
    LogCall(param, "Adjust.OnAdPaid");
    if (!param) return;
    const ParamMap& m = *param;
    AdRevenue r;
    r.source = Text(m, "mediation");
    r.revenue = Number(m, "revenue");
    r.currency = Text(m, "currency");
    r.network = Text(m, "network");
    r.placement = Text(m, "placement");
    r.unit = Text(m, "unit");
    AttributionSdk().TrackAdRevenue(r);
}

// --- log only ---

void EditorAnalytics::Initialize(std::function<void()> onCompleted) {
    if (onCompleted) onCompleted();
}

void EditorAnalytics::LogEvent(const std::string& eventName, const ParamMap* param) {
    LogCall(param, "EditorAnalytics.LogEvent", eventName);
}

// Defines one operation that only logs. #Op turns the method name into text, so OnLevelStart logs
// "EditorAnalytics.OnLevelStart". An operation added to the list the header declares needs its own
// line below.
#define CW_EDITOR_OP(Op)                          \
    void EditorAnalytics::Op(const ParamMap* p) { \
        LogCall(p, "EditorAnalytics." #Op);       \
    }
CW_EDITOR_OP(OnLevelStart)
CW_EDITOR_OP(OnLevelCompleted)
CW_EDITOR_OP(OnLevelFailed)
CW_EDITOR_OP(OnLevelRestart)
CW_EDITOR_OP(OnChapterStart)
CW_EDITOR_OP(OnChapterCompleted)
CW_EDITOR_OP(OnChapterFailed)
CW_EDITOR_OP(OnUnlockAvatar)
CW_EDITOR_OP(OnClickFreeCoinAvatar)
CW_EDITOR_OP(OnUpgradeAbility)
CW_EDITOR_OP(OnClickTakeAll)
CW_EDITOR_OP(OnAdPaid)
#undef CW_EDITOR_OP

}  // namespace Kestrune::Analytics
