// The home scene as a player meets it, loaded from the authored content, drawn offscreen and
// driven by taps: the first-run name and skin, the chapter cards and their unlocks, the shop
// and its draw. What is bought or chosen must be on disk at once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "content/art/ArtGenerators.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/authoring/EngineTypes.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/math/Random.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Window.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UISystem.h"
#include "framework/registration/FrameworkTypes.h"
#include "framework/storage/GameData.h"
#include "framework/ui/CoinFlight.h"
#include "game/home/CoinCountUp.h"
#include "game/home/HomeScreens.h"
#include "game/home/Shop.h"
#include "game/registration/GameTypes.h"
#include "game/results/PausePopup.h"
#include "tests/support/GameContent.h"

using namespace Cragwatch::UI;
using Engine::Vector2;
using Kestrune::DataStorage::GameData;
using Kestrune::DataTypes::ShortDouble;
namespace EUI = Engine::UI;
namespace fs = std::filesystem;

namespace {

// Fixture that plays the whole home scene in one process. A test writes a save with Returning or
// GameData::Set, calls Open, presses things with Tap, then compares the popups with what OnDisk
// reads back. Scene changes asked for through loadingScreenEvent end up in requests. The database
// outlives a scene unload, so variables held in assets keep their values between two Open calls of
// one test.
struct HomeScreens : ::testing::Test {
    Engine::Content::TypeRegistry types;
    std::unique_ptr<Engine::Content::ContentDatabase> db;
    std::unique_ptr<Engine::Application> app;
    std::unique_ptr<Engine::Window> window;
    fs::path dataDir;
    std::vector<Kestrune::Events::LoadingScreenData> requests;
    // Copies each raised event into the fixture's vector. OnEventRaised uses out without a null
    // check, so out has to be set before the listener is registered.
    struct Requests : Kestrune::Events::IEventListener<Kestrune::Events::LoadingScreenData> {
        std::vector<Kestrune::Events::LoadingScreenData>* out = nullptr;
        void OnEventRaised(const Kestrune::Events::LoadingScreenData& d) override {
            out->push_back(d);
        }
    } listener;

    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's saves, and
        // remove_all clears what an earlier process with the same id may have left.
        dataDir = fs::temp_directory_path() / ("cw-home-" + std::to_string(::getpid()));
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        ::setenv("CRAGWATCH_DATA_DIR", dataDir.c_str(), 1);
        // Emptied before the content loads, so values cached by a previous test cannot reach this
        // one.
        GameData::Clear();
        Cragwatch::Testing::RegisterEveryLayer(types);
        db = std::make_unique<Engine::Content::ContentDatabase>(types);
        auto errors = Cragwatch::Testing::LoadGameContent(*db);
        // A failed assertion here ends SetUp and skips the test body, but TearDown still runs,
        // which is why it checks db and app for null. errors.front() is evaluated only on failure,
        // when the list has an element.
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
        EUI::Screen::SetSize(Vector2(1280, 720));
        Engine::Input::Instance().Reset();
        Engine::Input::Instance().SetScreenSize(1280, 720);
        app = std::make_unique<Engine::Application>();
        db->RegisterScenes(app->Scenes());
        window = std::make_unique<Engine::Window>(
            Engine::WindowConfig{"home", 1280, 720, Engine::DisplayMode::Offscreen});
        if (!window->HasGpu()) GTEST_SKIP() << "no GL context here";
        window->Attach(*app);
        // The popups animate on the tween clock, which the persistent services' ticker drives
        // in the game; this scene alone has nothing ticking.
        app->AddPhaseCallback(Engine::FramePhase::Update, [] {
            Engine::TweenManager::Instance().Advance(Engine::Time::DeltaTime(),
                                                     Engine::Time::UnscaledDeltaTime());
        });
        listener.out = &requests;
        db->Get<Kestrune::Events::LoadingScreenEvent>("loadingScreenEvent")->AddListener(&listener);
    }
    // Order matters: the event holds the address of a member of this fixture, so the listener is
    // removed while the database is still alive. Scenes are unloaded before the window and the
    // application go, and the database they were loaded from goes last.
    void TearDown() override {
        if (db)
            if (auto* e = db->Get<Kestrune::Events::LoadingScreenEvent>("loadingScreenEvent"))
                e->RemoveListener(&listener);
        EUI::UISystem::Uninstall();
        if (app) app->Scenes().UnloadAll();
        window.reset();
        app.reset();
        db.reset();
        Engine::TweenManager::Instance().KillAll();
        ::unsetenv("CRAGWATCH_DATA_DIR");
        GameData::Clear();
        fs::remove_all(dataDir);
    }
    // The save must be written before this call, since the scene chooses its first popup from it.
    // Thirty frames are half a second of game time: enough for a popup to open, too short for
    // flying coins to land.
    void Open() {
        app->Scenes().LoadScene("HomeScene");
        Run(30);
    }
    // A fixed step of 1/60 s makes game time depend on the frame count alone, not on the speed of
    // the machine.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) app->RunFrame(1.f / 60.f);
    }
    // Looks the controller up afresh on each call, because unloading the scene destroys the old
    // one. References taken from it, popups included, are invalid after UnloadAll.
    HomePopupController& Controller() {
        for (const auto& r : app->Scenes().ActiveScene().Roots())
            if (auto* c = r->GetComponentInChildren<HomePopupController>()) return *c;
        throw std::runtime_error("no home controller");
    }
    template <class T>
    T& Popup() {
        return Controller().GetPopup<T>();
    }
    std::string Top() {
        return Controller().Current() ? Controller().Current()->Owner().Name() : "";
    }
    // Presses a screen position instead of calling the button's handler, so layout and input
    // routing are tested too. Corners 0 and 2 are opposite, so their midpoint is the centre. The
    // finger goes down on frame 0 and up on frame 2, which the three frames cover; with the
    // settling time a tap costs 33 frames, or 0.55 s.
    void Tap(Engine::SceneObject& o) {
        auto c = EUI::RectOf(o).WorldCorners();
        Vector2 p = (Vector2(c[0]) + Vector2(c[2])) * 0.5f;
        Engine::ScriptedInput script;
        script.TouchDown(0, 0, p).TouchUp(2, 0, p);
        script.Play(*app);
        Run(3);
        script.Stop();
        Run(30);  // animations settle
    }
    template <class T>
    T& Asset(const char* id) {
        return *db->Get<T>(id);
    }
    // What the save file on disk holds (unsaved changes are dropped by the reload).
    template <class T>
    T OnDisk(const std::string& key, const T& def) {
        // Clearing memory forces the next Get to read the file. Pass a default that the game would
        // not store, such as "?" or -1, so that a missing key shows up as a failure.
        GameData::Clear();
        return GameData::Get<T>(key, def);
    }
    Engine::Image Shot(const std::string& name) {
        // One more frame is drawn first, so the picture includes changes made since the last one.
        Run(1);
        Engine::Image img = window->ReadScreen();
        img.SavePng(std::string(CW_BINARY_DIR) + "/render-home-" + name + ".png");
        return img;
    }
    // Cards are numbered from 1, as in their object names: Card(2) is "Chapter2".
    Chapter& Card(int i) {
        return *Popup<HomePopup>()
                    .Owner()
                    .Find("AnimatedGroup/Panel/Cards/Chapter" + std::to_string(i))
                    ->GetComponent<Chapter>();
    }
    // Writes the save of a player who is past the first run. The name and the worn skin are both
    // needed, or home would open on the login or the starting skin choice. Save puts it on disk,
    // where it survives the Clear inside OnDisk.
    void Returning(double gold, int chapter01Wins) {
        GameData::Set("playerName", std::string("Mia"));
        GameData::Set("skinScout_unlocked", true);
        GameData::Set("current_skin", std::string("skinScout"));
        GameData::Set("gold", ShortDouble(gold));
        GameData::Set("chapter01_won", int32_t{chapter01Wins});
        GameData::Save();
    }
};

