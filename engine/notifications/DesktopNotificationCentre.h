// The desktop notification centre. The schedule lives in a JSON file in the data folder, so
// it outlasts the process the way a phone's does: a restart finds the last run's reminders
// and a new schedule visibly replaces them. Poll() (once per frame) shows every reminder
// that has come due: as a desktop notification when a session bus is there, else as a log
// line. A missing or damaged schedule file starts an empty schedule (logged, never fatal).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/notifications/NotificationCentre.h"

namespace Engine::Notifications {

// Where a due notification goes.
class INotificationDisplay {
public:
    virtual ~INotificationDisplay() = default;
    virtual void Show(const ScheduledNotification& n, const NotificationChannel& channel) = 0;
    // Takes down everything shown.
    virtual void CloseAll() = 0;
    virtual std::string Name() const = 0;
};

// The desktop's notification service when a session bus answers, else the log.
std::unique_ptr<INotificationDisplay> MakeDesktopDisplay(const std::string& appName);

class DesktopNotificationCentre : public INotificationCentre {
public:
    DesktopNotificationCentre(std::string schedulePath,
                              std::unique_ptr<INotificationDisplay> display);

    void CancelAll() override;
    void RegisterChannel(const NotificationChannel& channel) override;
    int64_t Schedule(ScheduledNotification notification) override;
    std::vector<ScheduledNotification> Pending() const override { return pending_; }

    // Shows and removes every notification whose time is at or before `now` (Unix seconds).
    // Returns how many were shown.
    int Poll(int64_t now);
    static int64_t Now();

    // A schedule file's content; throws std::exception subclasses on anything malformed.
    struct StoredSchedule {
        std::vector<NotificationChannel> channels;
        std::vector<ScheduledNotification> pending;  // earliest first
        int64_t nextId = 1;
    };
    static StoredSchedule ParseSchedule(const std::string& text);

    const std::string& SchedulePath() const { return path_; }

private:
    void Load();
    void Store() const;

    std::string path_;
    std::unique_ptr<INotificationDisplay> display_;
    std::map<std::string, NotificationChannel> channels_;
    std::vector<ScheduledNotification> pending_;
    int64_t nextId_ = 1;
};

}  // namespace Engine::Notifications
