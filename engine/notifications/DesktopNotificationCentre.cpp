/*
 * Keeps reminders sorted by fire time in memory, mirrors them to a JSON file and hands due ones to
 * a display. The constructor reads the file once; from then on memory leads, and scheduling,
 * cancelling, registering a channel or a poll that shows something rewrites the whole file.
 * Scheduling and parsing both keep the earliest reminder in front, so a poll need only look there.
 * The display is picked separately, libnotify or the log, and handed to the constructor.
 */
#include "engine/notifications/DesktopNotificationCentre.h"

#include <libnotify/notify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/log/Log.h"

namespace Engine::Notifications {

namespace {

using nlohmann::json;

class LogDisplay : public INotificationDisplay {
public:
    void Show(const ScheduledNotification& n, const NotificationChannel&) override {
        Log::Info("notification: " + n.title + " - " + n.text);
    }
    void CloseAll() override {}
    std::string Name() const override { return "log"; }
};

// Holds one reference to each notification it has shown, so that CloseAll can still close them;
// the destructor drops those references before shutting libnotify down.
class LibnotifyDisplay : public INotificationDisplay {
public:
    ~LibnotifyDisplay() override {
        for (NotifyNotification* n : shown_) g_object_unref(n);
        notify_uninit();
    }
    void Show(const ScheduledNotification& n, const NotificationChannel& channel) override {
        NotifyNotification* note = notify_notification_new(
            n.title.c_str(), n.text.c_str(), n.smallIcon.empty() ? nullptr : n.smallIcon.c_str());
        // High maps to critical, Default to normal, and Low, Min and None all map to low.
        notify_notification_set_urgency(
            note, channel.importance >= Importance::High  ? NOTIFY_URGENCY_CRITICAL
                  : channel.importance <= Importance::Low ? NOTIFY_URGENCY_LOW
                                                          : NOTIFY_URGENCY_NORMAL);
        GError* error = nullptr;
        if (!notify_notification_show(note, &error)) {
            // The bus went away: the reminder still reaches the player through the log.
            Log::Warning(std::string("desktop notification failed (") +
                         (error ? error->message : "unknown") + "): " + n.title + " - " + n.text);
            if (error) g_error_free(error);
            g_object_unref(note);
            return;
        }
        Log::Info("notification shown: " + n.title + " - " + n.text);
        shown_.push_back(note);
    }
    void CloseAll() override {
        for (NotifyNotification* n : shown_) {
            notify_notification_close(n, nullptr);
            g_object_unref(n);
        }
        shown_.clear();
    }
    std::string Name() const override { return "desktop"; }

private:
    std::vector<NotifyNotification*> shown_;
};

// The keys must match those ParseSchedule reads: it requires all of them except the two icons,
// which default to empty.
json ToJson(const ScheduledNotification& n) {
    return {{"id", n.id},
            {"channelId", n.channelId},
            {"title", n.title},
            {"text", n.text},
            {"smallIcon", n.smallIcon},
            {"largeIcon", n.largeIcon},
            {"fireTime", n.fireTime}};
}

}  // namespace

std::unique_ptr<INotificationDisplay> MakeDesktopDisplay(const std::string& appName) {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // The order matters: libnotify is initialised only when a bus address is set, and
    // LibnotifyDisplay, made only on success, undoes that in its destructor.
    if (bus && *bus && notify_init(appName.c_str())) {
        return std::make_unique<LibnotifyDisplay>();
    }
    return std::make_unique<LogDisplay>();
}

// A null display is replaced by the log one, so display_ can be used without checks.
DesktopNotificationCentre::DesktopNotificationCentre(std::string schedulePath,
                                                     std::unique_ptr<INotificationDisplay> display)
    : path_(std::move(schedulePath)),
      display_(display ? std::move(display) : std::make_unique<LogDisplay>()) {
    Load();
}

int64_t DesktopNotificationCentre::Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

DesktopNotificationCentre::StoredSchedule DesktopNotificationCentre::ParseSchedule(
    const std::string& text) {
    StoredSchedule out;
    json doc = json::parse(text);
    // A missing key or wrong type throws here, so one bad entry rejects the whole text.
    for (const json& c : doc.at("channels")) {
        // Clamped before the cast so that the enum holds a named value: 9 becomes High (4), -1
        // becomes None (0).
        const int importance =
            std::clamp(c.at("importance").get<int>(), 0, static_cast<int>(Importance::High));
        out.channels.push_back({c.at("id").get<std::string>(), c.at("name").get<std::string>(),
                                static_cast<Importance>(importance),
                                c.at("description").get<std::string>()});
    }
    // Highest id seen. With pending ids 5 and 7 and a stored counter of 3, the next id is 8; with
    // nothing pending it is at least 1.
    int64_t maxId = 0;
    for (const json& j : doc.at("pending")) {
        ScheduledNotification n;
        n.id = j.at("id").get<int64_t>();
        n.channelId = j.at("channelId").get<std::string>();
        n.title = j.at("title").get<std::string>();
        n.text = j.at("text").get<std::string>();
        n.smallIcon = j.value("smallIcon", "");
        n.largeIcon = j.value("largeIcon", "");
        n.fireTime = j.at("fireTime").get<int64_t>();
        maxId = std::max(maxId, n.id);
        out.pending.push_back(std::move(n));
    }
    // Ids stay unique even when the stored counter was edited by hand.
    out.nextId = std::max(doc.value("nextId", int64_t{1}), maxId + 1);
    // Poll and Schedule rely on this order; the stable sort keeps reminders with equal times in
    // file order.
    std::stable_sort(out.pending.begin(), out.pending.end(),
                     [](const auto& a, const auto& b) { return a.fireTime < b.fireTime; });
    return out;
}

void DesktopNotificationCentre::Load() {
    std::ifstream in(path_, std::ios::binary);
    if (!in) return;
    std::ostringstream text;
    text << in.rdbuf();
    try {
        // Parsed into a separate value first, so a throw leaves the members at their initial empty
        // state.
        StoredSchedule stored = ParseSchedule(text.str());
        for (auto& c : stored.channels) channels_[c.id] = c;
        pending_ = std::move(stored.pending);
        nextId_ = stored.nextId;
    } catch (const std::exception& e) {
        Log::Error("notification schedule " + path_ + " is damaged (" + e.what() +
                   "): starting an empty schedule");
        return;
    }
    Log::Info("notification schedule " + path_ + ": " + std::to_string(pending_.size()) +
              " reminders pending from the last run");
}

void DesktopNotificationCentre::Store() const {
    json channels = json::array();
    for (const auto& [id, c] : channels_)
        channels.push_back({{"id", c.id},
                            {"name", c.name},
                            {"importance", static_cast<int>(c.importance)},
                            {"description", c.description}});
    json pending = json::array();
    for (const auto& n : pending_) pending.push_back(ToJson(n));
    json doc = {{"channels", channels}, {"pending", pending}, {"nextId", nextId_}};
    // Written beside and renamed over, so a crash mid-write leaves the old schedule whole.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    // Per process, so two games sharing the folder never write into one temporary file.
    const std::string tmp = path_ + "-tmp" + std::to_string(::getpid());
    {
        // The enclosing block closes the stream, flushing it before the rename below.
        std::ofstream out(tmp, std::ios::trunc);
        out << doc.dump(2) << "\n";
        if (!out) {
            Log::Error("cannot write the notification schedule " + tmp);
            return;
        }
    }
    std::filesystem::rename(tmp, path_, ec);
    if (ec) Log::Error("cannot replace the notification schedule " + path_ + ": " + ec.message());
}

// Channels and the id counter survive, so ids of cancelled reminders are not handed out again.
void DesktopNotificationCentre::CancelAll() {
    if (!pending_.empty())
        Log::Info("cancelled " + std::to_string(pending_.size()) + " scheduled reminders");
    display_->CloseAll();
    pending_.clear();
    Store();
}

void DesktopNotificationCentre::RegisterChannel(const NotificationChannel& channel) {
    channels_[channel.id] = channel;
    Store();
}

// Overwrites any id the caller set. The upper bound puts a reminder after those with the same
// time: with times 10, 20, 20, 30, a new 20 goes in fourth, just before 30.
int64_t DesktopNotificationCentre::Schedule(ScheduledNotification n) {
    n.id = nextId_++;
    auto at =
        std::upper_bound(pending_.begin(), pending_.end(), n.fireTime,
                         [](int64_t t, const ScheduledNotification& p) { return t < p.fireTime; });
    pending_.insert(at, n);
    Store();
    return n.id;
}

int DesktopNotificationCentre::Poll(int64_t now) {
    // Returns before Store, so a frame with nothing due does not write the file.
    if (pending_.empty() || pending_.front().fireTime > now) return 0;
    int shown = 0;
    while (!pending_.empty() && pending_.front().fireTime <= now) {
        // Copied because the erase below destroys the element. With times 10, 20, 30 and now at
        // 20, the loop shows two and leaves 30.
        ScheduledNotification n = pending_.front();
        pending_.erase(pending_.begin());
        auto ch = channels_.find(n.channelId);
        // A reminder whose channel was never registered still shows, with default importance.
        NotificationChannel channel = ch != channels_.end() ? ch->second : NotificationChannel{};
        display_->Show(n, channel);
        ++shown;
    }
    Store();
    return shown;
}

}  // namespace Engine::Notifications
