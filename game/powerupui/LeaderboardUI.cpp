/*
 * Keeps one row per roster entry and redraws rows as the data changes. The board listens for
 * roster changes and matches rows to entries by position, while each row also listens for its own
 * entry's name change. Rows hold plain pointers to the records, so UpdateLeaderboard first makes
 * rows forget records that have left the roster, and then adds, removes and sets up rows. Unused
 * rows go back to the pools.
 */
#include "game/powerupui/LeaderboardUI.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Fields.h"
#include "engine/format/Format.h"
#include "engine/text/RichText.h"
#include "engine/ui/Layout.h"
#include "game/powerupui/Spawn.h"

namespace Cragwatch::UI {

namespace {
void Show(const Engine::Ref<Engine::SceneObject>& o, bool on) {
    if (auto* obj = o.Get()) obj->SetActive(on);
}
void Show(const Engine::Ref<Engine::UI::Label>& l, bool on) {
    if (auto* label = l.Get()) label->Owner().SetActive(on);
}
// The badge around a score text.
void ShowBadge(const Engine::Ref<Engine::UI::Label>& l, bool on) {
    auto* label = l.Get();
    if (!label) return;
    // The badge is the label's parent, so its frame disappears along with the number; a label
    // without a parent is switched itself.
    Engine::SceneObject* badge = label->Owner().Parent();
    (badge ? *badge : label->Owner()).SetActive(on);
}
void SetText(const Engine::Ref<Engine::UI::Label>& l, const std::string& text) {
    if (auto* label = l.Get()) label->SetText(text);
}
}  // namespace

// --- row ---

void LeaderboardItem::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("backgroundOdd", backgroundOdd);
    f("backgroundEven", backgroundEven);
    f("waiting", waiting);
    f("firstScore", firstScore);
    f("secondScore", secondScore);
    f("thirdScore", thirdScore);
    f("fourthScore", fourthScore);
    f("nonScore", nonScore);
    f("isPlayer", isPlayer);
    f("botName", botName);
    f("playerName", playerName);
    f("killedName", killedName);
    f("deadIcon", deadIcon);
}

void LeaderboardItem::Unsubscribe() {
    if (status && token_) status->OnNameChangedEvent.Remove(token_);
    token_ = 0;
}

// Drops the pointer without calling Remove, because the record may no longer exist; Unsubscribe
// would reach into it.
void LeaderboardItem::Forget() {
    token_ = 0;
    status = nullptr;
}

void LeaderboardItem::Setup(int newIndex, RunnerStatus* entry) {
    // The roster refreshes on every score change; the same entry keeps its subscription.
    if (entry != status || !token_) {
        // Has to come before status changes, as the token belongs to the old record's event.
        Unsubscribe();
        status = entry;
        if (status) token_ = status->OnNameChangedEvent.Add([this] { Refresh(); });
    }
    index = newIndex;
    Refresh();
}

void LeaderboardItem::DoEnable() {
    BaseMono::DoEnable();
    if (status) Refresh();
}

void LeaderboardItem::Refresh() {
    if (!status) return;
    const RunnerStatus& s = *status;
    Show(backgroundEven, index % 2 == 0);
    Show(backgroundOdd, index % 2 != 0);
    Show(isPlayer, s.IsPlayer);
    // Escaped so that markup typed into a name shows as plain characters and doesn't format the
    // row.
    const std::string name = Engine::Text::EscapeRichText(s.Name);
    SetText(botName, name);
    SetText(playerName, name);
    SetText(killedName, name);
    const std::string score = Engine::Format("x{0}", s.Score);
    for (auto* l : {&firstScore, &secondScore, &thirdScore, &fourthScore}) SetText(*l, score);

    bool named = false, killed = false, ranked = false;
    // Connected shows a name but no score, Connecting just the waiting sign, and Dead swaps the
    // name for killedName but keeps its score.
    switch (s.Status) {
        case Status::Playing:
            named = ranked = true;
            break;
        case Status::Connected:
            named = true;
            break;
        case Status::Connecting:
            break;
        case Status::Dead:
            killed = ranked = true;
            break;
        default:
            // By now the texts and backgrounds are already set, but the labels and badges still
            // show the earlier state.
            throw std::out_of_range("status: " + std::to_string(static_cast<int32_t>(s.Status)));
    }
    Show(waiting, s.Status == Status::Connecting);
    Show(botName, named && !s.IsPlayer);
    Show(playerName, named && s.IsPlayer);
    Show(killedName, killed);
    Show(deadIcon, killed);
    // At most one badge shows: a score of 3 at index 0 lights firstScore, at index 5 fourthScore.
    // A score of 0 shows nonScore instead.
    bool scored = ranked && s.Score > 0;
    ShowBadge(firstScore, scored && index == 0);
    ShowBadge(secondScore, scored && index == 1);
    ShowBadge(thirdScore, scored && index == 2);
    ShowBadge(fourthScore, scored && index >= 3);
    Show(nonScore, ranked && s.Score == 0);
}

