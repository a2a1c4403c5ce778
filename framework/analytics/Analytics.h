// Analytics: the one entry point for analytics. Each operation goes to every provider in
// list order, synchronously. Initialisation asks every provider to start and raises
// analyticsInitializedEvent once, when the last of them has answered (at once with none).
// Dictionary events reach it through AnalyticsEventListener components on its object,
// authored in content, one per event.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/analytics/AbstractAnalyticsProvider.h"
#include "framework/core/BaseMono.h"
#include "framework/events/Events.h"

namespace Kestrune::Analytics {

class Analytics : public Core::BaseMono {
public:
    Events::Event* analyticsInitializedEvent = nullptr;
    std::vector<AbstractAnalyticsProvider*> providers;
    // Providers that have answered their initialisation (code).
    int32_t initializedCount = 0;

    void Initialize() override;

    void LogEvent(const std::string& eventName, const ParamMap* param);
#define CW_DECLARE(Op) void Op(const ParamMap* param);
    KESTRUNE_ANALYTICS_OPERATIONS(CW_DECLARE)
#undef CW_DECLARE

    void Fields(Engine::FieldVisitor& f) override;

private:
    void OnProviderCompleted(size_t index);
    std::vector<bool> answered_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Which Analytics operation a dictionary event is wired to.
enum class AnalyticsOperation {
    LogEvent,
    OnLevelStart,
    OnLevelCompleted,
    OnLevelFailed,
    OnLevelRestart,
    OnChapterStart,
    OnChapterCompleted,
    OnChapterFailed,
    OnUnlockAvatar,
    OnClickFreeCoinAvatar,
    OnUpgradeAbility,
    OnClickTakeAll,
    OnAdPaid
};

// Hears one dictionary event and calls one operation of the Analytics component on the same
// object with the raised map (an empty map counts as none). eventName is the name LogEvent
// sends.
class AnalyticsEventListener : public Core::BaseMono,
                               public Events::IEventListener<Events::DictionaryData> {
public:
    Events::DictionaryEvent* event = nullptr;
    AnalyticsOperation operation = AnalyticsOperation::LogEvent;
    std::string eventName;

    void ListenEvents() override;
    void StopListenEvents() override;
    void OnEventRaised(const Events::DictionaryData& value) override;
    void Fields(Engine::FieldVisitor& f) override;
};

void Call(Analytics& analytics, AnalyticsOperation op, const std::string& eventName,
          const ParamMap* param);

// The scene's level events, kept for the level system; its handlers do nothing.
class AnalyticsMediator : public Core::BaseMono {
public:
    Events::DictionaryEvent* analyticsLevelStartEvent = nullptr;
    Events::DictionaryEvent* analyticsLevelRestartEvent = nullptr;
    Events::DictionaryEvent* analyticsLevelCompletedEvent = nullptr;
    Events::DictionaryEvent* analyticsLevelFailedEvent = nullptr;

    void OnLevelStart() {}
    void OnLevelWin() {}
    void OnLevelLose() {}
    void OnLevelRestart() {}

    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Kestrune::Analytics

template <>
struct Engine::EnumNames<Kestrune::Analytics::AnalyticsOperation> {
    static std::span<const std::string_view> Get() {
        static constexpr std::array<std::string_view, 13> names{
            "LogEvent",       "OnLevelStart",          "OnLevelCompleted",   "OnLevelFailed",
            "OnLevelRestart", "OnChapterStart",        "OnChapterCompleted", "OnChapterFailed",
            "OnUnlockAvatar", "OnClickFreeCoinAvatar", "OnUpgradeAbility",   "OnClickTakeAll",
            "OnAdPaid"};
        return names;
    }
};