TEST_F(HomeScreens, AFirstRunAsksForANameThenASkinAndSavesEachAtOnce) {
    Open();
    EXPECT_EQ(Top(), "Login");
    auto& login = Popup<LoginPopup>();
    auto& ok = *login.okButton;
    // rfind with position 0 can match only at the start, so this is a prefix test; the digits that
    // follow vary with the clock.
    EXPECT_EQ(login.inputField->Text().rfind("player", 0), 0u);

    // Only spaces: the OK button greys and a tap does nothing.
    login.inputField->SetText("    ");
    // The component being enabled means the button is drawn grey, so true stands for a name that
    // will be refused.
    EXPECT_TRUE(login.grayScaleButton->Enabled());
    Tap(ok.Owner());
    EXPECT_EQ(Top(), "Login");
    // Getting the default back proves that no name was written, neither the spaces nor the one
    // offered at first.
    EXPECT_EQ(OnDisk<std::string>("playerName", "?"), "?");

    login.inputField->SetText("  <b>Bo</b>  ");
    EXPECT_FALSE(login.grayScaleButton->Enabled());
    Tap(ok.Owner());
    // The outer spaces are trimmed, but the tags are stored as typed. Escaping happens only for
    // display: each "<" becomes "<lt>" in the labels checked below, so the name cannot switch on
    // bold text.
    EXPECT_EQ(OnDisk<std::string>("playerName", ""), "<b>Bo</b>");
    EXPECT_EQ(Top(), "StartingSkin");
    auto& pick = Popup<SelectStartingSkinPopup>();
    EXPECT_EQ(pick.playerNameBoy->Text(), "<lt>b>Bo<lt>/b>");
    EXPECT_EQ(pick.playerNameGirl->Text(), "<lt>b>Bo<lt>/b>");
    Shot("starting-skin");

    Tap(*pick.Owner().Find("AnimatedGroup/Panel/Girl"));
    EXPECT_EQ(OnDisk<std::string>("current_skin", ""), "skinBlossom");
    EXPECT_TRUE(OnDisk<bool>("skinBlossom_unlocked", false));
    // Choosing the first skin leads straight into a game: one request, for the game scene.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Scene, "GameScene");
    EXPECT_FALSE(requests[0].IsLaunching);
    EXPECT_FLOAT_EQ(requests[0].MinLoadTime, 1.f);
}

