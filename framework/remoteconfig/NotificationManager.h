// NotificationManager: the reminder notifications, rebuilt from scratch at every launch:
// whatever an earlier run left scheduled or shown is cancelled, the one channel registered,
// then preScheduleTime reminders scheduled, the i-th one interval × i seconds ahead of now
// for a statement picked at random (repeats allowed).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/notifications/NotificationCentre.h"
#include "framework/core/BaseSO.h"

namespace Kestrune::RemoteConfig {

struct NotificationStatement {
    std::string text;
    std::string title;
    std::string smallIcon;
    std::string largeIcon;
    // Seconds.
    int64_t interval = 0;
    void Fields(Engine::FieldVisitor& f);
};

class NotificationManager : public Core::BaseSO {
public:
    std::string channelId;
    std::string channelName;
    Engine::Notifications::Importance importance = Engine::Notifications::Importance::Default;
    std::string channelDescription;
    int32_t preScheduleTime = 0;
    std::vector<NotificationStatement> statements;

    // On the installed notification centre, at the current time.
    void Schedule();
    // `now` in Unix seconds.
    void Schedule(Engine::Notifications::INotificationCentre& centre, int64_t now);

    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Kestrune::RemoteConfig

template <>
struct Engine::EnumNames<Engine::Notifications::Importance> {
    static std::span<const std::string_view> Get() {
        static constexpr std::array<std::string_view, 5> names{"None", "Min", "Low", "Default",
                                                               "High"};
        return names;
    }
};
