// The platform's local notification centre: one or more channels and notifications scheduled
// to fire at a wall-clock time. The run installs one centre; until then a memory-only one
// keeps the schedule for the run and shows nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Engine::Notifications {

// How insistently a channel's notifications interrupt.
enum class Importance { None, Min, Low, Default, High };

struct NotificationChannel {
    std::string id;
    std::string name;
    Importance importance = Importance::Default;
    std::string description;
};

struct ScheduledNotification {
    int64_t id = 0;
    std::string channelId;
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    // Seconds since the Unix epoch.
    int64_t fireTime = 0;
};

class INotificationCentre {
public:
    virtual ~INotificationCentre() = default;
    // Removes what is shown and everything still scheduled.
    virtual void CancelAll() = 0;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // Returns the notification's id.
    virtual int64_t Schedule(ScheduledNotification notification) = 0;
    // Still to fire, earliest first.
    virtual std::vector<ScheduledNotification> Pending() const = 0;
};

class MemoryNotificationCentre : public INotificationCentre {
public:
    void CancelAll() override { pending_.clear(); }
    void RegisterChannel(const NotificationChannel&) override {}
    int64_t Schedule(ScheduledNotification notification) override;
    std::vector<ScheduledNotification> Pending() const override { return pending_; }

private:
    std::vector<ScheduledNotification> pending_;
    int64_t nextId_ = 1;
};

// The installed centre (never null); Install(nullptr) goes back to the memory-only one.
INotificationCentre& Centre();
void InstallCentre(INotificationCentre* centre);

}  // namespace Engine::Notifications
