/*
 * Turns the authored channel and statements into scheduled notifications. The Schedule() overload
 * without arguments supplies the installed centre and the system clock; the other does the work on
 * whatever centre and time it is given, so the same inputs can be replayed. Fields exposes the
 * authored values to the engine's field visitor under their names.
 */
#include "framework/remoteconfig/NotificationManager.h"

#include <chrono>
#include <stdexcept>

#include "engine/core/Fields.h"
#include "engine/math/Random.h"

namespace Kestrune::RemoteConfig {

namespace N = Engine::Notifications;

void NotificationStatement::Fields(Engine::FieldVisitor& f) {
    f("text", text);
    f("title", title);
    f("smallIcon", smallIcon);
    f("largeIcon", largeIcon);
    f("interval", interval);
}

void NotificationManager::Fields(Engine::FieldVisitor& f) {
    BaseSO::Fields(f);
    f("channelId", channelId);
    f("channelName", channelName);
    f("importance", importance);
    f("channelDescription", channelDescription);
    f("preScheduleTime", preScheduleTime);
    f("statements", statements);
}

void NotificationManager::Schedule() {
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    Schedule(N::Centre(), now);
}

void NotificationManager::Schedule(N::INotificationCentre& centre, int64_t now) {
    // Clearing comes first, since the loop below only adds; without it each launch would pile new
    // reminders onto the old.
    centre.CancelAll();
    centre.RegisterChannel({channelId, channelName, importance, channelDescription});
    // A count of zero or less needs no statements: the loop is skipped and no reminders remain
    // scheduled.
    if (preScheduleTime > 0 && statements.empty())
        throw std::logic_error("NotificationManager \"" + id + "\": no statements to schedule");
    // A generator of its own: which reminder text comes up must not move the game's seeded
    // stream, or a --seed run would play a different match than the same seed did before.
    Engine::Random pick(static_cast<uint64_t>(now));
    for (int32_t i = 1; i <= preScheduleTime; ++i) {
        // The index relies on Range leaving out its upper bound.
        const NotificationStatement& s =
            statements[static_cast<size_t>(pick.Range(0, static_cast<int>(statements.size())))];
        N::ScheduledNotification n;
        n.channelId = channelId;
        n.title = s.title;
        n.text = s.text;
        n.smallIcon = s.smallIcon;
        n.largeIcon = s.largeIcon;
        // With an interval of 86400, the third reminder fires at now + 259200. Each pick uses its
        // own statement's interval, so with mixed intervals the fire times need not rise with i.
        n.fireTime = now + s.interval * i;
        centre.Schedule(std::move(n));
    }
}

}  // namespace Kestrune::RemoteConfig