TEST_F(HomeScreens, TheNameCanBeChangedFromHomeAndIsSavedAtOnce) {
    Returning(0, 0);
    Open();
    // The settings screen is the pause popup; its change-name button opens the name entry.
    Tap(Popup<HomePopup>().settingsButton->Owner());
    ASSERT_EQ(Top(), "PausePopup");
    auto& settings = Popup<Cragwatch::UI::PausePopup>();
    Tap(settings.changeNameBtn->Owner());
    ASSERT_EQ(Top(), "ChangeName");
    auto& change = Popup<ChangeNamePopup>();
    EXPECT_EQ(change.inputField->Text(), "Mia");
    EXPECT_FALSE(change.grayScaleButton->Enabled());
    // An empty name is refused in the same way as at the first run: the button greys and the tap
    // leaves the popup open.
    change.inputField->SetText("");
    EXPECT_TRUE(change.grayScaleButton->Enabled());
    Tap(change.okButton->Owner());
    EXPECT_EQ(Top(), "ChangeName");
    change.inputField->SetText(" <size=90>Zed ");
    Tap(change.okButton->Owner());
    EXPECT_EQ(Top(), "PausePopup");
    EXPECT_EQ(OnDisk<std::string>("playerName", ""), "<size=90>Zed");
    Tap(settings.closeBtn->Owner());
    EXPECT_EQ(Top(), "Home");
    // Settings share the pause popup, so closing it must leave game time running at normal speed.
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.f);
}

TEST_F(HomeScreens, ANameWithoutASkinOpensTheStartingSkinChoice) {
    // Stands for a first run broken off after the name. Save is not needed, because nothing clears
    // GameData between here and the scene reading it.
    GameData::Set("playerName", std::string("Mia"));
    Open();
    EXPECT_EQ(Top(), "StartingSkin");
}

