// The pre-match offer as the player meets it: free takes, take-all ads that complete, are
// cancelled or find no ad, the per-panel ads of the simple variant, and closing.
#include <gtest/gtest.h>

#include <set>

#include "framework/ads/Ads.h"
#include "framework/ads/MockAdScreens.h"
#include "game/powerupui/PowerUpScreens.h"
#include "tests/game/powerupui/PowerUpUiFixture.h"

using namespace Cragwatch;
using namespace Cragwatch::UI;
using Kestrune::Events::AdsRewardedOutcome;
using Kestrune::UI::ShowAction;

namespace {

struct Offer : Cragwatch::Testing::PowerUpUi {
    // Prepares the match first, since the popup takes its offer from what is available then. Both
    // variants are loaded, so T may be either one.
    template <class T>
    T& Open() {
        MatchSetUp();
        Popups({"powerUpPopupTakeAll", "powerUpPopup"});
        T& popup = controller->GetPopup<T>();
        controller->Show(popup, false, ShowAction::DoNothing);
        return popup;
    }
    // Gives the panels in the popup's own order, which the tests rely on when they pick a panel by
    // index or compare the order of upgrades.
    static std::vector<PowerUpPanel*> Panels(PowerUpPopup& popup) {
        std::vector<PowerUpPanel*> out;
        for (auto& p : popup.powerUpPanels) out.push_back(p.Get());
        return out;
    }
    static bool Shown(const Engine::Ref<Engine::SceneObject>& o) { return o && o->ActiveSelf(); }
};

TEST_F(Offer, EveryPanelShowsADifferentOfferedPowerUpWithItsTextAndIcon) {
    auto& popup = Open<PowerUpPopupTakeAll>();
    ASSERT_EQ(popup.powerUps.size(), 3u);
    std::set<PowerUp*> seen;
    for (PowerUpPanel* panel : Panels(popup)) {
        ASSERT_NE(panel->powerUp, nullptr);
        // Inserting into a set reports false for a power-up already there, which is how a repeated
        // offer is caught.
        EXPECT_TRUE(seen.insert(panel->powerUp).second) << "offered twice";
        EXPECT_EQ(panel->text->Text(), panel->powerUp->Desc());
        EXPECT_NE(panel->icon->Texture(), Engine::UI::kWhiteTexture) << panel->powerUp->Id();
        EXPECT_TRUE(Shown(panel->adsBtn));
        EXPECT_FALSE(Shown(panel->got));
        // In the take-all variant a panel can be taken for free; in the simple variant this flag
        // is false and the button asks for an ad.
        EXPECT_TRUE(panel->getFree);
    }
    EXPECT_TRUE(Shown(popup.adsBtn));
}

TEST_F(Offer, TheExtraGoalItemsPanelNamesTheCurrentChapter) {
    auto& popup = Open<PowerUpPopupTakeAll>();
    auto& moreItem = Asset<PowerUp>("powerUpMoreItem");
    // The chapter must be set before Setup, which builds the text from it: a fixed "+50% "
    // followed by the chapter's own wording.
    Asset<GameModeVariable>("currentGameMode").SetValue(&Asset<GameMode>("chapter03"));
    PowerUpPanel& panel = *popup.powerUpPanels[0];
    panel.Setup(&moreItem);
    EXPECT_EQ(panel.text->Text(), "+50% " + Asset<GameMode>("chapter03").powerUpText);
    EXPECT_EQ(panel.icon->Texture() != Engine::UI::kWhiteTexture, true);
    // Clears the shared variable so the chapter does not outlast the test.
    Asset<GameModeVariable>("currentGameMode").SetValue(nullptr);
}

TEST_F(Offer, OneFreeTakeClosesEveryOtherPanel) {
    auto& popup = Open<PowerUpPopupTakeAll>();
    auto panels = Panels(popup);
    // The player taps the second panel's button.
    panels[1]->button->m_OnClick.Invoke();
    EXPECT_TRUE(panels[1]->powerUp->Activated);
    EXPECT_FLOAT_EQ(panels[1]->powerUp->Value, panels[1]->powerUp->bonusValue);
    EXPECT_TRUE(Shown(panels[1]->got));
    // The other two panels lose their button without being marked as got and without their
    // power-up switched on: one free take uses up the choice.
    for (int i : {0, 2}) {
        EXPECT_FALSE(Shown(panels[i]->adsBtn)) << i;
        EXPECT_FALSE(Shown(panels[i]->got)) << i;
        EXPECT_FALSE(panels[i]->powerUp->Activated) << i;
    }
    EXPECT_EQ(UpgradedIds(), std::vector<std::string>{panels[1]->powerUp->Id()});
    EXPECT_TRUE(ads.requests.empty()) << "the free take needs no ad";
}

TEST_F(Offer, ACompletedTakeAllAdSwitchesOnEveryOfferedPowerUp) {
    auto& popup = Open<PowerUpPopupTakeAll>();
    popup.TakeAll();
    ASSERT_EQ(takeAlls.raised.size(), 1u);
    EXPECT_EQ(takeAlls.raised[0].Count(), 0u);
    ASSERT_EQ(ads.requests.size(), 1u);
    popup.TakeAll();  // a second tap while the ad plays asks for nothing more
    EXPECT_EQ(ads.requests.size(), 1u);
    // Asking for the ad grants nothing yet; the power-ups come only once the ad ends as completed.
    for (PowerUpPanel* panel : Panels(popup)) EXPECT_FALSE(panel->powerUp->Activated);

    ads.End(AdsRewardedOutcome::Completed);
    std::vector<std::string> expected;
    for (PowerUpPanel* panel : Panels(popup)) {
        EXPECT_TRUE(panel->powerUp->Activated) << panel->powerUp->Id();
        EXPECT_TRUE(Shown(panel->got));
        EXPECT_FALSE(Shown(panel->adsBtn));
        expected.push_back(panel->powerUp->Id());
    }
    EXPECT_EQ(UpgradedIds(), expected) << "once per panel, in panel order";
    EXPECT_FALSE(Shown(popup.adsBtn));
}

// Runs both popup variants through both failures. An ad closed early passes silently, while a
// missing ad shows a notice; in either case the buttons must work again.
TEST_F(Offer, AnAdThatDoesNotCompleteGrantsNothingAndLeavesTheButtons) {
    struct Case {
        bool takeAll;
        AdsRewardedOutcome outcome;
        bool notice;
    };
    const Case cases[] = {{true, AdsRewardedOutcome::Closed, false},
                          {true, AdsRewardedOutcome::NotAvailable, true},
                          {false, AdsRewardedOutcome::Closed, false},
                          {false, AdsRewardedOutcome::NotAvailable, true}};
    MatchSetUp();
    Popups({"powerUpPopupTakeAll", "powerUpPopup"});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.takeAll ? "take-all " : "panel ad ") +
                     (c.outcome == AdsRewardedOutcome::Closed ? "cancelled" : "no ad"));
        PowerUpPopup& popup =
            c.takeAll ? static_cast<PowerUpPopup&>(controller->GetPopup<PowerUpPopupTakeAll>())
                      : controller->GetPopup<PowerUpPopup>();
        // The popup of the case before is still open, so it is dismissed to make way for this one.
        controller->Show(popup, false, ShowAction::DismissCurrent);
        auto panels = Panels(popup);
        // The log of requests grows over all the cases, so each one counts from where it started.
        size_t before = ads.requests.size();
        if (c.takeAll)
            static_cast<PowerUpPopupTakeAll&>(popup).TakeAll();
        else
            panels[0]->button->m_OnClick.Invoke();
        ASSERT_EQ(ads.requests.size(), before + 1);
        ads.End(c.outcome);
        for (PowerUpPanel* panel : panels) {
            EXPECT_FALSE(panel->powerUp->Activated);
            EXPECT_TRUE(Shown(panel->adsBtn));
            EXPECT_FALSE(Shown(panel->got));
            EXPECT_TRUE(panel->button->isInteractable);
        }
        if (c.takeAll) {
            auto& all = static_cast<PowerUpPopupTakeAll&>(popup);
            EXPECT_TRUE(Shown(all.adsBtn));
            EXPECT_TRUE(all.takeAllButton->isInteractable);
        }
        EXPECT_TRUE(upgrades.raised.empty());
        EXPECT_EQ(popup.notice->Owner().ActiveSelf(), c.notice);
        if (c.notice) {
            EXPECT_EQ(popup.notice->Text(), popup.noAdText);
            // A tenth of a second past the notice's own duration, so the check does not fall right
            // on the limit.
            Advance(PowerUpPopup::NoticeSeconds + 0.1f);
            EXPECT_FALSE(popup.notice->Owner().ActiveSelf()) << "the notice goes away";
        }
        // The button works again: a second request goes out.
        if (c.takeAll)
            static_cast<PowerUpPopupTakeAll&>(popup).TakeAll();
        else
            panels[0]->button->m_OnClick.Invoke();
        EXPECT_EQ(ads.requests.size(), before + 2);
        // Ends the second request as well; a take-all left waiting would ignore the next case's
        // tap.
        ads.End(AdsRewardedOutcome::Closed);
    }
}

