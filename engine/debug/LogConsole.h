// The log console: an engine log sink that keeps the latest lines and shows them in the
// overlay with one filter toggle per level.
#pragma once

#include <deque>

#include "engine/log/Log.h"

namespace Engine {

class LogConsole {
public:
    explicit LogConsole(size_t capacity = 2000);
    ~LogConsole();
    LogConsole(const LogConsole&) = delete;
    LogConsole& operator=(const LogConsole&) = delete;

    bool ShowLevel(LogLevel level) const { return show_[static_cast<int>(level)]; }
    void SetShowLevel(LogLevel level, bool show) { show_[static_cast<int>(level)] = show; }
    const std::deque<LogEntry>& Entries() const { return entries_; }
    // Lines that pass the filters, oldest first.
    std::vector<const LogEntry*> Visible() const;
    void Clear() { entries_.clear(); }
    // ImGui window (call between NewFrame and Render).
    void Draw(bool* open);

private:
    size_t capacity_;
    int sink_;
    std::deque<LogEntry> entries_;
    bool show_[3] = {true, true, true};
    bool autoScroll_ = true;
};

}  // namespace Engine
