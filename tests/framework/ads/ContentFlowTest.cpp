/*
 * Runs the ads service and its mock screens as built from the authored JSON rather than from
 * fields set in a test. SetUp registers the types, loads the content folders into a database,
 * creates the application and instantiates both templates, in that order because each step uses
 * the one before. The tests then request an ad through the service, press a button on the screen
 * that opens and run some frames. The frames matter because a screen opens and closes at once,
 * while the outcome reaches the service through its queue.
 */
#include <fstream>
// The authored ads content: the service and the simulated network's mock screens as the
// scenes use them. A rewarded request opens the rewarded screen, its buttons grant or skip
// the reward; an interstitial opens its screen and its close button ends it.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/art/ArtGenerators.h"
#include "engine/authoring/EngineTypes.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/ObjectTemplate.h"
#include "framework/ads/Ads.h"
#include "framework/ads/MockAdScreens.h"
#include "framework/registration/FrameworkTypes.h"

namespace {

using namespace Kestrune;
using Events::AdsRewardedOutcome;

// The registry is declared before the database built on it. TearDown destroys the application
// first, while the database and its templates still exist; the three raw pointers refer to objects
// in that application's scene.
struct AdsContent : ::testing::Test {
    Engine::Content::TypeRegistry types;
    std::unique_ptr<Engine::Content::ContentDatabase> db;
    std::unique_ptr<Engine::Application> app;
    Ads::Ads* ads = nullptr;
    Ads::RewardMockUI* reward = nullptr;
    Ads::InterstitialMockUI* interstitial = nullptr;

    void SetUp() override {
        Kestrune::Content::RegisterFrameworkTypes(types);
        Engine::Authoring::RegisterEngineTypes(types);
        db = std::make_unique<Engine::Content::ContentDatabase>(types);
        // The ads' own folders; the game's content needs the layers above.
        namespace fs = std::filesystem;
        const fs::path root = fs::path(CW_SOURCE_DIR) / "content";
        std::vector<std::pair<std::string, std::string>> files;
        for (const char* folder : {"assets", "templates", "ads", "services"})
            for (const auto& e : fs::recursive_directory_iterator(root / folder))
                if (e.is_regular_file() && e.path().extension() == ".json") {
                    std::ifstream in(e.path());
                    // Each file is named by its path below content, with forward slashes on every
                    // platform, so the names do not depend on where the sources are or on the
                    // system's separator.
                    files.emplace_back(fs::relative(e.path(), root).generic_string(),
                                       std::string(std::istreambuf_iterator<char>(in), {}));
                }
        Cragwatch::Art::RegisterArtGenerators();  // the shared sound assets name generators
        auto errors = db->LoadFiles(files);
        // The message reads errors.front() only when the assertion fails, so the list is not empty
        // then. A fatal failure in SetUp also keeps the test body from running.
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
        app = std::make_unique<Engine::Application>();
        ads = Engine::Instantiate(*db->FindTemplate("adsService")).GetComponent<Ads::Ads>();
        auto& screens = Engine::Instantiate(*db->FindTemplate("adsMockScreens"));
        reward = screens.GetComponentInChildren<Ads::RewardMockUI>(true);
        interstitial = screens.GetComponentInChildren<Ads::InterstitialMockUI>(true);
        ASSERT_TRUE(ads && reward && interstitial);
        // The service handles one queued callback a frame, so a single frame would not get through
        // the initialisation and the answers of all the loads.
        Frames(10);  // initialised, every format loaded
    }
    void TearDown() override { app.reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app->RunFrame(1.f / 60.f);
    }
    // Invokes the click handler directly, without any pointer input. The assertion leaves only
    // this helper, not the test that called it.
    static void Press(Engine::Ref<Engine::UI::Button>& b) {
        ASSERT_TRUE(b.Get());
        b.Get()->onClick.Invoke();
    }
};

TEST_F(AdsContent, TheRewardedScreenOpensAndItsButtonsDecideTheReward) {
    struct Case {
        bool complete;
        AdsRewardedOutcome outcome;
    };
    const Case cases[] = {{true, AdsRewardedOutcome::Completed},
                          {false, AdsRewardedOutcome::Closed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complete);
        // On the second pass this also proves that the ad was reloaded after the first close,
        // since both passes share one service.
        ASSERT_TRUE(ads->IsRewardedAvailable());
        EXPECT_FALSE(reward->IsOpen());
        int rewards = 0;
        std::vector<AdsRewardedOutcome> ends;
        Events::AdsShowRewardedData data;
        data.OnCompleted = [&] { ++rewards; };
        data.OnEnded = [&](AdsRewardedOutcome o) { ends.push_back(o); };
        ads->ShowRewarded(data);
        EXPECT_TRUE(reward->IsOpen());
        Press(c.complete ? reward->completeButton : reward->cancelButton);
        EXPECT_FALSE(reward->IsOpen());
        // Lets the queued reward and close be handled; the outcome is not expected straight after
        // the press.
        Frames(10);
        EXPECT_EQ(rewards, c.complete ? 1 : 0);
        EXPECT_EQ(ends, std::vector<AdsRewardedOutcome>{c.outcome});
        // The stored request holds lambdas that refer to this iteration's locals, so it is dropped
        // before they go out of scope.
        ads->adsShowRewardedData.reset();
    }
}

TEST_F(AdsContent, TheInterstitialScreenOpensAndItsCloseButtonEndsTheAd) {
    for (int i = 0; i < 2; ++i) ads->OnLevelEnded();  // the authored minLevel
    // False keeps the two levels just counted. It has to come before the next line, because it
    // restarts the clock which that line moves back.
    ads->ResetInterstitialInterval(false);
    ads->interstitialLastTimeShow = -1000.f;  // the authored time spacing has passed
    ASSERT_TRUE(ads->IsInterstitialAvailable());
    ads->ShowInterstitial();
    EXPECT_TRUE(interstitial->IsOpen());
    Press(interstitial->closeButton);
    EXPECT_FALSE(interstitial->IsOpen());
    Frames(10);
    EXPECT_EQ(ads->interstitialPlayedLevelCountReset, 0);
    // Asks the adapter directly: the close has restarted the service's own level and time gates,
    // so the service would answer no even with an ad loaded.
    EXPECT_TRUE(ads->Mediation()->IsInterstitialAvailable()) << "reloaded after the close";
}

}  // namespace
