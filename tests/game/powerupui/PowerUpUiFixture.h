// The authored offer, badge and board templates, built in a bare scene from the real
// content, with a stand-in for the ads service that answers each rewarded request as told.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <any>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/authoring/EngineTypes.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/render/RenderAssets.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "framework/core/Pools.h"
#include "framework/events/Events.h"
#include "framework/registration/FrameworkTypes.h"
#include "framework/storage/GameData.h"
#include "framework/ui/BasePopupController.h"
#include "game/registration/GameTypes.h"
#include "tests/support/GameContent.h"

namespace Cragwatch::Testing {

namespace KE = Kestrune::Events;

// Hears the rewarded requests and ends each one the way the test says.
struct FakeAds : KE::IEventListener<KE::AdsShowRewardedData> {
    std::vector<KE::AdsShowRewardedData> requests;
    // Nothing is answered on arrival. The request is kept whole, callbacks included, so the popup
    // stays in its waiting state until the test calls End.
    void OnEventRaised(const KE::AdsShowRewardedData& d) override { requests.push_back(d); }
    // Answers the latest request in a fixed callback order: Completed runs OnCompleted, OnClosed,
    // OnEnded; Closed runs OnClosed, OnEnded; NotAvailable runs OnNotAvailable, OnEnded. An empty
    // callback is skipped. With no request the assertion returns before back() could read an empty
    // vector.
    void End(KE::AdsRewardedOutcome outcome) {
        ASSERT_FALSE(requests.empty()) << "no rewarded request was made";
        // A copy, not a reference: a callback that leads to another ad request appends to the
        // vector, which may reallocate and leave a reference dangling halfway through the
        // sequence.
        KE::AdsShowRewardedData d = requests.back();
        if (outcome == KE::AdsRewardedOutcome::Completed && d.OnCompleted) d.OnCompleted();
        if (outcome == KE::AdsRewardedOutcome::NotAvailable && d.OnNotAvailable) d.OnNotAvailable();
        if (outcome != KE::AdsRewardedOutcome::NotAvailable && d.OnClosed) d.OnClosed();
        if (d.OnEnded) d.OnEnded(outcome);
    }
};

struct DictionaryLog : KE::IEventListener<KE::DictionaryData> {
    std::vector<KE::DictionaryData> raised;
    void OnEventRaised(const KE::DictionaryData& d) override { raised.push_back(d); }
};

struct Counter : KE::IEventListener<> {
    int count = 0;
    void OnEventRaised() override { ++count; }
};

// Two lifetimes meet here. The statics outlast a single test, while the listeners, root and
// controller belong to one test, so TearDown has to detach them from the shared assets. A test
// fills the bare root with Popups or Widget.
struct PowerUpUi : ::testing::Test {
    // The content and the application are built once for the suite (the content takes
    // seconds to load under the sanitizers); each test builds its own objects.
    static inline Engine::Content::TypeRegistry* types = nullptr;
    static inline Engine::Content::ContentDatabase* db = nullptr;
    static inline Engine::Application* app = nullptr;
    static inline std::filesystem::path dataDir;
    FakeAds ads;
    DictionaryLog upgrades, takeAlls;
    Counter dismissed;
    Kestrune::UI::BasePopupController* controller = nullptr;
    Engine::SceneObject* root = nullptr;

