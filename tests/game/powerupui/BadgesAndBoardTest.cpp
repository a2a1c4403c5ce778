// The badge row of the power-ups taken and the in-match board, from their authored
// templates: which badges appear, the spent look, the description bubble on unscaled time,
// and every row state the roster can be in.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/time/Time.h"
#include "game/powerupui/LeaderboardUI.h"
#include "game/powerupui/PowerUpInfos.h"
#include "tests/game/powerupui/PowerUpUiFixture.h"

using namespace Cragwatch;
using namespace Cragwatch::UI;

namespace {

using Badges = Cragwatch::Testing::PowerUpUi;

// The power-ups are activated in a different order from the one expected below, so the test fails
// if the row merely follows the order of activation.
TEST_F(Badges, TheRowListsTheActivatedPowerUpsInTheManagersOrderOnceTheOfferCloses) {
    MatchSetUp();
    auto& row = *Widget("powerUpInfos").GetComponent<PowerUpInfos>();
    for (const char* id : {"powerUpMoreTime", "powerUpExtraLife", "powerUpCapacity"})
        Asset<PowerUp>(id).Activate();
    // Raising the closing event fills the row here; the other badge tests call the row's handler
    // directly.
    Asset<Kestrune::Events::Event>("powerUpPopupClosedEvent").Raise();
    std::vector<std::string> shown;
    for (auto& b : row.Badges()) {
        shown.push_back(b->powerUp->Id());
        EXPECT_EQ(b->desc->Text(), b->powerUp->Desc());
        EXPECT_FALSE(b->panel->ActiveSelf()) << "the bubble waits for a tap";
        // Full alpha is the unspent look; a used-up badge drops to 0.3.
        EXPECT_FLOAT_EQ(b->icon->GetColor().a, 1.f);
    }
    EXPECT_EQ(shown,
              (std::vector<std::string>{"powerUpCapacity", "powerUpExtraLife", "powerUpMoreTime"}));
    // Shown again (a second offer), the row is rebuilt rather than doubled.
    row.OnPowerUpPopupClosed();
    EXPECT_EQ(row.Badges().size(), 3u);
}

TEST_F(Badges, TheExtraLifeBadgeGreysOutWhenTheLastLifeIsUsed) {
    MatchSetUp();
    auto& life = Asset<PowerUp>("powerUpExtraLife");
    const float bonus = life.bonusValue;
    // Two lives are needed to tell a used life from the last one: with a single life the first
    // step would already grey the badge.
    life.bonusValue = 2.f;
    life.Activate();
    auto& row = *Widget("powerUpInfos").GetComponent<PowerUpInfos>();
    row.OnPowerUpPopupClosed();
    ASSERT_EQ(row.Badges().size(), 1u);
    PowerUpInfo& badge = *row.Badges()[0];
    // The launcher's use of a life: lowered without an event, switched off at zero.
    struct Step {
        float alpha;
        bool grey;
    };
    // Value goes from 2 to 1 and the badge keeps its look, then from 1 to 0, where Deactivate runs
    // and the badge turns grey at alpha 0.3.
    const Step steps[] = {{1.f, false}, {0.3f, true}};
    for (const Step& s : steps) {
        life.Value -= 1.f;
        if (life.Value <= 0.f) life.Deactivate();
        EXPECT_FLOAT_EQ(badge.icon->GetColor().a, s.alpha);
        const Engine::UI::UIMaterial* m = badge.icon->Material();
        // An icon without a material counts as not grey, so the test does not demand a material
        // before the last life is gone.
        EXPECT_EQ(m != nullptr && m->shader == Engine::UI::UIShader::Grayscale, s.grey);
    }
    // Puts the authored bonus back on the asset, which the test had changed in place.
    life.bonusValue = bonus;
}

TEST_F(Badges, ATapOpensTheBubbleForThreeSecondsOnUnscaledTime) {
    MatchSetUp();
    Asset<PowerUp>("powerUpWallHack").Activate();
    auto& row = *Widget("powerUpInfos").GetComponent<PowerUpInfos>();
    row.OnPowerUpPopupClosed();
    PowerUpInfo& badge = *row.Badges()[0];
    Engine::SceneObject& bubble = *badge.panel;
    badge.button->m_OnClick.Invoke();
    EXPECT_TRUE(badge.showing);
    EXPECT_TRUE(bubble.ActiveSelf());
    // The bubble is active at once but starts at scale zero and grows; by 0.35 s it has reached
    // full size.
    EXPECT_FLOAT_EQ(bubble.LocalScale().x, 0.f);
    Advance(0.35f);
    EXPECT_FLOAT_EQ(bubble.LocalScale().x, 1.f);
    badge.OnTap();  // ignored while open
    // This brings the time since the first tap to 2.85 s, just short of the three seconds, so the
    // bubble must still be at full size.
    Advance(2.5f);
    EXPECT_FLOAT_EQ(bubble.LocalScale().x, 1.f);
    // Now 3.75 s after the tap, which leaves time beyond the three seconds for the bubble to
    // close.
    Advance(0.9f);
    EXPECT_FALSE(bubble.ActiveSelf());
    EXPECT_FALSE(badge.showing);
    badge.OnTap();
    EXPECT_TRUE(badge.showing) << "a tap after it closed opens it again";
}

// --- board ---

struct Board : Cragwatch::Testing::PowerUpUi {
    // What a player can see of one row, reduced to flags and a badge number so that a whole row
    // compares in one check.
    struct Seen {
        bool waiting, bot, player, killed, dead;
        int badge;  // 0-3: that rank's badge, 4: nonScore, -1: none
        bool operator==(const Seen&) const = default;
    };
    // An unset reference counts as hidden, so a row lacking a part reads as not showing it.
    static bool On(const Engine::Ref<Engine::SceneObject>& o) { return o && o->ActiveSelf(); }
    static bool On(const Engine::Ref<Engine::UI::Label>& l) { return l && l->Owner().ActiveSelf(); }
    // Looks at the label's parent, because the rank badge is switched as a whole and the score
    // label sits inside it.
    static bool Badge(const Engine::Ref<Engine::UI::Label>& l) {
        return l && l->Owner().Parent()->ActiveSelf();
    }
    static Seen Look(LeaderboardItem& item) {
        Seen s{On(item.waiting),    On(item.botName),  On(item.playerName),
               On(item.killedName), On(item.deadIcon), -1};
        int shown = 0;
        const Engine::Ref<Engine::UI::Label>* badges[] = {&item.firstScore, &item.secondScore,
                                                          &item.thirdScore, &item.fourthScore};
        for (int i = 0; i < 4; ++i)
            if (Badge(*badges[i])) s.badge = i, ++shown;
        if (On(item.nonScore)) s.badge = 4, ++shown;
        // Two badges at once would otherwise pass as whichever was found last; 99 matches no
        // expected value, so the comparison fails.
        if (shown > 1) s.badge = 99;
        return s;
    }
};

TEST_F(Board, EachRowShowsItsEntryInTheStyleOfItsState) {
    using S = Cragwatch::Status;
    struct Case {
        S status;
        bool isPlayer;
        int score;
        int index;
        Seen seen;
    };
    // With a score, the index picks the badge and anything past 3 stays on the fourth, so index 5
    // gives 3. A playing or dead runner with score 0 gets badge 4 whatever its index, and one
    // still connecting or just connected gets none. A dead runner shows the killed name even when
    // it is the player.
    const Case cases[] = {
        {S::Playing, false, 2, 0, {false, true, false, false, false, 0}},
        {S::Playing, true, 2, 1, {false, false, true, false, false, 1}},
        {S::Playing, false, 1, 2, {false, true, false, false, false, 2}},
        {S::Playing, false, 1, 3, {false, true, false, false, false, 3}},
        {S::Playing, false, 1, 5, {false, true, false, false, false, 3}},
        {S::Playing, false, 0, 0, {false, true, false, false, false, 4}},
        {S::Connected, false, 0, 1, {false, true, false, false, false, -1}},
        {S::Connected, true, 0, 0, {false, false, true, false, false, -1}},
        {S::Connecting, false, 0, 2, {true, false, false, false, false, -1}},
        {S::Dead, false, 3, 1, {false, false, false, true, true, 1}},
        {S::Dead, true, 0, 4, {false, false, false, true, true, 4}},
    };
    auto& item = *Widget("leaderboardItem").GetComponent<LeaderboardItem>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.status)) + " index " +
                     std::to_string(c.index) + " score " + std::to_string(c.score));
        // The name holds a less-than sign on purpose: the labels must show it escaped rather than
        // let it open a markup tag.
        RunnerStatus entry(c.isPlayer, "Kai<3", c.status, nullptr, 0.f);
        entry.Score = c.score;
        item.Setup(c.index, &entry);
        EXPECT_EQ(Look(item), c.seen);
        // The stripes alternate by index, so exactly one of the two backgrounds is on for each
        // row.
        EXPECT_EQ(On(item.backgroundEven), c.index % 2 == 0);
        EXPECT_EQ(On(item.backgroundOdd), c.index % 2 == 1);
        EXPECT_EQ(On(item.isPlayer), c.isPlayer);
        EXPECT_EQ(item.botName->Text(), "Kai<lt>3");
        EXPECT_EQ(item.killedName->Text(), "Kai<lt>3");
        EXPECT_EQ(item.fourthScore->Text(), "x" + std::to_string(c.score));
        // The entry is a local of this pass, so the row lets go of it before it is destroyed.
        item.Setup(0, nullptr);
    }
}