// The panel's own ad grants only that panel's power-up. The get signal and the upgrade event
// belong to the free take, so both must stay quiet, and the other panels keep their buttons.
TEST_F(Offer, APanelAdSwitchesOnItsOwnPowerUpWithoutTheFreeTakeSignals) {
    auto& popup = Open<PowerUpPopup>();
    auto panels = Panels(popup);
    int gets = 0;
    panels[2]->OnGetEvent.Add([&] { ++gets; });
    EXPECT_FALSE(panels[2]->getFree);
    panels[2]->button->m_OnClick.Invoke();
    ads.End(AdsRewardedOutcome::Completed);
    EXPECT_TRUE(panels[2]->powerUp->Activated);
    EXPECT_TRUE(Shown(panels[2]->got));
    EXPECT_FALSE(Shown(panels[2]->adsBtn));
    EXPECT_FALSE(panels[0]->powerUp->Activated);
    EXPECT_TRUE(Shown(panels[0]->adsBtn));
    EXPECT_EQ(gets, 0);
    EXPECT_TRUE(upgrades.raised.empty());
}

TEST_F(Offer, NoAdsServiceInTheSceneSaysSoAtOnce) {
    auto& popup = Open<PowerUpPopupTakeAll>();
    // With the recorder gone nobody answers the request. The popup has to notice this within the
    // call itself, as no time is advanced before the checks.
    Asset<Kestrune::Events::AdsShowRewardedEvent>("adsShowRewarded").RemoveListener(&ads);
    popup.TakeAll();
    EXPECT_TRUE(popup.notice->Owner().ActiveSelf());
    // If the request still counted as pending, later taps on take-all would be ignored.
    EXPECT_FALSE(popup.Requesting());
    EXPECT_TRUE(Shown(popup.adsBtn));
}

