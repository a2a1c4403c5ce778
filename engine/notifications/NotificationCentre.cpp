/*
 * Keeps a time-ordered schedule in memory and hands out the installed centre, or one shared
 * memory-only instance when none is.
 */
#include "engine/notifications/NotificationCentre.h"

#include <algorithm>

namespace Engine::Notifications {

int64_t MemoryNotificationCentre::Schedule(ScheduledNotification n) {
    n.id = nextId_++;
    auto at =
        std::upper_bound(pending_.begin(), pending_.end(), n.fireTime,
                         [](int64_t t, const ScheduledNotification& p) { return t < p.fireTime; });
    pending_.insert(at, n);
    return n.id;
}

namespace {
// Not owned: a centre must outlive its installation, so install another or null before destroying
// it.
INotificationCentre* installed = nullptr;
}

INotificationCentre& Centre() {
    static MemoryNotificationCentre fallback;
    return installed ? *installed : fallback;
}

void InstallCentre(INotificationCentre* centre) {
    installed = centre;
}

}  // namespace Engine::Notifications
