// A match scene's popup controller holding the result popups from the authored templates,
// with the events they raise recorded and the rewarded-ad service replaced by a recorder of
// its requests (the test plays the ad's outcome).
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
#include "engine/render/RenderAssets.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "framework/registration/FrameworkTypes.h"
#include "framework/storage/GameData.h"
#include "framework/ui/BasePopupController.h"
#include "game/progression/GameMode.h"
#include "game/progression/PowerUp.h"
#include "game/registration/GameTypes.h"
#include "game/runners/Runner.h"
#include "tests/support/GameContent.h"

namespace Cragwatch::Testing {

namespace fs = std::filesystem;
namespace KE = Kestrune::Events;

// Appends a copy of each raised value to got in the order raised, so got.back() is the latest
// request and an empty got means none came.
template <class T>
struct Recorder : KE::IEventListener<T> {
    std::vector<T> got;
    void OnEventRaised(const T& v) override { got.push_back(v); }
};
struct Counter : KE::IEventListener<> {
    int count = 0;
    // Optional hook, run after the count has gone up, so code inside it already sees the new
    // total.
    std::function<void()> then;
    void OnEventRaised() override {
        ++count;
        if (then) then();
    }
};

// The content is read once per binary (it takes seconds under the sanitizers); every test
// sets the assets it reads.
struct SharedContent {
    Engine::Content::TypeRegistry types;
    // Built from the registry above it; members are destroyed in reverse order, so the registry
    // outlives the database.
    std::unique_ptr<Engine::Content::ContentDatabase> db;
    Engine::Content::ContentErrors errors;
    // The static is built on the first call and stays until the process ends. A value that one
    // test writes into an asset is therefore still there for the next test in the same binary.
    static SharedContent& Get() {
        static SharedContent c;
        return c;
    }

private:
    SharedContent() {
        // The registry is filled before the database is built on it and the content loaded. Load
        // errors are kept rather than thrown, so each test's SetUp can report them.
        Cragwatch::Testing::RegisterEveryLayer(types);
        db = std::make_unique<Engine::Content::ContentDatabase>(types);
        errors = LoadGameContent(*db);
    }
};

struct ResultsFixture : ::testing::Test {
    Engine::Content::ContentDatabase* db = nullptr;
    std::unique_ptr<Engine::Application> app;
    fs::path dataDir;
    Kestrune::UI::BasePopupController* controller = nullptr;
    Recorder<KE::LoadingScreenData> loads;
    Recorder<KE::DictionaryData> completed, failed;
    Recorder<KE::AdsShowRewardedData> ads;
    Counter revive, extraTime;
    Engine::SceneObject* runnerObject = nullptr;
    // The runner gets the address of this member in SetUp, so a test sets the match result by
    // writing here, for example status.Score = 7 before showing a popup.
    RunnerStatus status{true, "Mia", Cragwatch::Status::Playing, nullptr, 0.f};

    // The order matters: the data directory and the application come first, then Prepare, then the
    // listeners and asset values, and the popups last, so that they are created against a finished
    // match state.
    void SetUp() override {
        // The process id keeps test binaries running side by side out of each other's saves.
        // Removing the directory first drops what an earlier process with the same id may have
        // left.
        dataDir = fs::temp_directory_path() / ("cw-results-" + std::to_string(::getpid()));
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        ::setenv("CRAGWATCH_DATA_DIR", dataDir.c_str(), 1);
        Kestrune::DataStorage::GameData::Clear();
        auto& content = SharedContent::Get();
        // The message is built only when the assertion fails, so front() is not reached on an
        // empty list. A failure leaves SetUp here with db still null, which TearDown has to cope
        // with.
        ASSERT_TRUE(content.errors.empty()) << content.errors.front().ToString();
        db = content.db.get();
        app = std::make_unique<Engine::Application>();
        Engine::Time::SetTimeScale(1.f);
        Prepare();
        // GTEST_SKIP inside Prepare returns from Prepare alone, so SetUp has to stop by itself.
        if (IsSkipped()) return;

        Listen<KE::LoadingScreenEvent>("loadingScreenEvent", loads);
        Listen<KE::DictionaryEvent>("analyticsChapterCompleted", completed);
        Listen<KE::DictionaryEvent>("analyticsChapterFailed", failed);
        Listen<KE::AdsShowRewardedEvent>("adsShowRewarded", ads);
        Listen<KE::Event>("requestReviveEvent", revive);
        Listen<KE::Event>("requestExtraTimeEvent", extraTime);

        // The match's state as the launcher leaves it at the end.
        GameMode& mode = Asset<GameMode>("chapter01");
        // These assets live in the shared database, so they are written again for each test
        // instead of relying on what the last one left.
        mode.bonus = 100;
        mode.scoreBonus = 10;
        Asset<GameModeVariable>("currentGameMode").SetValue(&mode);
        Asset<Kestrune::Variables::ShortDoubleVariable>("gold").SetValue(50);
        Asset<Kestrune::Variables::IntegerVariable>("reviveAdsTime").SetValue(1);
        Asset<Kestrune::Variables::IntegerVariable>("reviveTimeoutAdsTime").SetValue(1);
        Asset<PowerUp>("powerUpX2WinReward").Value = 1.f;
        runnerObject = &app->Scenes().ActiveScene().CreateObject("Player");
        // Made inactive before Runner is added; the object is here to carry status to whatever
        // reads playerRunner.
        runnerObject->SetActive(false);
        auto& runner = runnerObject->AddComponent<Runner>();
        runner.Status = &status;
        Asset<RunnerVariable>("playerRunner").SetValue(&runner);

        NewPopups();
    }
    // Before the popups exist (a window, a backdrop).
    virtual void Prepare() {}
    // Before the scene goes.
    virtual void Finish() {}
    // A fresh controller with fresh popups (a popup serves one match: it pays once), on a
    // canvas scaled from the templates' 1280x720 reference.
    void NewPopups() {
        // Calling this again adds another root to the scene and moves controller to it; references
        // taken from the earlier controller's popups still point at the old ones.
        Engine::SceneObject& root = app->Scenes().ActiveScene().CreateObject("GamePopups");
        root.AddComponent<Engine::UI::Canvas>().sortingOrder = 10;
        root.AddConfiguredComponent<Engine::UI::CanvasScaler>([](Engine::UI::CanvasScaler& s) {
            s.referenceResolution = Engine::Vector2(1280.f, 720.f);
            s.matchWidthOrHeight = 0.5f;
        });
        // The templates are listed in the configuration callback, ahead of Initialize below.
        controller = &root.AddConfiguredComponent<Kestrune::UI::BasePopupController>(
            [this](Kestrune::UI::BasePopupController& c) {
                for (const char* id : {"deadPopup", "winPopup", "losePopup", "timeoutPopup",
                                       "pausePopup", "changeNamePopup"})
                    c.popupPrefabs.push_back(db->FindTemplate(id));
            });
        controller->Initialize();
    }
    void TearDown() override {
        // Runs after a skip or a failed SetUp too, hence the null checks on db and app. Finish
        // comes first, while the application still exists for a derived fixture to unload its own
        // things.
        Finish();
        if (db) {
            // The events belong to the shared database and the listeners to this fixture, so a
            // registration left behind would point at a destroyed object in the next test.
            Unlisten<KE::LoadingScreenEvent>("loadingScreenEvent", loads);
            Unlisten<KE::DictionaryEvent>("analyticsChapterCompleted", completed);
            Unlisten<KE::DictionaryEvent>("analyticsChapterFailed", failed);
            Unlisten<KE::AdsShowRewardedEvent>("adsShowRewarded", ads);
            Unlisten<KE::Event>("requestReviveEvent", revive);
            Unlisten<KE::Event>("requestExtraTimeEvent", extraTime);
            // The variable outlives the scene, so it is emptied before the runner it points to is
            // unloaded.
            if (auto* v = db->Get<RunnerVariable>("playerRunner")) v->SetValue(nullptr);
        }
        if (app) app->Scenes().UnloadAll();
        app.reset();
        // The tween manager and the time scale are global, so a running tween or a paused clock
        // would carry over into the next test.
        Engine::TweenManager::Instance().KillAll();
        Engine::Time::SetTimeScale(1.f);
        ::unsetenv("CRAGWATCH_DATA_DIR");
        Kestrune::DataStorage::GameData::Clear();
        fs::remove_all(dataDir);
    }