void LeaderboardItem::CleanUp() {
    BaseMono::CleanUp();
    // Needs status still set, so the pointer is cleared afterwards.
    Unsubscribe();
    status = nullptr;
}

void LeaderboardItem::OnDestroy() {
    Unsubscribe();
    BaseMono::OnDestroy();
}

// --- board ---

void LeaderboardUI::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("leaderboard", leaderboard);
    f("leaderboardItemPrefab", leaderboardItemPrefab);
    f("content", content);
}

LeaderboardItem* LeaderboardUI::NewItem() {
    if (!leaderboardItemPrefab || !content) return nullptr;
    return detail::SpawnWidget<LeaderboardItem>(pools, *leaderboardItemPrefab, content->Owner());
}

void LeaderboardUI::Initialize() {
    BaseMono::Initialize();
    // Lets later DoEnable calls update the board; until then they skip it, as the first update is
    // made here.
    initialized_ = true;
    UpdateLeaderboard();
}

void LeaderboardUI::UpdateLeaderboard() {
    if (!leaderboard) return;
    const auto& roster = leaderboard->RunnerStatuses;
    // Rows of a roster that was replaced must not touch its records again.
    for (auto& ref : items)
        if (auto* item = ref.Get();
            item && item->status &&
            std::find(roster.begin(), roster.end(), item->status) == roster.end())
            item->Forget();
    bool resized = false;
    while (items.size() < roster.size()) {
        auto* item = NewItem();
        // Without a template or content no row can be made, and the loop would never end; the next
        // update tries again.
        if (!item) break;
        items.emplace_back(item);
        resized = true;
    }
    while (items.size() > roster.size()) {
        if (auto* item = items.back().Get()) {
            // A null entry unsubscribes the row before it is pooled, so a waiting row no longer
            // reacts to its old runner. With 5 rows and 3 entries, rows 4 and 3 are released.
            item->Setup(0, nullptr);
            detail::ReleaseWidget(pools, item->Owner());
        }
        items.pop_back();
        resized = true;
    }
    // Bounded by items because there may be fewer rows than entries when NewItem failed, but never
    // more.
    for (size_t i = 0; i < items.size(); ++i)
        if (auto* item = items[i].Get()) item->Setup(static_cast<int>(i), roster[i]);
    // Rows that merely change content keep their places, so the layout is rebuilt just when their
    // number changed.
    if (resized && content) Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
}

void LeaderboardUI::ListenEvents() {
    BaseMono::ListenEvents();
    // The token test keeps a repeated call from subscribing twice, which would run each update
    // twice.
    if (leaderboard && !token_)
        token_ = leaderboard->OnChangedEvent.Add([this] { UpdateLeaderboard(); });
}

void LeaderboardUI::StopListenEvents() {
    if (leaderboard && token_) leaderboard->OnChangedEvent.Remove(token_);
    token_ = 0;
    BaseMono::StopListenEvents();
}

void LeaderboardUI::DoEnable() {
    BaseMono::DoEnable();
    if (initialized_) UpdateLeaderboard();
}

void LeaderboardUI::OnDestroy() {
    // Does nothing if StopListenEvents already ran, since that leaves the token at 0.
    if (leaderboard && token_) leaderboard->OnChangedEvent.Remove(token_);
    token_ = 0;
    BaseMono::OnDestroy();
}

}  // namespace Cragwatch::UI
