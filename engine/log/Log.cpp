/*
 * Sends each log line to the console and to the registered sinks. Every level goes through Write,
 * which copies the shared settings and sink list under one mutex, then prints and calls the sinks
 * with the mutex free. LogCapture is a sink that registers itself on construction, stores the
 * entries and unregisters when destroyed.
 */
#include "engine/log/Log.h"

#include <cstdio>
#include <mutex>

namespace Engine {

namespace {
struct SinkEntry {
    int id;
    Log::Sink sink;
};
struct LogState {
    std::mutex mutex;  // ad and analytics callbacks may log from other threads
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    bool console = true;
    LogLevel minConsole = LogLevel::Info;
};
LogState& State() {
    // Built on first use, so logging from another file's static initialiser finds it ready.
    static LogState s;
    return s;
}
}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Info(std::string_view m, std::string_view c) {
    Write(LogLevel::Info, m, c);
}
void Log::Warning(std::string_view m, std::string_view c) {
    Write(LogLevel::Warning, m, c);
}
void Log::Error(std::string_view m, std::string_view c) {
    Write(LogLevel::Error, m, c);
}

void Log::Write(LogLevel level, std::string_view message, std::string_view context) {
    // Owned strings give printf the terminated text a string_view may lack.
    LogEntry e{level, std::string(message), std::string(context)};
    std::vector<SinkEntry> sinks;
    bool console;
    LogLevel minConsole;
    {
        std::lock_guard lock(State().mutex);
        // Copied so sinks run unlocked: one that logs or adds a sink would otherwise lock this
        // non-recursive mutex twice.
        sinks = State().sinks;
        console = State().console;
        minConsole = State().minConsole;
    }
    // The minimum level filters the console only; sinks get every line.
    if (console && level >= minConsole) {
        FILE* out = level == LogLevel::Info ? stdout : stderr;
        if (e.context.empty()) {
            std::fprintf(out, "[%s] %s\n", ToString(level), e.message.c_str());
        } else {
            std::fprintf(out, "[%s] %s (%s)\n", ToString(level), e.message.c_str(),
                         e.context.c_str());
        }
        std::fflush(out);
    }
    for (auto& s : sinks) s.sink(e);
}

int Log::AddSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    // Ids count up from 1 and are not reused, so removing an old id cannot hit a newer sink.
    int id = State().nextId++;
    State().sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(State().mutex);
    auto& v = State().sinks;
    std::erase_if(v, [id](const SinkEntry& s) { return s.id == id; });
}

void Log::SetConsole(bool on) {
    std::lock_guard lock(State().mutex);
    State().console = on;
}

void Log::SetMinimumConsoleLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().minConsole = level;
}

LogCapture::LogCapture() {
    // The sink holds `this`, which is why the class cannot be copied.
    sink_ = Log::AddSink([this](const LogEntry& e) { entries_.push_back(e); });
}
LogCapture::~LogCapture() {
    Log::RemoveSink(sink_);
}

std::vector<std::string> LogCapture::Messages(LogLevel level) const {
    std::vector<std::string> out;
    for (auto& e : entries_)
        if (e.level == level) out.push_back(e.message);
    return out;
}

bool LogCapture::Contains(std::string_view fragment) const {
    // Only messages are searched, not contexts; an empty fragment matches as soon as there is one
    // entry.
    for (auto& e : entries_)
        if (e.message.find(fragment) != std::string::npos) return true;
    return false;
}

size_t LogCapture::Count(LogLevel level) const {
    size_t n = 0;
    for (auto& e : entries_) n += e.level == level;
    return n;
}

}  // namespace Engine
