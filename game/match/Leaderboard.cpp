/*
 * Builds the match roster and keeps it in ranking order. GenerateRunnerStatus creates one record
 * per participant, the player first, and subscribes to its change event; from then on a score or
 * status change makes the record fire, the leaderboard re-sorts and its own event tells listeners.
 * owned_ keeps the records alive while RunnerStatuses holds the sorted plain pointers, so the two
 * are filled and cleared together.
 */
#include "game/match/Leaderboard.h"

#include <algorithm>

#include "engine/collation/Collation.h"
#include "engine/core/Fields.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace Cragwatch {

RunnerStatus::RunnerStatus(bool isPlayer, std::string name, Cragwatch::Status status,
                           Cragwatch::Skin* skin, float delay)
    : Name(std::move(name)), Status(status), IsPlayer(isPlayer), Skin(skin), Delay(delay) {}

void RunnerStatus::Set(Cragwatch::Status s) {
    Status = s;
    OnChangedEvent();
}

void RunnerStatus::OnScore(int32_t score) {
    // Score and time are both set before the event, since the re-sort it triggers reads them.
    Score += score;
    CollectTime = Engine::Time::GameTime();
    OnChangedEvent();
}

void RunnerStatus::OnNameChange(std::string value) {
    Name = std::move(value);
    // A separate event that the leaderboard does not subscribe to, so a new name affects the order
    // only at the next re-sort.
    OnNameChangedEvent();
}

// Higher score first, then the earlier collect time, so 3 points at 40 s rank above 3 points at 52
// s. Equal records give false both ways, which the stable sort needs.
bool RanksBefore(const RunnerStatus& a, const RunnerStatus& b) {
    if (a.Score != b.Score) return a.Score > b.Score;
    if (a.CollectTime != b.CollectTime) return a.CollectTime < b.CollectTime;
    if (a.Status != b.Status)
        return static_cast<int32_t>(a.Status) < static_cast<int32_t>(b.Status);
    return Engine::Collation::CompareNames(a.Name, b.Name) < 0;
}

namespace {
std::string Trim(std::string_view s) {
    const char* ws = " \t\r\n\v\f";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(ws);
    return std::string(s.substr(b, e - b + 1));
}
}  // namespace

std::vector<std::string> Leaderboard::NamePool() const {
    std::vector<std::string> pool;
    size_t start = 0;
    // start equals the size after a trailing comma or for an empty list; that last empty piece is
    // dropped. "Ann, Bob,,Cy" gives Ann, Bob and Cy.
    while (start <= botNames.size()) {
        size_t comma = botNames.find(',', start);
        if (comma == std::string::npos) comma = botNames.size();
        std::string piece = Trim(std::string_view(botNames).substr(start, comma - start));
        // An empty piece (",," or a trailing comma) would name a runner "".
        if (!piece.empty()) pool.push_back(std::move(piece));
        start = comma + 1;
    }
    return pool;
}

void Leaderboard::Clear() {
    RunnerStatuses.clear();
    owned_.clear();
}

void Leaderboard::GenerateRunnerStatus(int count, std::span<Skin* const> skins,
                                       Engine::Random& random) {
    std::vector<std::string> pool = NamePool();
    Clear();
    // Records 0 to a start connected; later ones start as Connecting, with delays that do not
    // shrink. With count 6 and a = 1, record 2 gets 3 plus up to 1 second, record 3 up to 5 in
    // all.
    const int a = random.Range(0, count / 2);
    float delay = 3.f;
    for (int i = 0; i < count; ++i) {
        std::string name;
        if (i == 0) {
            name = playerName ? playerName->Value() : std::string();
        } else if (!pool.empty()) {
            name = pool[static_cast<size_t>(random.Range(0, static_cast<int>(pool.size())))];
        } else {
            // The loader refuses pools smaller than a chapter needs; never draw from nothing.
            name = "Runner " + std::to_string(i);
            Engine::Log::Error("leaderboard \"" + id + "\": the bot name pool ran out");
        }
        // Takes one matching entry out after use, the player's name included if the pool holds it.
        auto it = std::find(pool.begin(), pool.end(), name);
        if (it != pool.end()) pool.erase(it);
        if (i > a) delay += random.Range(0.f, 1.f);
        Skin* skin =
            static_cast<size_t>(i) < skins.size() ? skins[static_cast<size_t>(i)] : nullptr;
        auto record = std::make_unique<RunnerStatus>(
            i == 0, std::move(name), i > a ? Status::Connecting : Status::Connected, skin, delay);
        record->OnChangedEvent.Add([this] { UpdateLeaderboard(); });
        RunnerStatuses.push_back(record.get());
        owned_.push_back(std::move(record));
    }
    UpdateLeaderboard();
}

void Leaderboard::UpdateLeaderboard() {
    // A stable insertion sort: a roster is a handful of records, nearly in order after one
    // change, and it sorts in place where std::stable_sort would take a buffer every time.
    auto& list = RunnerStatuses;
    for (size_t i = 1; i < list.size(); ++i) {
        RunnerStatus* r = list[i];
        size_t j = i;
        // Stops at the first record that r does not beat: with scores 5, 3, 4 the 4 moves past the
        // 3 and stays behind the 5.
        for (; j > 0 && RanksBefore(*r, *list[j - 1]); --j) list[j] = list[j - 1];
        list[j] = r;
    }
    OnChangedEvent();
}

void Leaderboard::OnPlay() {
    // A record's change re-orders the list; walk a copy so each record is told once.
    std::vector<RunnerStatus*> records = RunnerStatuses;
    for (RunnerStatus* r : records) r->OnPlaying();
}

void Leaderboard::CheckChapters(std::span<GameMode* const> chapters,
                                std::vector<ContentProblem>& problems) const {
    std::vector<std::string> sorted = NamePool();
    std::sort(sorted.begin(), sorted.end());
    // unique drops only neighbouring repeats, hence the sort; Ann, Bob, Ann counts as 2.
    const size_t distinct =
        static_cast<size_t>(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
    for (GameMode* m : chapters) {
        if (!m || m->playerCount <= 1) continue;
        const size_t need = static_cast<size_t>(m->playerCount - 1);
        if (distinct < need)
            problems.push_back(
                {"/botNames", "chapter \"" + m->id + "\" has " + std::to_string(m->playerCount) +
                                  " participants and needs " + std::to_string(need) +
                                  " different bot names, found " + std::to_string(distinct)});
    }
}

void Leaderboard::Fields(Engine::FieldVisitor& f) {
    BaseSO::Fields(f);
    f("playerName", playerName);
    f("botNames", botNames);
}

}  // namespace Cragwatch