TEST_F(Offer, CloseDismissesAndRaisesTheOfferDismissedEventOnce) {
    auto& popup = Open<PowerUpPopupTakeAll>();
    popup.closeButton->m_OnClick.Invoke();
    EXPECT_EQ(dismissed.count, 1);
    EXPECT_EQ(controller->Current(), nullptr);
    // Closing a popup that is already closed must not raise the event a second time.
    popup.Close();
    EXPECT_EQ(dismissed.count, 1);
    // A free take after the popup closed reaches nobody's OnGet: the panels were let go.
    auto panels = Panels(popup);
    // While the popup is open, a free take hides the other panels' buttons. Here the second panel
    // keeps its button, which shows that the popup no longer listens.
    panels[0]->OnGet();
    EXPECT_TRUE(Shown(panels[1]->adsBtn));
}

TEST_F(Offer, AChapterOfferingFewerPowerUpsLeavesTheExtraPanelsOut) {
    auto& manager = Asset<PowerUpManager>("powerUpManager");
    // This test skips Open and fills the manager itself, because it needs a list of exactly two
    // power-ups.
    manager.ResetValue();
    manager.SetAvailable(std::vector<PowerUp*>{&Asset<PowerUp>("powerUpSteal"),
                                               &Asset<PowerUp>("powerUpExtraLife")});
    Popups({"powerUpPopupTakeAll"});
    auto& popup = controller->GetPopup<PowerUpPopupTakeAll>();
    controller->Show(popup, false, ShowAction::DoNothing);
    EXPECT_EQ(popup.powerUps.size(), 2u);
    // Two power-ups fill panels 0 and 1, and panel 2 is switched off instead of standing empty.
    EXPECT_FALSE(popup.powerUpPanels[2]->Owner().ActiveSelf());
    popup.TakeAll();
    ads.End(AdsRewardedOutcome::Completed);
    // Take-all must pass over the unused panel: two upgrades, not three.
    EXPECT_EQ(UpgradedIds().size(), 2u);
}

// The desktop game's simulated network: the take-all button opens the mock rewarded screen,
// whose Complete grants everything and whose Cancel grants nothing.
TEST_F(Offer, TheSimulatedNetworksRewardedScreenDecidesTheTakeAll) {
    // The recorder is removed so that only the simulated service answers; otherwise the request
    // would reach both.
    Asset<Kestrune::Events::AdsShowRewardedEvent>("adsShowRewarded").RemoveListener(&ads);
    auto& service = Engine::Instantiate(*db->FindTemplate("adsService"));
    auto& screens = Engine::Instantiate(*db->FindTemplate("adsMockScreens"));
    auto* reward = screens.GetComponentInChildren<Kestrune::Ads::RewardMockUI>(true);
    ASSERT_NE(reward, nullptr);
    // Runs whole application frames, since the service and its screens do their work over several
    // frames; ten of them make about a sixth of a second.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) app->RunFrame(1.f / 60.f);
    };
    frames(10);  // the service is up and a rewarded ad is loaded
    auto& popup = Open<PowerUpPopupTakeAll>();
    auto panels = Panels(popup);

    popup.takeAllButton->m_OnClick.Invoke();
    EXPECT_TRUE(reward->IsOpen());
    // The cancelled ad comes first, so the same popup also proves that it can ask again and
    // succeed afterwards.
    reward->cancelButton->onClick.Invoke();
    frames(10);
    EXPECT_FALSE(reward->IsOpen());
    for (PowerUpPanel* panel : panels) EXPECT_FALSE(panel->powerUp->Activated);
    EXPECT_TRUE(Shown(popup.adsBtn));
    EXPECT_FALSE(popup.Requesting());

    frames(10);  // the next ad loads
    popup.takeAllButton->m_OnClick.Invoke();
    ASSERT_TRUE(reward->IsOpen());
    reward->completeButton->onClick.Invoke();
    frames(10);
    for (PowerUpPanel* panel : panels) EXPECT_TRUE(panel->powerUp->Activated);
    // One upgrade for each of the three panels, all from the second ad; the cancelled one added
    // nothing.
    EXPECT_EQ(UpgradedIds().size(), 3u);
    EXPECT_FALSE(Shown(popup.adsBtn));

    // The test created these two objects itself, so it also removes them.
    Engine::Destroy(service);
    Engine::Destroy(screens);
}

}  // namespace