TEST_F(HomeScreens, ChapterCardsShowTheirStateAndUnlockOnlyForEnoughCoins) {
    auto& second = Asset<Cragwatch::GameMode>("chapter02");
    // The price comes from the content, so the rows below still hold when it is retuned.
    double cost = second.unlockCost.Value();
    struct Case {
        const char* what;
        int wins;
        double gold;
        bool unlockable;
        bool unlocks;
    };
    // The win decides whether the card offers its price, and coins alone do not help: the first
    // row has ten times the price and stays locked. The other two rows sit on both sides of the
    // limit, where exactly the price is enough.
    const Case cases[] = {
        {"first chapter not won", 0, cost * 10, false, false},
        {"won, too few coins", 1, cost - 1, true, false},
        {"won, exactly the price", 1, cost, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Returning(c.gold, c.wins);
        Open();
        EXPECT_EQ(Top(), "Home");
        Chapter& first = Card(1);
        Chapter& card = Card(2);
        // The first chapter is open without a win and without an unlock entry in the save.
        EXPECT_TRUE(first.unlocked->ActiveSelf());
        EXPECT_FALSE(first.locked->ActiveSelf());
        EXPECT_EQ(card.unlockable->ActiveSelf(), c.unlockable);
        EXPECT_EQ(card.locked->ActiveSelf(), !c.unlockable);
        EXPECT_FALSE(card.unlocked->ActiveSelf());
        EXPECT_EQ(card.costButton->cost->Text(), second.unlockCost.ToString("") + "<sprite=0>");
        // For this button, enabled means greyed: true at cost - 1, false at exactly the cost.
        EXPECT_EQ(card.costButton->Enabled(), c.gold < cost);  // greyed
        if (c.unlockable) {
            // Taken before the tap and with enough coins, while the price button still has its
            // gold colour.
            if (c.wins == 1 && c.gold == cost) {
                // Drawn as it reads: a green play button, a gold price, a dimmed locked card.
                Engine::Image img = Shot("home");
                // Samples the picture at a UI object. UI coordinates count y from the bottom and
                // image rows from the top, hence the flip: in an image 720 high, y = 100 is row
                // 619.
                auto at = [&](Engine::SceneObject& o) {
                    auto k = EUI::RectOf(o).WorldCorners();
                    // Near the left edge, clear of any text.
                    int x = static_cast<int>(k[0].x) + 5;
                    int y = static_cast<int>((k[0].y + k[2].y) * 0.5f);
                    return img.Pixel(x, img.height - 1 - y);
                };
                Engine::Color play = at(first.button->Owner());
                Engine::Color price = at(card.costButton->Owner());
                Engine::Color locked = at(*Card(3).locked);
                // Compares channels with a margin instead of exact colours, so the art may change
                // shade without breaking the test. Near-equal red and blue, both low, is what
                // makes the locked card look dimmed.
                EXPECT_GT(play.g, play.r + 0.3f);
                EXPECT_GT(price.r, price.b + 0.4f);
                EXPECT_LT(std::abs(locked.r - locked.b), 0.2f);
                EXPECT_LT(locked.r, 0.5f);
            }
            Tap(card.costButton->Owner());
        }
        EXPECT_EQ(card.unlocked->ActiveSelf(), c.unlocks);
        EXPECT_EQ(OnDisk<bool>("chapter02_unlocked", false), c.unlocks);
        // Exactly one price is taken: in the last row the balance drops from cost to 0, in the
        // others it stays as it was. The default of -1 exposes a balance missing from the file.
        EXPECT_DOUBLE_EQ(OnDisk<ShortDouble>("gold", ShortDouble(-1)).Value(),
                         c.unlocks ? c.gold - cost : c.gold);
        // The next row needs an empty save. The scene goes first, and with it the objects behind
        // first and card, then the folder and the values in memory.
        app->Scenes().UnloadAll();
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        GameData::Clear();
        // The gold variable belongs to the database, which lives on through the loop, so it is
        // initialised again to keep this row's balance out of the next.
        Asset<Kestrune::Variables::ShortDoubleVariable>("gold").OnAfterDeserialize();
    }
}

// Coins paid into the balance while away (whoever paid them) count up on the home screen's
// counter as coins fly to it; the first visit of a run and a visit without a gain show the
// balance at once.
TEST_F(HomeScreens, ComingHomeRicherCountsTheCoinsUpAsTheyFlyIn) {
    auto& gold = Asset<Kestrune::Variables::ShortDoubleVariable>("gold");
    // Reads the text the player sees, which lags behind the real balance while coins are in the
    // air.
    auto amount = [&] {
        return Popup<HomePopup>()
            .Owner()
            .Find("AnimatedGroup/Panel/Coins/Amount")
            ->GetComponent<EUI::Label>()
            ->Text();
    };
    auto coins = [&] {
        return Popup<HomePopup>()
            .Owner()
            .Find("AnimatedGroup/Panel/CoinsBar")
            ->GetComponent<Kestrune::UI::FlyCoinTarget>()
            ->FlyCoins()
            .size();
    };
    // Unloads the scene but keeps the database, so the balance last shown is still known at the
    // next visit.
    auto leave = [&] { app->Scenes().UnloadAll(); };
    Returning(500, 0);
    Open();  // the first arrival of the run
    EXPECT_EQ(amount(), "500");
    EXPECT_EQ(coins(), 0u);
    leave();

    gold.SetValue(ShortDouble(800));  // a reward paid before home opens again
    Open();                           // half a second in: coins on their way, counter unmoved
    EXPECT_EQ(amount(), "500");
    EXPECT_GE(coins(), 5u);
    EXPECT_LE(coins(), 9u);
    Shot("coins-flying");
    // Opening took 30 frames and the picture one, so this ends at frame 81, about 1.35 s in, with
    // the count under way. The 60 frames that follow bring it to 2.35 s, when the count must be
    // finished.
    Run(50);
    const int midway = std::stoi(amount());
    EXPECT_GT(midway, 500);
    EXPECT_LT(midway, 800);
    Run(60);
    EXPECT_EQ(amount(), "800");
    EXPECT_EQ(coins(), 0u) << "every coin landed";
    leave();

    Open();  // nothing gained since: at once
    EXPECT_EQ(amount(), "800");
    EXPECT_EQ(coins(), 0u);
    Popup<HomePopup>().OpenShop();  // spending on the home screens is no gain either
    Run(30);
    // The balance falls from 800 to 300 while the shop is open. Home must show 300 without coins
    // when the shop closes, and again on the next visit, where a stale 800 or a replayed count
    // would show up.
    gold.SetValue(ShortDouble(300));
    Popup<ShopPopup>().Close();
    Run(30);
    EXPECT_EQ(amount(), "300");
    leave();
    Open();
    EXPECT_EQ(amount(), "300");
    EXPECT_EQ(coins(), 0u);
}

// Every home screen at the window sizes players have, landscape and upright, with and without
// a notch: what it draws stays inside the safe area, texts fit their boxes, and no two
// buttons or cards lie on each other.
TEST_F(HomeScreens, EveryScreenFitsTheSafeAreaAtAnyWindowSize) {
    struct Case {
        int w, h;
        float left, bottom, right, top;  // safe-area insets
    };
    const Case cases[] = {
        {960, 540, 0, 0, 0, 0},    {1920, 1080, 0, 0, 0, 0},  {1280, 1024, 0, 0, 0, 0},
        {720, 1280, 0, 0, 0, 0},   {720, 1280, 0, 40, 0, 90},  // upright with a notch
        {1280, 720, 60, 0, 60, 0},                             // landscape, notch at the side
    };
    // Corner 0 is the lower left and corner 2 the upper right, so their difference gives the size.
    auto bounds = [](Engine::SceneObject& o) {
        auto c = EUI::RectOf(o).WorldCorners();
        return Engine::Rect{c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    };
    // The assertion inside returns from this lambda only, so one broken screen does not stop the
    // checks of the others.
    auto check = [&](Kestrune::UI::BasePopup& popup, const std::string& what) {
        SCOPED_TRACE(what);
        const Engine::Rect safe = EUI::Screen::SafeArea();
        Engine::SceneObject* group = popup.Owner().Find("AnimatedGroup");
        ASSERT_NE(group, nullptr);
        int seen = 0;
        for (EUI::Graphic* g : group->GetComponentsInChildren<EUI::Graphic>()) {
            // Disabled or fully transparent graphics draw nothing, so they may lie outside the
            // safe area.
            if (!g->Enabled() || g->GetColor().a <= 0.f) continue;
            const Engine::Rect r = bounds(g->Owner());
            ++seen;
            // One pixel of slack on each side absorbs rounding from the scaled layout.
            EXPECT_TRUE(r.x >= safe.x - 1 && r.y >= safe.y - 1 &&
                        r.x + r.width <= safe.x + safe.width + 1 &&
                        r.y + r.height <= safe.y + safe.height + 1)
                << g->Owner().Name() << " at " << r.x << "," << r.y << " " << r.width << "x"
                << r.height << " leaves the safe area " << safe.x << "," << safe.y << " "
                << safe.width << "x" << safe.height;
            if (auto* l = dynamic_cast<EUI::Label*>(g); l && !l->Text().empty()) {
                const Engine::Vector2 room = EUI::RectOf(l->Owner()).Size();
                const Engine::Vector2 text = l->Layout().textSize;
                EXPECT_LE(text.x, room.x + 1) << "\"" << l->Text() << "\" is wider than its box";
                EXPECT_LE(text.y, room.y + 1) << "\"" << l->Text() << "\" is taller than its box";
            }
        }
        // Without this, a popup that draws nothing would pass all the checks above.
        EXPECT_GT(seen, 3);
        std::vector<Engine::SceneObject*> solid;
        for (auto* b : group->GetComponentsInChildren<Kestrune::UI::RippleButton>())
            solid.push_back(&b->Owner());
        for (auto* c : group->GetComponentsInChildren<Chapter>()) solid.push_back(&c->Owner());
        for (size_t i = 0; i < solid.size(); ++i)
            for (size_t j = i + 1; j < solid.size(); ++j) {
                // A button inside a chapter card covers part of it by design, so parent and child
                // pairs are skipped.
                if (solid[i]->IsChildOf(*solid[j]) || solid[j]->IsChildOf(*solid[i])) continue;
                const Engine::Rect a = bounds(*solid[i]), b = bounds(*solid[j]);
                // The shared width is the smaller right edge minus the larger left edge: spans
                // 0..100 and 90..150 share 10, and spans that lie apart give a negative number.
                // Both directions must exceed one pixel, so neighbours that merely touch pass.
                const float ox = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
                const float oy = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
                EXPECT_FALSE(ox > 1 && oy > 1)
                    << solid[i]->Name() << " and " << solid[j]->Name() << " overlap";
            }
    };
    for (const Case& c : cases) {
        // The suffix keeps the two 720x1280 rows from writing their pictures over each other.
        const std::string size = std::to_string(c.w) + "x" + std::to_string(c.h) +
                                 (c.left + c.bottom + c.right + c.top > 0 ? "-notch" : "");
        SCOPED_TRACE(size);
        app->Scenes().UnloadAll();
        window.reset();
        window = std::make_unique<Engine::Window>(
            Engine::WindowConfig{"home", c.w, c.h, Engine::DisplayMode::Offscreen});
        window->Attach(*app);
        // UI size, insets and input size must all match the new window, because Tap turns layout
        // positions into touch positions.
        EUI::Screen::SetSize(Vector2(static_cast<float>(c.w), static_cast<float>(c.h)));
        EUI::Screen::SetSafeAreaInsets(c.left, c.bottom, c.right, c.top);
        Engine::Input::Instance().SetScreenSize(c.w, c.h);
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        GameData::Clear();
        Open();
        check(Popup<LoginPopup>(), "login");
        Shot("login-" + size);
        // Nothing is typed: the offered name is valid, so OK leads on at once.
        Tap(Popup<LoginPopup>().okButton->Owner());
        check(Popup<SelectStartingSkinPopup>(), "starting skin");
        Shot("starting-skin-" + size);
        app->Scenes().UnloadAll();
        // Completes the save with a skin, so the next Open lands on home. The win makes the second
        // card show its price button, which is then checked as well.
        Returning(100000, 1);
        // A first visit of the run: the counter shows the balance without coins flying.
        Asset<Kestrune::Variables::ShortDoubleVariable>("homeShownGold").SetValue(-1);
        Open();
        check(Popup<HomePopup>(), "home");
        Shot("home-" + size);
        Tap(Popup<HomePopup>().shopButton->Owner());
        check(Popup<ShopPopup>(), "shop");
        Shot("shop-" + size);
        Popup<ShopPopup>().Close();
        Run(30);
        Tap(Popup<HomePopup>().settingsButton->Owner());
        check(Popup<Cragwatch::UI::PausePopup>(), "settings");
        Shot("settings-" + size);
        Tap(Popup<Cragwatch::UI::PausePopup>().changeNameBtn->Owner());
        check(Popup<ChangeNamePopup>(), "change name");
        Shot("change-name-" + size);
    }
    // The insets are global and the last row has a notch, so they are reset for the tests that
    // follow.
    EUI::Screen::SetSafeAreaInsets(0, 0, 0, 0);
}

TEST_F(HomeScreens, TappingAnUnlockedChapterPlaysIt) {
    Returning(0, 0);
    Open();
    Tap(Card(1).button->Owner());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Scene, "GameScene");
    // Compares addresses: the variable must refer to the chapter asset itself.
    EXPECT_EQ(Asset<Cragwatch::GameModeVariable>("currentGameMode").Value(),
              &Asset<Cragwatch::GameMode>("chapter01"));
    // Dropped so that the check below sees only what the locked card's tap caused.
    requests.clear();
    Tap(Card(3).button->Owner());  // locked: nothing
    EXPECT_TRUE(requests.empty());
}

TEST_F(HomeScreens, TheShopDrawsALockedSkinForItsPriceAndSavesIt) {
    auto& skins = Asset<Cragwatch::SkinManager>("skinManager");
    Returning(100000, 0);
    Open();
    Tap(Popup<HomePopup>().shopButton->Owner());
    ASSERT_EQ(Top(), "Shop");
    auto& shop = Popup<ShopPopup>();
    EXPECT_EQ(shop.skinItems.size(), skins.skins.size());
    ShortDouble cost = skins.GetCost();
    EXPECT_EQ(shop.costButton->cost->Text(), cost.ToString("0.#") + "<sprite=0>");
    // Not greyed: 100000 coins cover the price.
    EXPECT_FALSE(shop.costButton->Enabled());
    ASSERT_NE(shop.stageContent.Get(), nullptr);
    EXPECT_EQ(shop.stageContent->ChildCount(), 1u);  // the worn skin on the stage
    {
        // The worn skin stands on the stage, left of the panel.
        Engine::Image img = Shot("shop");
        // Samples 40 rows of 50 points, 2000 in all, and counts those that are clearly coloured or
        // bright. More than 40, or 2 percent, must stand out from the dark backdrop.
        int lit = 0;
        for (int y = 150; y < 550; y += 10)
            for (int x = 150; x < 650; x += 10) {
                Engine::Color p = img.Pixel(x, y);
                lit += std::abs(p.r - p.b) > 0.2f || p.r + p.g + p.b > 1.5f;
            }
        EXPECT_GT(lit, 40);
    }

    // The same seed draws the same skin: the last of the shuffled locked skins.
    auto locked = skins.GetLockSkins();
    // The list is taken and the generator seeded before the tap, as the draw removes a skin from
    // the locked ones. The loop repeats the shop's shuffle call for call: slot i swaps with a
    // random later slot, and the last slot wins. Another use of the shared generator before the
    // draw, or a change to the shuffle, makes the prediction wrong.
    Engine::Random::Shared().Seed(42);
    Engine::Random replay(42);
    for (int i = 0; i + 1 < static_cast<int>(locked.size()); ++i)
        std::swap(locked[i], locked[replay.Range(i + 1, static_cast<int>(locked.size()))]);
    Tap(shop.costButton->Owner());
    EXPECT_TRUE(shop.Drawing());
    // Waits 0.2 s for each locked skin plus 0.6 s: with five locked skins that is 1.6 s, about 96
    // frames.
    Run(static_cast<int>((locked.size() * 0.2f + 0.6f) * 60));
    EXPECT_FALSE(shop.Drawing());
    EXPECT_EQ(skins.CurrentSkin(), locked.back());
    EXPECT_EQ(OnDisk<std::string>("current_skin", ""), locked.back()->Id());
    EXPECT_TRUE(OnDisk<bool>(locked.back()->Id() + "_unlocked", false));
    // The price was read before the draw, and exactly one such price must be gone.
    EXPECT_DOUBLE_EQ(OnDisk<ShortDouble>("gold", ShortDouble(0)).Value(), 100000 - cost.Value());
}

TEST_F(HomeScreens, TheShopRefusesADrawItCannotPay) {
    Returning(0, 0);
    Open();
    Popup<HomePopup>().OpenShop();
    Run(30);
    auto& shop = Popup<ShopPopup>();
    EXPECT_TRUE(shop.costButton->Enabled());  // greyed
    // The greyed button can still be tapped; the tap must start no draw and leave the worn skin in
    // the save.
    Tap(shop.costButton->Owner());
    EXPECT_FALSE(shop.Drawing());
    EXPECT_EQ(OnDisk<std::string>("current_skin", ""), "skinScout");
}

}  // namespace