    template <class E, class L>
    void Listen(const char* id, L& l) {
        auto* e = db->Get<E>(id);
        // A fatal assertion returns from this helper only; SetUp goes on, but the test is already
        // marked as failed.
        ASSERT_NE(e, nullptr) << id;
        e->AddListener(&l);
    }
    template <class E, class L>
    void Unlisten(const char* id, L& l) {
        if (auto* e = db->Get<E>(id)) e->RemoveListener(&l);
    }
    template <class T>
    T& Asset(const char* id) {
        T* t = db->Get<T>(id);
        // Throws because the fatal assertions need a void function and this one returns a
        // reference.
        if (!t) throw std::runtime_error(std::string("no asset ") + id);
        return *t;
    }
    template <class T>
    T& Popup() {
        return controller->GetPopup<T>();
    }
    void Run(int frames) {
        // Steps are a fixed 1/60 s whatever the real speed, so Run(40) is about 0.67 s of game
        // time.
        for (int i = 0; i < frames; ++i) app->RunFrame(1.f / 60.f);
    }
    double Gold() {
        return static_cast<double>(Asset<Kestrune::Variables::ShortDoubleVariable>("gold").Value());
    }
    // The balance in the save file on disk.
    double SavedGold() {
        // Cleared first so that the balance is not answered from memory. The default of -1 tells a
        // missing entry from a saved balance of 0.
        Kestrune::DataStorage::GameData::Clear();
        return static_cast<double>(
            Kestrune::DataStorage::GameData::Get<Kestrune::DataTypes::ShortDouble>(
                "gold", Kestrune::DataTypes::ShortDouble(-1)));
    }
    // Plays one callback of an ad request, as the ads service does (absent ones are skipped).
    template <class F, class... A>
    static void Call(const F& f, A... a) {
        if (f) f(a...);
    }
    // Ends a recorded request the way the service ends an ad with this outcome.
    static void End(const KE::AdsShowRewardedData& r, KE::AdsRewardedOutcome outcome) {
        // An unavailable ad gives OnNotAvailable and then OnEnded, with no OnClosed. A completed
        // one gives OnCompleted, OnClosed, OnEnded, and other outcomes give OnClosed, OnEnded.
        if (outcome == KE::AdsRewardedOutcome::NotAvailable) {
            Call(r.OnNotAvailable);
        } else {
            if (outcome == KE::AdsRewardedOutcome::Completed) Call(r.OnCompleted);
            Call(r.OnClosed);
        }
        Call(r.OnEnded, outcome);
    }
    static std::string Entry(const KE::DictionaryData& d, const char* key) {
        const std::any* v = d.TryGet(key);
        return v ? std::any_cast<std::string>(*v) : std::string("<none>");
    }
    bool InStack(const Kestrune::UI::BasePopup& p) const {
        for (auto* q : controller->Stack())
            if (q == &p) return true;
        return false;
    }
};

}  // namespace Cragwatch::Testing
