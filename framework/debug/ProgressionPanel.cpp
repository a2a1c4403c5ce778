/*
 * Draws a live ImGui window over the progression assets. Enabling the component registers Draw
 * with the overlay and disabling it removes it; in between, the overlay's frame calls it. Draw
 * reads the testers' switch once per frame and hands it to the sections that have buttons, so they
 * agree on whether to offer them. No values are cached here: text is read from the assets each
 * time, and buttons call the assets' own methods or raise their events.
 */
#include "framework/debug/ProgressionPanel.h"

#include <imgui.h>

#include <string>

#include "engine/core/Fields.h"
#include "framework/utils/TimeUtils.h"

namespace Kestrune::Debug {

using namespace Progression;

namespace {
// The enumeration names are literals, so their views end in a terminator.
const char* Name(ResetType t) {
    auto names = Engine::EnumNames<ResetType>::Get();
    auto i = static_cast<size_t>(t);
    // A value outside the enumeration shows as "?" instead of reading past the end of the names.
    return i < names.size() ? names[i].data() : "?";
}
const char* Name(PlayState s) {
    auto names = Engine::EnumNames<PlayState>::Get();
    auto i = static_cast<size_t>(s);
    return i < names.size() ? names[i].data() : "?";
}
}  // namespace

void ProgressionPanel::DoEnable() {
    BaseMono::DoEnable();
    // The callback captures this, so it must not outlive the component: DoDisable removes it, and
    // so does the destructor of panel_. With no overlay, Open returns false and the panel is
    // simply not drawn.
    panel_.Open([this] { Draw(); });
}

void ProgressionPanel::DoDisable() {
    BaseMono::DoDisable();
    panel_.Close();
}

void ProgressionPanel::Draw() {
    bool act = DebugTools::TesterTools();
    // FirstUseEver applies the position and size only when ImGui has none stored for this window,
    // so a tester's own layout is kept.
    ImGui::SetNextWindowPos(ImVec2(820, 30), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(450, 660), ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Progression")) {
        // ImGui wants an End for each Begin, even when Begin returns false for a collapsed window.
        ImGui::End();
        return;
    }
    if (!act) ImGui::TextDisabled("read only (the buttons need a tester build and --tester)");
    for (MissionGroup* g : groups)
        if (g) DrawGroup(*g, act);
    if (dailyReward) DrawDaily(*dailyReward, act);
    if (offlineReward) DrawOffline(*offlineReward);
    if (levelManager) DrawLevels(*levelManager, act);
    ImGui::End();
}

void ProgressionPanel::DrawGroup(MissionGroup& g, bool act) {
    std::string title = "Missions: " + g.Id();
    // Returning here, before PushID, keeps the ID stack balanced.
    if (!ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) return;
    ImGui::PushID(&g);
    ImGui::Text("%s reset, next in %s, last reset on day %lld", Name(g.resetType),
                Utils::TimeUtils::FormatTimeSpan(g.RemainTime).c_str(),
                static_cast<long long>(g.LastTimeReset()));
    if (g.currency)
        ImGui::Text("%s: %s", g.currency->Id().c_str(), g.currency->Value().ToString().c_str());
    for (Mission* m : g.missions) {
        if (!m) continue;
        // Each mission has the same button labels, and ImGui tells widgets apart by ID, so the
        // mission's address scopes them. The null check stands before the push, so that continue
        // cannot skip a PopID.
        ImGui::PushID(m);
        ImGui::BulletText("%s", m->Description().c_str());
        ImGui::SameLine();
        // Claimed is tested first, so it wins if a mission reports both states.
        std::string state = m->Value().ToString() + " / " + m->targetValue.ToString() +
                            (m->Claimed()     ? "  claimed"
                             : m->Claimable() ? "  claimable"
                                              : "");
        ImGui::TextDisabled("%s", state.c_str());
        if (act) {
            ImGui::SameLine();
            // The button is evaluated before the event check, so it is drawn even for a mission
            // without an event, where a click does nothing. Raising the event, rather than
            // changing the mission, also reaches the event's other listeners.
            if (ImGui::SmallButton("+1") && m->event) m->event->Raise(DataTypes::ShortDouble(1.0));
            ImGui::SameLine();
            if (ImGui::SmallButton("Claim")) m->Claim();
        }
        ImGui::PopID();
    }
    // Testing act first means the button is not even submitted in read-only mode. The rows above
    // are already drawn, so they show the reset in the next frame.
    if (act && ImGui::SmallButton("Reset group")) g.ResetValue();
    ImGui::PopID();
}

void ProgressionPanel::DrawDaily(DailyReward& d, bool act) {
    std::string title = "Daily reward: " + d.Id();
    if (!ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) return;
    ImGui::Text("day %d of %d unlocked, %d claimed%s", d.DayCount(), DailyReward::CycleDays,
                d.DayClaimed(), d.Claimable() ? ", claimable" : "");
    ImGui::Text("last checked on day %lld", static_cast<long long>(d.LastDay()));
    if (act && d.Claimable() && ImGui::SmallButton("Claim day")) d.Claim();
}

void ProgressionPanel::DrawOffline(OfflineReward& o) {
    std::string title = "Offline reward: " + o.Id();
    if (!ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) return;
    ImGui::Text("bonus %s, level %d", o.Bonus.ToString().c_str(),
                o.adventureLevel ? o.adventureLevel->Value() : 0);
    ImGui::Text("paid for %.0f s to %.0f s away, %.3f coins a second per level",
                static_cast<double>(o.minOfflineTime), static_cast<double>(o.maxOfflineTime),
                static_cast<double>(o.goldFactor));
    if (o.lastTimeActive) {
        // Both times are in seconds: with the clock at 1000 and a stored 940, the line shows a
        // span of 60 s.
        double away = Utils::TimeUtils::CurrentSeconds() - o.lastTimeActive->Value();
        ImGui::Text("last active %s ago", Utils::TimeUtils::FormatTimeSpan(away).c_str());
    }
}

void ProgressionPanel::DrawLevels(LevelManager& m, bool act) {
    std::string title = "Levels: " + m.Id();
    if (!ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) return;
    LevelData* current = m.GetCurrentLevel();
    ImGui::Text("%d levels, %d completed, state %s", m.LevelCount(), m.CompletedLevelCount(),
                Name(m.State()));
    if (!current) {
        ImGui::TextDisabled("no current level");
        return;
    }
    // DisplayIndex counts from zero, so 4 is shown as level 5.
    ImGui::Text("current %s (position %d, shown as level %d), attempts %d", current->Id().c_str(),
                current->Index, current->DisplayIndex + 1, m.GetLevelAttempt(current->Id()));
    if (LevelData* next = m.GetNextLevel()) ImGui::Text("next %s", next->Id().c_str());
    if (!act) return;
    // A copy, so the calls below keep a valid id even when a transition changes the current level.
    std::string id = current->Id();
    if (ImGui::SmallButton("Start")) m.OnLevelStart(id);
    ImGui::SameLine();
    if (ImGui::SmallButton("Complete")) m.OnLevelCompleted(id);
    ImGui::SameLine();
    if (ImGui::SmallButton("Fail")) m.OnLevelFailed(id);
    ImGui::SameLine();
    if (ImGui::SmallButton("Restart")) m.OnLevelRestart(id);
    ImGui::SameLine();
    if (ImGui::SmallButton("Next")) m.OnNextLevel();
}

void ProgressionPanel::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("groups", groups);
    f("dailyReward", dailyReward);
    f("offlineReward", offlineReward);
    f("levelManager", levelManager);
}

}  // namespace Kestrune::Debug