    static void SetUpTestSuite() {
        // The process id in the name keeps test processes that run at the same time out of one
        // another's saved data.
        dataDir =
            std::filesystem::temp_directory_path() / ("cw-powerui-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataDir);
        ::setenv("CRAGWATCH_DATA_DIR", dataDir.c_str(), 1);
        Kestrune::DataStorage::GameData::Clear();
        types = new Engine::Content::TypeRegistry();
        Kestrune::Content::RegisterFrameworkTypes(*types);
        Engine::Authoring::RegisterEngineTypes(*types);
        Engine::RegisterRenderTypes(*types);
        RegisterGameTypes(*types);
        db = new Engine::Content::ContentDatabase(*types);
        auto errors = LoadGameContent(*db);
        if (!errors.empty()) {
            ADD_FAILURE() << errors.front().ToString();
            // Returning here leaves app null, which is what SetUp and TearDown look at to tell
            // that the content failed.
            return;
        }
        app = new Engine::Application();
        db->Get<Kestrune::Pools::Pools>("pools")->Initialize();
    }
    static void TearDownTestSuite() {
        // Teardown runs opposite to the set-up: tweens and scenes go first, then the application,
        // the database, and last the registry the database was built from.
        Engine::TweenManager::Instance().KillAll();
        if (app) app->Scenes().UnloadAll();
        delete app;
        delete db;
        delete types;
        app = nullptr;
        db = nullptr;
        types = nullptr;
        ::unsetenv("CRAGWATCH_DATA_DIR");
        Kestrune::DataStorage::GameData::Clear();
        std::filesystem::remove_all(dataDir);
    }
    void SetUp() override {
        // A fatal failure here skips the test body, but gtest still calls TearDown.
        ASSERT_NE(app, nullptr) << "the content did not load";
        Engine::TweenManager::Instance().KillAll();
        // The shared event assets receive the addresses of fixture members. Each AddListener here
        // needs its RemoveListener in TearDown, or the asset would raise into a destroyed fixture
        // in the next test.
        Asset<KE::AdsShowRewardedEvent>("adsShowRewarded").AddListener(&ads);
        Asset<KE::DictionaryEvent>("analyticsUpgradeAbility").AddListener(&upgrades);
        Asset<KE::DictionaryEvent>("analyticsClickTakeAll").AddListener(&takeAlls);
        Asset<KE::Event>("powerUpPopupClosedEvent").AddListener(&dismissed);
        root = &app->Scenes().ActiveScene().CreateObject("Popups");
        root->AddComponent<Engine::UI::Canvas>();
        // With manualInitialize set, initialization is left to Popups(), which calls it after the
        // templates have been instantiated under root.
        controller = &root->AddConfiguredComponent<Kestrune::UI::BasePopupController>(
            [](Kestrune::UI::BasePopupController& c) { c.manualInitialize = true; });
    }
    void TearDown() override {
        // Reached with a null app when the content did not load; no listener was added then and
        // there is nothing to undo.
        if (!app) return;
        Asset<KE::AdsShowRewardedEvent>("adsShowRewarded").RemoveListener(&ads);
        Asset<KE::DictionaryEvent>("analyticsUpgradeAbility").RemoveListener(&upgrades);
        Asset<KE::DictionaryEvent>("analyticsClickTakeAll").RemoveListener(&takeAlls);
        Asset<KE::Event>("powerUpPopupClosedEvent").RemoveListener(&dismissed);
        Engine::TweenManager::Instance().KillAll();
        if (root) Engine::Destroy(*root);
        app->RunFrame(1.f / 60.f);
        // The manager is shared by the suite, so a power-up taken in one test must be put back to
        // rest before the next.
        Asset<PowerUpManager>("powerUpManager").ResetValue();
    }
    template <class T>
    T& Asset(const char* id) {
        T* a = db->Get<T>(id);
        // Throws because gtest's fatal assertions return void and cannot be used in a function
        // that returns a reference. The message names the missing id.
        if (!a) throw std::runtime_error(std::string("no asset ") + id);
        return *a;
    }
    // Builds the popups of these templates under the controller.
    void Popups(std::initializer_list<const char*> ids) {
        for (const char* id : ids) {
            const Engine::ObjectTemplate* t = db->FindTemplate(id);
            // A missing template leaves Popups before Initialize, but the calling test goes on
            // unless it checks for the failure.
            ASSERT_NE(t, nullptr) << id;
            Engine::Instantiate(*t, root);
        }
        controller->Initialize();
    }
    Engine::SceneObject& Widget(const char* id) {
        const Engine::ObjectTemplate* t = db->FindTemplate(id);
        if (!t) throw std::runtime_error(std::string("no template ") + id);
        return Engine::Instantiate(*t, root);
    }
    // The match set-up: every power-up at rest, the chapter's offer list in place.
    void MatchSetUp(const char* chapter = "chapter01") {
        auto& manager = Asset<PowerUpManager>("powerUpManager");
        manager.ResetValue();
        manager.SetAvailable(Asset<GameMode>(chapter).availablePowerUps);
    }
    // Unscaled time only, as while the match is frozen.
    void Advance(float seconds) {
        // Steps of 0.05 s, with a small tolerance so that float drift adds no extra step: 0.1
        // gives two steps. A length between steps is rounded up, so 0.12 gives three, or 0.15 s.
        for (float t = 0.f; t < seconds - 1e-4f; t += 0.05f)
            Engine::TweenManager::Instance().Advance(0.f, 0.05f);
    }
    std::vector<std::string> UpgradedIds() const {
        std::vector<std::string> ids;
        // Ids come out in the order the events were raised. The any_cast throws if the entry holds
        // something other than a std::string.
        for (const auto& d : upgrades.raised)
            ids.push_back(std::any_cast<std::string>(d.At("Upgrade_Ability")));
        return ids;
    }
};

}  // namespace Cragwatch::Testing
