/*
 * Keeps a bounded queue of log entries and draws it as an ImGui window. The constructor registers
 * a sink that captures this, so logged entries land in the queue until the destructor removes the
 * sink. Drawing passes the queue through the per-level toggles and prints what is left.
 */
#include "engine/debug/LogConsole.h"

#include <imgui.h>

namespace Engine {

LogConsole::LogConsole(size_t capacity) : capacity_(capacity) {
    sink_ = Log::AddSink([this](const LogEntry& e) {
        // Appending comes before the size check, so at a capacity of 2000 the 2001st line pushes
        // out the oldest, and a capacity of 0 keeps nothing.
        entries_.push_back(e);
        if (entries_.size() > capacity_) entries_.pop_front();
    });
}

LogConsole::~LogConsole() {
    Log::RemoveSink(sink_);
}

// The pointers aim into the deque, so they hold only until their entry is evicted or cleared.
std::vector<const LogEntry*> LogConsole::Visible() const {
    std::vector<const LogEntry*> out;
    for (auto& e : entries_)
        if (ShowLevel(e.level)) out.push_back(&e);
    return out;
}

void LogConsole::Draw(bool* open) {
    ImGui::SetNextWindowSize(ImVec2(520, 260), ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Log", open)) {
        // ImGui wants End even when Begin reports a collapsed window.
        ImGui::End();
        return;
    }
    ImGui::Checkbox("Info", &show_[0]);
    ImGui::SameLine();
    ImGui::Checkbox("Warning", &show_[1]);
    ImGui::SameLine();
    ImGui::Checkbox("Error", &show_[2]);
    ImGui::SameLine();
    if (ImGui::Button("Clear")) Clear();
    ImGui::SameLine();
    ImGui::Checkbox("Follow", &autoScroll_);
    ImGui::Separator();
    ImGui::BeginChild("lines");
    for (auto* e : Visible()) {
        ImVec4 c = e->level == LogLevel::Error     ? ImVec4(1.f, 0.4f, 0.4f, 1.f)
                   : e->level == LogLevel::Warning ? ImVec4(1.f, 0.85f, 0.3f, 1.f)
                                                   : ImVec4(0.85f, 0.85f, 0.85f, 1.f);
        ImGui::PushStyleColor(ImGuiCol_Text, c);
        if (e->context.empty())
            ImGui::TextUnformatted(e->message.c_str());
        else
            ImGui::Text("[%s] %s", e->context.c_str(), e->message.c_str());
        ImGui::PopStyleColor();
    }
    // Follows new lines only while the view is already at the bottom, so scrolling up to read is
    // not undone.
    if (autoScroll_ && ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.f);
    ImGui::EndChild();
    ImGui::End();
}

}  // namespace Engine
