/*
 * Fans analytics calls out to a list of providers and tracks their start-up. Initialize hands each
 * provider a callback, and OnProviderCompleted counts the answers until the ready event can be
 * raised. On the event side, a listener takes a raised dictionary, finds the Analytics component
 * on its own object and goes through Call, which turns the authored enum value into the matching
 * method. Calls made before the providers have answered are forwarded too, not held back.
 */
#include "framework/analytics/Analytics.h"

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "framework/utils/Logwright.h"

namespace Kestrune::Analytics {

void Analytics::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("analyticsInitializedEvent", analyticsInitializedEvent);
    f("providers", providers);
}

void Analytics::Initialize() {
    BaseMono::Initialize();
    if (HasOwner() && Owner().GetScene())
        Engine::SceneManager::Instance().DontDestroyOnLoad(Owner());
    if (providers.empty()) {
        if (analyticsInitializedEvent) analyticsInitializedEvent->Raise();
        return;
    }
    initializedCount = 0;
    // Sized before the loop because a provider may answer from inside its own Initialize, and an
    // index past the end would be dropped.
    answered_.assign(providers.size(), false);
    // The callback can run on a later frame, after this component is gone; it uses the component
    // only if the token is still alive.
    std::weak_ptr<int> alive = alive_;
    for (size_t i = 0; i < providers.size(); ++i) {
        providers[i]->Initialize([this, alive, i] {
            if (alive.lock()) OnProviderCompleted(i);
        });
    }
}

void Analytics::OnProviderCompleted(size_t index) {
    // Each provider counts once, so one that answers twice cannot stand in for a silent one.
    if (index >= answered_.size() || answered_[index]) return;
    answered_[index] = true;
    ++initializedCount;
    // With three providers answering in the order 0, 2, 2, 1, the count goes 1, 2, 2, 3 and the
    // event is raised on the last answer.
    if (initializedCount == static_cast<int32_t>(providers.size())) {
        Utils::Logwright::Log("Analytics initialized!");
        if (analyticsInitializedEvent) analyticsInitializedEvent->Raise();
    }
}

void Analytics::LogEvent(const std::string& eventName, const ParamMap* param) {
    for (auto* p : providers) p->LogEvent(eventName, param);
}

#define CW_FORWARD(Op)                          \
    void Analytics::Op(const ParamMap* param) { \
        for (auto* p : providers) p->Op(param); \
    }
// Defines twelve methods, the eleven named events and OnAdPaid; LogEvent is written out because it
// also takes a name.
KESTRUNE_ANALYTICS_OPERATIONS(CW_FORWARD)
#undef CW_FORWARD

void Call(Analytics& a, AnalyticsOperation op, const std::string& eventName, const ParamMap* p) {
    using O = AnalyticsOperation;
    // eventName matters for LogEvent alone. An operation added to the macro list also needs an
    // enum value, its name at the same position in EnumNames, and a case here.
    switch (op) {
        case O::LogEvent:
            return a.LogEvent(eventName, p);
        case O::OnLevelStart:
            return a.OnLevelStart(p);
        case O::OnLevelCompleted:
            return a.OnLevelCompleted(p);
        case O::OnLevelFailed:
            return a.OnLevelFailed(p);
        case O::OnLevelRestart:
            return a.OnLevelRestart(p);
        case O::OnChapterStart:
            return a.OnChapterStart(p);
        case O::OnChapterCompleted:
            return a.OnChapterCompleted(p);
        case O::OnChapterFailed:
            return a.OnChapterFailed(p);
        case O::OnUnlockAvatar:
            return a.OnUnlockAvatar(p);
        case O::OnClickFreeCoinAvatar:
            return a.OnClickFreeCoinAvatar(p);
        case O::OnUpgradeAbility:
            return a.OnUpgradeAbility(p);
        case O::OnClickTakeAll:
            return a.OnClickTakeAll(p);
        case O::OnAdPaid:
            return a.OnAdPaid(p);
    }
}

void AnalyticsEventListener::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("event", event);
    f("operation", operation);
    f("eventName", eventName);
}

void AnalyticsEventListener::ListenEvents() {
    if (event) event->AddListener(this);
}

void AnalyticsEventListener::StopListenEvents() {
    if (event) event->RemoveListener(this);
}

void AnalyticsEventListener::OnEventRaised(const Events::DictionaryData& value) {
    Analytics* analytics = Owner().GetComponent<Analytics>();
    if (!analytics)
        throw std::logic_error("AnalyticsEventListener on \"" + Owner().Name() +
                               "\": no Analytics component on its object");
    // The pointer refers to the listener's argument, so a provider that sends after this call
    // returns must copy the map.
    Call(*analytics, operation, eventName, value.Empty() ? nullptr : &value);
}

void AnalyticsMediator::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("analyticsLevelStartEvent", analyticsLevelStartEvent);
    f("analyticsLevelRestartEvent", analyticsLevelRestartEvent);
    f("analyticsLevelCompletedEvent", analyticsLevelCompletedEvent);
    f("analyticsLevelFailedEvent", analyticsLevelFailedEvent);
}

}  // namespace Kestrune::Analytics
