// The result popups as the player meets them: what the win popup shows and pays, with and
// without the multiplier ad, the one revive and the one extra time of a match, and the pause
// popup's hold on the clock. Buttons are answered by the handlers a click calls.
#include <gtest/gtest.h>

#include "engine/ui/Label.h"
#include "framework/ads/Ads.h"
#include "framework/ads/MockAdScreens.h"
#include "game/home/HomeScreens.h"
#include "game/results/ChancePopups.h"
#include "game/results/PausePopup.h"
#include "game/results/WinPopup.h"
#include "game/results/WinReward.h"
#include "tests/game/results/ResultsFixture.h"

using namespace Cragwatch;
using namespace Cragwatch::UI;
using namespace Cragwatch::UI::Reward;
using namespace Cragwatch::Testing;
using Kestrune::Events::AdsRewardedOutcome;
using Kestrune::UI::ShowAction;

namespace {

// Drives the win popup through its own handlers and frames. The usual order is ShowWin,
// FreezeArrow, PutArrow, then WatchAd or Continue; without the freeze the animator would move the
// arrow away again.
struct WinPopupTest : ResultsFixture {
    WinPopup& Win() { return Popup<WinPopup>(); }
    std::string Text(Engine::Ref<Engine::UI::Label>& l) { return l ? l->Text() : "<none>"; }
    void ShowWin(int delivered, float m) {
        status.Score = delivered;
        Asset<PowerUp>("powerUpX2WinReward").Value = m;
        controller->Show<WinPopup>(true, ShowAction::DismissCurrent);
        // Thirty frames let the show animation finish before the test goes on.
        Run(30);
    }
    void PutArrow(float x) {
        // Only x is changed. The direct Tick makes the popup pick its slot for the new position at
        // once, without running a frame.
        Win().arrow->SetAnchoredPosition({x, Win().arrow->AnchoredPosition().y});
        Win().Tick();
    }
    // Asks for the ad and ends it with the given outcome, as the ads service does.
    void WatchAd(AdsRewardedOutcome outcome) {
        // Comparing with the count before makes sure this press made exactly one new request;
        // otherwise End would answer an older one.
        size_t before = ads.got.size();
        Win().OnAds();
        ASSERT_EQ(ads.got.size(), before + 1);
        End(ads.got.back(), outcome);
    }
    // Holds the arrow still, so only PutArrow moves it.
    void FreezeArrow() { Win().animator->SetEnabled(false); }
    void Continue() {
        // Calls Close directly, not through the button, so it leaves the popup even when the
        // button is disabled. The frames after it let the dismissal finish and its payout run.
        Win().Close();
        Run(30);
    }
};

TEST_F(WinPopupTest, ShowsTheRewardLinesAndReportsTheCompletedChapter) {
    status.Score = 6;
    Asset<PowerUp>("powerUpX2WinReward").Value = 2.f;
    controller->Show<WinPopup>(true, ShowAction::DismissCurrent);
    // No frames have run since Show, so the labels checked here are already filled by the showing
    // itself.
    WinPopup& w = Win();
    EXPECT_DOUBLE_EQ(static_cast<double>(w.adsMult), 0.0);  // no slot found before a tick
    EXPECT_EQ(Text(w.playName), "Mia");
    EXPECT_EQ(Text(w.chapterBonusText), "100<sprite=0>");
    EXPECT_EQ(Text(w.objectiveCountText), "目标 (x6)   ");
    EXPECT_EQ(Text(w.objectiveBonusText), "60<sprite=0>");
    // The chapter bonus is 100, six deliveries pay 10 each, and the factor of 2 applies to the
    // sum: (100 + 60) x 2 = 320.
    EXPECT_EQ(Text(w.totalBonusText), "320<sprite=0>");
    EXPECT_EQ(Text(w.adsButtonBonusText), "320");
    EXPECT_FALSE(w.adsBonus->ActiveSelf());
    ASSERT_EQ(w.multText.size(), w.mult.size());
    for (size_t i = 0; i < w.mult.size(); ++i)
        EXPECT_EQ(Text(w.multText[i]), MultiplierText(w.mult[i]));
    ASSERT_EQ(completed.got.size(), 1u);
    EXPECT_EQ(Entry(completed.got[0], "Completed_Chapter"), "chapter01");
    // The event carries the chapter entry and nothing else.
    EXPECT_EQ(completed.got[0].Count(), 1u);
}

TEST_F(WinPopupTest, ThePowerUpRowShowsOnlyForAFactorAboveOne) {
    struct Case {
        float m;
        bool shown;
        const char* text;
    };
    // 1.02 separates the two rules: the row is shown because the raw factor is above 1, while its
    // text is rounded to "x1".
    const Case cases[] = {{1.f, false, "x1"}, {1.02f, true, "x1"}, {2.f, true, "x2"}};
    for (const Case& c : cases) {
        ShowWin(3, c.m);
        EXPECT_EQ(Win().powerUpBonus->ActiveSelf(), c.shown) << c.m;
        EXPECT_EQ(Text(Win().powerUpBonusText), c.text) << c.m;
        // Dismissed without animation, so the next case shows the popup afresh and reads the new
        // factor.
        controller->Dismiss<WinPopup>(false);
    }
}

TEST_F(WinPopupTest, ContinuingWithoutTheAdPaysOnceSavesAndGoesHome) {
    ShowWin(6, 2.f);
    Continue();
    // The wallet starts at 50 and receives the total of 320.
    EXPECT_DOUBLE_EQ(Gold(), 50 + 320);
    ASSERT_EQ(loads.got.size(), 1u);
    EXPECT_EQ(loads.got[0].Scene, "HomeScene");
    EXPECT_FALSE(loads.got[0].IsLaunching);
    EXPECT_FLOAT_EQ(loads.got[0].MinLoadTime, 1.f);
    // Closing again, or the hook running again, pays nothing more.
    Continue();
    // Both ways back into the payout are tried, as the hook can run more than once for one popup.
    Win().AfterDismissed();
    EXPECT_DOUBLE_EQ(Gold(), 50 + 320);
    EXPECT_DOUBLE_EQ(SavedGold(), 50 + 320);
}

TEST_F(WinPopupTest, TheArrowPicksTheSlotItIsInAndOutsideKeepsTheLastOne) {
    status.Score = 6;
    controller->Show<WinPopup>(false, ShowAction::DismissCurrent);
    FreezeArrow();
    WinPopup& w = Win();
    // Slot i runs from entry i up to, but not including, entry i + 1, so there is one more
    // position than slots.
    const std::vector<float> a = w.anchorPositionX;
    ASSERT_GE(a.size(), 3u);
    struct Case {
        float x;
        double want;
    };
    // The order of the cases matters, since a position outside the slots keeps the last result.
    // The first case finds 0 because nothing has been picked yet; the last entry gives mult[1]
    // because that was the slot before it.
    const Case cases[] = {
        {a.front() - 1.f, 0.0},            // left of the bar: no slot found yet
        {a[0], w.mult[0]},                 // exactly on entry 0: slot 0
        {a[1], w.mult[1]},                 // exactly on entry 1: slot 1
        {(a[1] + a[2]) / 2.f, w.mult[1]},  // inside slot 1
        {a.back(), w.mult[1]},             // the last entry belongs to no slot
        {a.back() - 0.5f, w.mult.back()},  // just inside the last slot
    };
    for (const Case& c : cases) {
        PutArrow(c.x);
        EXPECT_DOUBLE_EQ(static_cast<double>(w.adsMult), c.want) << c.x;
        if (c.want > 0) {
            // Without the power-up the base is 100 + 6 x 10 = 160, so the button shows the slot's
            // multiplier times 160.
            EXPECT_EQ(Text(w.adsButtonBonusText), AmountText(ShortDouble(c.want) * 160.0)) << c.x;
        }
    }
}

TEST_F(WinPopupTest, TheAnimatorSweepsTheArrowAndTheAdFreezesIt) {
    ShowWin(6, 1.f);
    WinPopup& w = Win();
    float first = w.arrow->AnchoredPosition().x;
    float lo = first, hi = first;
    // Over 180 frames the arrow has to get below the second position and above the last but one,
    // which means it reaches both end slots.
    for (int i = 0; i < 180; ++i) {
        Run(1);
        float x = w.arrow->AnchoredPosition().x;
        lo = std::min(lo, x), hi = std::max(hi, x);
    }
    EXPECT_LT(lo, w.anchorPositionX[1]);
    EXPECT_GT(hi, w.anchorPositionX[w.anchorPositionX.size() - 2]);
    w.OnAds();
    // Read right after the press: the arrow must stop at that moment, because its position decides
    // what the ad pays.
    float frozen = w.arrow->AnchoredPosition().x;
    Run(20);
    EXPECT_FLOAT_EQ(w.arrow->AnchoredPosition().x, frozen);
}

TEST_F(WinPopupTest, TheAdOnASlotOfThreePaysThreeTimesAndNothingMoreOnLeaving) {
    ShowWin(6, 2.f);  // (100 + 60) x 2 = 320
    WinPopup& w = Win();
    FreezeArrow();
    PutArrow(w.anchorPositionX[1]);
    // The amounts below are written for a factor of 3, so a change in the authored slots stops the
    // test here.
    ASSERT_DOUBLE_EQ(w.mult[1], 3.0);
    WatchAd(AdsRewardedOutcome::Completed);
    // The ad pays 3 x 320 = 960 in place of the base 320, not on top of it.
    EXPECT_DOUBLE_EQ(Gold(), 50 + 3 * 320);
    EXPECT_DOUBLE_EQ(SavedGold(), 50 + 3 * 320);
    EXPECT_TRUE(w.receivedAdsBonus);
    EXPECT_FALSE(w.adsBtn->Owner().ActiveSelf());
    // The bar and the ad button are gone after the reward, so it cannot be claimed a second time.
    EXPECT_FALSE(w.animator->Owner().ActiveSelf());
    EXPECT_TRUE(w.adsBonus->ActiveSelf());
    EXPECT_EQ(Text(w.adsBonusText), "x3");
    EXPECT_EQ(Text(w.totalBonusText), "960");
    Continue();
    // Leaving sees receivedAdsBonus and skips the base payout, but still loads the home scene
    // once.
    EXPECT_DOUBLE_EQ(Gold(), 50 + 3 * 320);
    EXPECT_EQ(loads.got.size(), 1u);
}

TEST_F(WinPopupTest, AnAdEndedWithoutARewardGrantsNothingAndTheArrowResumes) {
    struct Case {
        AdsRewardedOutcome outcome;
        bool saysNoAd;
    };
    const Case cases[] = {{AdsRewardedOutcome::Closed, false},
                          {AdsRewardedOutcome::NotAvailable, true}};
    for (const Case& c : cases) {
        NewPopups();
        ShowWin(6, 1.f);
        WinPopup& w = Win();
        FreezeArrow();
        PutArrow(w.anchorPositionX[2]);
        WatchAd(c.outcome);
        EXPECT_DOUBLE_EQ(Gold(), 50);
        EXPECT_FALSE(w.receivedAdsBonus);
        // FreezeArrow had disabled the animator, so finding it enabled shows that the popup itself
        // restarted the sweep.
        EXPECT_TRUE(w.animator->Enabled());  // the arrow sweeps again
        EXPECT_TRUE(w.adsBtn->Owner().ActiveSelf());
        EXPECT_EQ(w.noAdsText->ActiveSelf(), c.saysNoAd);
        EXPECT_FALSE(w.AdPending());
        // The button works again.
        size_t before = ads.got.size();
        w.OnAds();
        EXPECT_EQ(ads.got.size(), before + 1);
        // Ends the second request as well, so no ad is pending when the popup is dismissed.
        End(ads.got.back(), AdsRewardedOutcome::Closed);
        controller->Dismiss<WinPopup>(false);
        // Puts the wallet back to its starting 50, whatever the dismissal paid, so the next case
        // can compare with the same number.
        Asset<Kestrune::Variables::ShortDoubleVariable>("gold").SetValue(50);
    }
}

// The multiplier is still 0 at this point, and paying 0 x 160 for a watched ad would give nothing.
// The popup falls back to the first slot instead.
TEST_F(WinPopupTest, AnAdWatchedBeforeTheArrowReachedASlotPaysTheFirstSlot) {
    status.Score = 6;
    controller->Show<WinPopup>(false, ShowAction::DismissCurrent);
    FreezeArrow();
    WinPopup& w = Win();
    PutArrow(w.anchorPositionX.front() - 50.f);
    ASSERT_DOUBLE_EQ(static_cast<double>(w.adsMult), 0.0);
    WatchAd(AdsRewardedOutcome::Completed);
    EXPECT_DOUBLE_EQ(Gold(), 50 + w.mult[0] * 160);
    EXPECT_EQ(Text(w.adsBonusText), MultiplierText(w.mult[0]));
}

TEST_F(WinPopupTest, LeavingIsHeldWhileTheAdPlaysAndALateRewardPaysNothingTwice) {
    ShowWin(6, 1.f);
    WinPopup& w = Win();
    FreezeArrow();
    PutArrow(w.anchorPositionX[0]);
    w.OnAds();
    ASSERT_EQ(ads.got.size(), 1u);
    // The player cannot leave by the button while an ad is pending, which keeps the base payout
    // and the ad payout from competing.
    EXPECT_FALSE(w.continueBtn->isInteractable);
    w.OnAds();  // a second press while the ad plays asks for nothing
    EXPECT_EQ(ads.got.size(), 1u);
    // Closed from elsewhere (the autopilot) before the ad ended: the base is paid once...
    Continue();
    // The base is paid on leaving even though the ad is still open: 50 + 160.
    EXPECT_DOUBLE_EQ(Gold(), 50 + 160);
    // ...and the ad's reward arriving afterwards adds nothing.
    End(ads.got[0], AdsRewardedOutcome::Completed);
    // The late OnCompleted finds the match already paid. Without that check the player would get
    // the base and the multiplied amount.
    EXPECT_DOUBLE_EQ(Gold(), 50 + 160);
}

TEST_F(WinPopupTest, WithoutAnAdsServiceTheAdButtonSaysSoAndLeavingStillWorks) {
    // With the listener gone the request reaches nobody and no callback will come. The popup has
    // to notice this inside OnAds, or it would wait for ever with its buttons held.
    Unlisten<Kestrune::Events::AdsShowRewardedEvent>("adsShowRewarded", ads);
    ShowWin(6, 1.f);
    WinPopup& w = Win();
    w.OnAds();
    EXPECT_FALSE(w.AdPending());
    // These are checked straight after the press, with no frame in between.
    EXPECT_TRUE(w.noAdsText->ActiveSelf());
    EXPECT_TRUE(w.animator->Enabled());
    EXPECT_TRUE(w.continueBtn->isInteractable);
    Continue();
    EXPECT_DOUBLE_EQ(Gold(), 50 + 160);
}

// The way a run without a person watches the ad: the ads service of the game shows its
// simulated rewarded screen, and pressing its Complete button pays the slot.
TEST_F(WinPopupTest, TheSimulatedAdScreenCompletesTheAdAndThePopupPaysTheSlot) {
    // Uses the game's real ads service and its mock screen from the templates, so the whole path
    // from request to payout is run.
    auto* service =
        Engine::Instantiate(*db->FindTemplate("adsService")).GetComponent<Kestrune::Ads::Ads>();
    auto* screen = Engine::Instantiate(*db->FindTemplate("adsMockScreens"))
                       .GetComponentInChildren<Kestrune::Ads::RewardMockUI>(true);
    ASSERT_TRUE(service && screen);
    // The service needs some frames before a rewarded ad is ready. The loop is bounded at 600, so
    // a service that fails to load ends in the assertion below and not in a hang.
    for (int i = 0;
         i < 600 && !(service->Mediation() && service->Mediation()->IsRewardedAvailable()); ++i)
        Run(1);
    ASSERT_TRUE(service->Mediation()->IsRewardedAvailable());
    ShowWin(6, 1.f);
    WinPopup& w = Win();
    FreezeArrow();
    PutArrow(w.anchorPositionX[1]);
    w.OnAds();
    // The screen opens some frames after the request; again the wait is bounded.
    for (int i = 0; i < 120 && !screen->IsOpen(); ++i) Run(1);
    ASSERT_TRUE(screen->IsOpen());
    EXPECT_DOUBLE_EQ(Gold(), 50);  // nothing before the ad is watched
    screen->OnComplete();
    Run(30);  // the service hands one network callback to the game per frame
    EXPECT_DOUBLE_EQ(Gold(), 50 + w.mult[1] * 160);
    EXPECT_TRUE(w.receivedAdsBonus);
    EXPECT_FALSE(w.AdPending());
    Continue();
    // Leaving afterwards adds no base payout, as in the test with the fake answer.
    EXPECT_DOUBLE_EQ(Gold(), 50 + w.mult[1] * 160);
}

// --- the second chances ---

struct ChanceCase {
    const char* name;
    // Finds the popup in the fixture of the running test, because the table itself is built before
    // a fixture exists.
    std::function<ChancePopup&(ResultsFixture&)> popup;
    // The handlers belong to the concrete popups and not to ChancePopup, so each row casts to its
    // own type. The cast is valid only for the popup returned by the same row.
    std::function<void(ChancePopup&)> ad, giveUp;
    std::function<void(ResultsFixture&)> show;
    // Id of the integer asset that holds how many ad chances are left in the match.
    const char* counter;
    // A pointer to member, so that one shared table can name the counter of whichever fixture runs
    // the test.
    Counter ResultsFixture::*request;
};

// One row per second chance: the revive after a death and the extra time after a timeout. The
// tests loop over both, so a rule checked for one is checked for the other.
const ChanceCase chanceCases[] = {
    {"lose", [](ResultsFixture& f) -> ChancePopup& { return f.Popup<LosePopup>(); },
     [](ChancePopup& p) { static_cast<LosePopup&>(p).OnAdsRevive(); },
     [](ChancePopup& p) { static_cast<LosePopup&>(p).OnNoThanks(); },
     [](ResultsFixture& f) { f.controller->Show<LosePopup>(true, ShowAction::PauseCurrent); },
     "reviveAdsTime", &ResultsFixture::revive},
    {"timeout", [](ResultsFixture& f) -> ChancePopup& { return f.Popup<TimeoutPopup>(); },
     [](ChancePopup& p) { static_cast<TimeoutPopup&>(p).OnAdsRevive(); },
     [](ChancePopup& p) { static_cast<TimeoutPopup&>(p).OnClick(); },
     [](ResultsFixture& f) { f.controller->Show<TimeoutPopup>(true, ShowAction::PauseCurrent); },
     "reviveTimeoutAdsTime", &ResultsFixture::extraTime},
};

struct ChancePopupTest : ResultsFixture {
    // The in-match popup below (any popup will do) and the launcher's use of the counter.
    void Begin(const ChanceCase& c) {
        // Gives the stack a popup underneath, so a test can see it become current again after the
        // chance popup is dismissed.
        controller->Show<DeadPopup>(false, ShowAction::DoNothing);
        auto& counter = Asset<Kestrune::Variables::IntegerVariable>(c.counter);
        (this->*c.request).then = [&counter] { counter.SetValue(counter.Value() - 1); };
        c.show(*this);
        Run(30);
    }
    // An unassigned button counts as not shown.
    static bool Shown(Engine::Ref<Kestrune::UI::RippleButton>& b) {
        return b && b->Owner().ActiveSelf();
    }
};

// Showing the popup reads the counter. With a chance left it offers the ad and the way to decline;
// after the launcher has spent it, the same popup shows only the button home and the closing text.
TEST_F(ChancePopupTest, TheOneAdChanceAsksTheLauncherOnceThenOnlyHomeIsLeft) {
    for (const ChanceCase& c : chanceCases) {
        SCOPED_TRACE(c.name);
        Begin(c);
        ChancePopup& p = c.popup(*this);
        EXPECT_TRUE(Shown(p.adsBtn));
        EXPECT_TRUE(Shown(p.noThanksBtn));
        EXPECT_FALSE(Shown(p.returnHomeBtn));
        EXPECT_TRUE(p.offerText->ActiveSelf());
        EXPECT_FALSE(p.endText->ActiveSelf());
        c.ad(p);
        ASSERT_EQ(ads.got.size(), 1u);
        // OnCompleted is called alone, ahead of OnClosed and OnEnded, to show that the reward by
        // itself raises the request and dismisses the popup.
        ads.got[0].OnCompleted();
        EXPECT_EQ((this->*c.request).count, 1);
        // Dismissed at once; the popup below comes back.
        EXPECT_FALSE(InStack(p));
        EXPECT_EQ(controller->Current(), &Popup<DeadPopup>());
        // The remaining callbacks arrive after the popup has gone and must do no harm; the count
        // of requests is checked again further down.
        Call(ads.got[0].OnClosed);
        Call(ads.got[0].OnEnded, AdsRewardedOutcome::Completed);

        // The next loss of the match: no chance left.
        c.show(*this);
        Run(30);
        EXPECT_FALSE(Shown(p.adsBtn));
        EXPECT_FALSE(Shown(p.noThanksBtn));
        EXPECT_TRUE(Shown(p.returnHomeBtn));
        EXPECT_FALSE(p.offerText->ActiveSelf());
        EXPECT_TRUE(p.endText->ActiveSelf());
        // The handler checks the counter itself and does not rely on the button being hidden.
        c.ad(p);  // even called directly, nothing is asked for
        EXPECT_EQ(ads.got.size(), 1u);
        EXPECT_EQ((this->*c.request).count, 1);
        controller->Dismiss(p, false);
        controller->Dismiss<DeadPopup>(false);
        // The next row expects exactly one request, so those of this row are dropped.
        ads.got.clear();
    }
}

// The two outcomes differ only in the message: a closed ad says nothing, an unavailable one shows
// the no-ads text. In both cases the chance is kept and the popup stays up.
TEST_F(ChancePopupTest, AnAdWithoutARewardNeverCallsTheLauncher) {
    for (const ChanceCase& c : chanceCases) {
        SCOPED_TRACE(c.name);
        Begin(c);
        ChancePopup& p = c.popup(*this);
        c.ad(p);
        End(ads.got.back(), AdsRewardedOutcome::Closed);
        EXPECT_FALSE(p.noAdsText->ActiveSelf());
        // A second press on the same popup also proves that the closed ad left no request pending.
        c.ad(p);
        End(ads.got.back(), AdsRewardedOutcome::NotAvailable);
        EXPECT_EQ((this->*c.request).count, 0);
        EXPECT_EQ(controller->Current(), &p);
        EXPECT_TRUE(Shown(p.adsBtn));
        EXPECT_TRUE(p.noAdsText->ActiveSelf());
        controller->Dismiss(p, false);
        controller->Dismiss<DeadPopup>(false);
    }
}

// Declining raises no revive or extra-time request. It reports the chapter as failed and then asks
// for the home scene, once each.
TEST_F(ChancePopupTest, GivingUpReportsTheFailedChapterAndGoesHome) {
    for (const ChanceCase& c : chanceCases) {
        SCOPED_TRACE(c.name);
        Begin(c);
        c.giveUp(c.popup(*this));
        ASSERT_EQ(failed.got.size(), 1u);
        EXPECT_EQ(Entry(failed.got[0], "Failed_Chapter"), "chapter01");
        ASSERT_EQ(loads.got.size(), 1u);
        EXPECT_EQ(loads.got[0].Scene, "HomeScene");
        EXPECT_FALSE(loads.got[0].IsLaunching);
        EXPECT_FLOAT_EQ(loads.got[0].MinLoadTime, 1.f);
        EXPECT_EQ((this->*c.request).count, 0);
        // Giving up does not have to remove the popup, since the scene is about to change, so the
        // test clears the stack itself for the next row.
        controller->Dismiss(c.popup(*this), false);
        controller->Dismiss<DeadPopup>(false);
        failed.got.clear();
        loads.got.clear();
    }
}

// --- pause ---

using PausePopupTest = ResultsFixture;

TEST_F(PausePopupTest, TimeStandsStillWhileItIsUpAndRunsAgainAfter) {
    controller->Show<PausePopup>(true, ShowAction::DoNothing);
    // Time stops with the call to Show, before the first frame of the animation.
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.f);
    Run(30);  // the show animation runs on unscaled time
    EXPECT_FALSE(Popup<PausePopup>().IsAnimating());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.f);
    Popup<PausePopup>().Close();
    // The clock is released when the hide animation has finished and not when Close is called, so
    // the match does not move behind a popup still on screen.
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.f);  // until it is gone
    Run(30);
    EXPECT_FALSE(InStack(Popup<PausePopup>()));
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.f);
}

