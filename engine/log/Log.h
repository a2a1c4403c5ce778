// The engine log: the one sink every framework and game line goes through. Lines are
// values, never format strings. Sinks (console, the debug overlay, a test capture) are
// called in the order they were added.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string message;
    // Name of the object the line is attached to (empty when none).
    std::string context;
};

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Info(std::string_view message, std::string_view context = {});
    static void Warning(std::string_view message, std::string_view context = {});
    static void Error(std::string_view message, std::string_view context = {});
    static void Write(LogLevel level, std::string_view message, std::string_view context = {});

    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // The standard streams sink (on by default): info to stdout, warnings and errors to stderr.
    static void SetConsole(bool on);
    static void SetMinimumConsoleLevel(LogLevel level);
};

// Collects every line written while it lives; tests read it.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    std::vector<std::string> Messages(LogLevel level) const;
    bool Contains(std::string_view fragment) const;
    size_t Count(LogLevel level) const;
    void Clear() { entries_.clear(); }

private:
    int sink_ = 0;
    std::vector<LogEntry> entries_;
};

const char* ToString(LogLevel level);

}  // namespace Engine