// Tries one value past each end, 4 through Setup and -1 through Refresh, so both ways of drawing a
// row are covered.
TEST_F(Board, AStatusOutsideTheFourValuesIsRejected) {
    auto& item = *Widget("leaderboardItem").GetComponent<LeaderboardItem>();
    RunnerStatus entry(false, "Leo", static_cast<Cragwatch::Status>(4), nullptr, 0.f);
    EXPECT_THROW(item.Setup(0, &entry), std::out_of_range);
    // Refresh takes no entry, so it reads the one bound by the Setup call that threw; changing the
    // status here is enough to reach it.
    entry.Status = static_cast<Cragwatch::Status>(-1);
    EXPECT_THROW(item.Refresh(), std::out_of_range);
    entry.Status = Cragwatch::Status::Playing;
    item.Setup(0, nullptr);
}

TEST_F(Board, TheBoardFollowsTheRosterAsItChanges) {
    auto& leaderboard = Asset<Leaderboard>("leaderboard");
    auto& manager = Asset<SkinManager>("skinManager");
    // The roster of four below is built from these skins, so too few would spoil the setup rather
    // than test the board.
    ASSERT_GE(manager.skins.size(), 4u);
    leaderboard.GenerateRunnerStatus(4, manager.skins);
    auto& board = *Widget("leaderboardUI").GetComponent<LeaderboardUI>();
    board.Initialize();
    ASSERT_EQ(board.items.size(), 4u);
    // Reads the names through each row's bound entry, not its labels, so it checks which record a
    // row follows.
    auto rowNames = [&] {
        std::vector<std::string> names;
        for (auto& i : board.items) names.push_back(i->status->Name);
        return names;
    };
    std::vector<std::string> roster;
    for (RunnerStatus* s : leaderboard.RunnerStatuses) roster.push_back(s->Name);
    EXPECT_EQ(rowNames(), roster);

    leaderboard.OnPlay();
    // The pointer names the runner itself, so it stays right when scoring changes that runner's
    // place.
    RunnerStatus* last = leaderboard.RunnerStatuses.back();
    last->OnScore(2);
    EXPECT_EQ(board.items[0]->status, last) << "the scorer moves to the top row";
    EXPECT_EQ(Look(*board.items[0]).badge, 0);
    // The runner pushed down has not scored, so it gets the no-score badge rather than the one for
    // second place.
    EXPECT_EQ(Look(*board.items[1]).badge, 4);

    last->OnNameChange("Renamed");
    EXPECT_EQ(board.items[0]->botName->Text(), "Renamed");
    EXPECT_EQ(board.items[0]->playerName->Text(), "Renamed");

    // A new roster of another size: rows follow, and the old records are not touched.
    leaderboard.GenerateRunnerStatus(2, manager.skins);
    ASSERT_EQ(board.items.size(), 2u);
    // Each row must point into the new roster; a row still holding an old record would fail here.
    EXPECT_EQ(board.items[1]->status, leaderboard.RunnerStatuses[1]);
}

}  // namespace