TEST_F(PausePopupTest, ChangeNameOpensOverItAndHomeLoadsTheHomeScene) {
    controller->Show<PausePopup>(true, ShowAction::DoNothing);
    Run(30);
    Popup<PausePopup>().OnChangeName();
    Run(30);
    EXPECT_EQ(controller->Current(), &Popup<ChangeNamePopup>());
    EXPECT_TRUE(InStack(Popup<PausePopup>()));
    // The pause popup stays in the stack and active under the name popup.
    EXPECT_TRUE(Popup<PausePopup>().Owner().ActiveSelf());
    // Called while the name popup is on top: going home works without closing it first.
    Popup<PausePopup>().OnHomeClicked();
    ASSERT_EQ(loads.got.size(), 1u);
    EXPECT_EQ(loads.got[0].Scene, "HomeScene");
    EXPECT_FLOAT_EQ(loads.got[0].MinLoadTime, 1.f);
}

}  // namespace

namespace {

// The home scene's settings button opens the same pause popup.
TEST_F(PausePopupTest, TheHomeSettingsScreenIsThePausePopup) {
    Engine::SceneObject& home = Engine::Instantiate(*db->FindTemplate("homePopups"), nullptr);
    auto* homeController = home.GetComponent<HomePopupController>();
    ASSERT_NE(homeController, nullptr);
    // This controller comes with the home template and is separate from the fixture's own, so it
    // is initialized here before its popups are used.
    homeController->Initialize();
    Run(5);
    homeController->GetPopup<HomePopup>().OpenSettings();
    Run(30);
    EXPECT_EQ(homeController->Current(), &homeController->GetPopup<PausePopup>());
    // Opened from the home scene it stops the clock as it does in a match.
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.f);
}

}  // namespace
