#include "app/cragwatch/GameScene.h"

#include <cstdio>
#include <iostream>
#include <memory>

#include "app/cragwatch/match/MatchDirector.h"
#include "app/cragwatch/match/PopupAutopilot.h"
#include "app/cragwatch/match/Session.h"
#include "engine/core/Application.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/UISystem.h"
#include "framework/ads/Ads.h"
#include "framework/core/Pools.h"
#include "framework/events/PlayAudioEvent.h"
#include "framework/input/InputHandlerData.h"
#include "game/hud/GamePopup.h"
#include "game/match/launcher/GameLauncher.h"
#include "game/runners/PlayerAutopilot.h"
#include "game/runners/Runner.h"

namespace Cragwatch::App {

namespace {
using namespace Engine;
using Match::Session;
namespace V = Kestrune::Variables;
namespace E = Kestrune::Events;

constexpr const char* SceneName = "GameScene";

GameMode* ChooseChapter(const Content::ContentDatabase& db, const std::string& wanted) {
    if (!wanted.empty()) return db.Get<GameMode>(wanted);
    auto* current = db.Get<GameModeVariable>("currentGameMode");
    if (current && current->Value()) return current->Value();
    // A fresh save plays the first chapter; later, the last one unlocked.
    GameMode* pick = nullptr;
    for (int i = 1; i <= 99; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "chapter%02d", i);
        GameMode* m = db.Get<GameMode>(id);
        if (!m) break;
        if (!pick || m->Unlocked()) pick = m;
    }
    return pick;
}

// The match runs of this process and the hooks that run each one.
class MatchRuns {
public:
    MatchRuns(const Options& options, const Content::ContentDatabase& db)
        : session_(options), db_(db) {}

    // Before the scene is built: the chapter and the shared state the launcher starts from.
    void Prepare() {
        ok_ = false;
        if (!session_.LoadReplay()) {
            Application::Current()->Quit();
            return;
        }
        Hook();
        // The start scene's launcher sets up the UI; a match opened directly does it here.
        Engine::UI::UISystem::Install(*Application::Current());
        EnsureAds();
        GameMode* chapter = ChooseChapter(db_, session_.ChapterId());
        auto* current = db_.Get<GameModeVariable>("currentGameMode");
        if (!chapter || !current) {
            std::cerr << "cragwatch: the match cannot start (no chapter \"" << session_.ChapterId()
                      << "\")\n";
            Application::Current()->Quit();
            return;
        }
        current->SetValue(chapter);
        // Started straight into a match, nobody has named the player yet.
        if (auto* name = db_.Get<V::StringVariable>("playerName"); name && name->Value().empty())
            name->SetValue("player");
        // The joystick's record; the stick writes into it, the player's runner reads it.
        if (auto* in = db_.Get<Kestrune::Input::InputHandlerDataVariable>("inputHandlerData");
            in && !in->Value())
            in->SetValue(std::make_shared<Kestrune::Input::InputHandlerData>());
        session_.recording = {};
        if (session_.Print())
            std::cout << "match " << (session_.matchIndex + 1) << "/" << session_.matchCount << ": "
                      << chapter->Id() << ", seed " << session_.Seed() << "\n";
        ok_ = true;
    }

    // The scene exists, nothing in it has started: the seed, the autopilot and the director.
    void Attach(Scene& scene) {
        if (!ok_) return;
        GameLauncher* launcher = nullptr;
        for (const auto& root : scene.Roots())
            if ((launcher = root->GetComponentInChildren<GameLauncher>(true))) break;
        auto* ticker = db_.Get<Kestrune::Core::Ticker>("ticker");
        if (!launcher || !ticker) {
            std::cerr << "cragwatch: the match scene has no GameLauncher (or no ticker)\n";
            Application::Current()->Quit();
            return;
        }
        Random::Shared().Seed(session_.Seed());
        auto* input = db_.Get<Kestrune::Input::InputHandlerDataVariable>("inputHandlerData");

        auto& o = scene.CreateObject("Match Director");
        if (session_.Autopilot())
            o.AddConfiguredComponent<PlayerAutopilot>([&](PlayerAutopilot& a) {
                a.player = launcher->playerVariable;
                a.inputHandlerData = input;
                a.ticker = ticker;
                a.earlyTick = true;
            });
        auto& director = o.AddConfiguredComponent<Match::MatchDirector>([&](auto& d) {
            d.session = &session_;
            d.launcher = launcher;
            d.ticker = ticker;
            d.earlyTick = true;
            d.tick = true;
            d.runners = db_.Get<Characters::CharacterCollection>("runners");
            d.monsters = db_.Get<Characters::CharacterCollection>("monsters");
            d.delivered = db_.Get<V::IntegerVariable>("collectedGoalItemCount");
            d.required = db_.Get<V::IntegerVariable>("goalItemCount");
            d.input = input;
            d.messageEvent = launcher->messageEvent;
            d.nextMatch = [this] { NextMatch(); };
        });
        director.Begin();
        o.AddConfiguredComponent<Match::PopupAutopilot>([&](Match::PopupAutopilot& p) {
            p.launcher = launcher;
            p.director = &director;
            p.unattended = session_.Unattended();
            p.ticker = ticker;
            p.tick = true;
            p.gold = db_.Get<V::ShortDoubleVariable>("gold");
            p.scene = &scene;
            p.homeRequests = db_.Get<E::LoadingScreenEvent>("loadingScreenEvent");
            p.fromHome = session_.FromHome();
        });
    }

private:
    // A match opened straight from the command line has no launch services: the ads service
    // the popups' rewarded ads go to comes here, kept for the run and started before the
    // first match is seeded (its first loads draw random numbers).
    void EnsureAds() {
        auto& scenes = Application::Current()->Scenes();
        for (const auto& root : scenes.PersistentScene().Roots())
            if (root->GetComponentInChildren<Kestrune::Ads::Ads>(true)) return;
        const ObjectTemplate* t = db_.FindTemplate("adsService");
        if (!t) return;
        SceneObject& o = Instantiate(*t);
        scenes.DontDestroyOnLoad(o);
        if (auto* ads = o.GetComponentInChildren<Kestrune::Ads::Ads>(true)) {
            ads->initOnStart = false;
            ads->Initialize();
        }
    }

    // The frame hook that starts the next match between two frames, as a fresh run starts.
    void Hook() {
        if (hooked_) return;
        hooked_ = true;
        Application::Current()->AddPhaseCallback(FramePhase::EndOfFrame, [this] {
            if (reloadAt_ < 0.0 || Time::RealtimeAsDouble() < reloadAt_) return;
            reloadAt_ = -1.0;
            if (session_.Unattended()) RestartClock();
            Application::Current()->Scenes().LoadScene(SceneName);
        });
    }

    // Each match of an unattended series starts on a fresh clock, as a run of its seed alone
    // does: game code keeps absolute times (an AI runner's last hide decision starts at 0,
    // sound spacing, the float clock's precision), so a match begun 400 s into the run plays
    // differently. Only between matches nobody watches: a window keeps its clock.
    void RestartClock() {
        float fixed = Time::FixedDeltaTime();
        Time::Reset();
        Time::SetFixedDeltaTime(fixed);
        // The sound spacing keeps times of the old clock; they would silence those clips.
        if (auto* sounds = db_.Get<E::PlayAudioEvent>("playAudioEvent"))
            sounds->OnAfterDeserialize();
    }

    void NextMatch() {
        Time::SetTimeScale(1.f);
        double delay = 0.0;
        if (!session_.Unattended()) {
            // In a window the result stays up a moment before the chapter starts again.
            delay = 3.0;
        }
        reloadAt_ = Time::RealtimeAsDouble() + delay;
    }

    Session session_;
    const Content::ContentDatabase& db_;
    bool ok_ = false, hooked_ = false;
    double reloadAt_ = -1.0;
};

std::unique_ptr<MatchRuns>& Runs() {
    static std::unique_ptr<MatchRuns> runs;
    return runs;
}
}  // namespace

void RegisterGameScene(SceneManager& scenes, const Options& options,
                       const Content::ContentDatabase& content) {
    if (!scenes.Has(SceneName)) {
        Log::Error(std::string("the content has no \"") + SceneName + "\" scene");
        return;
    }
    Runs() = std::make_unique<MatchRuns>(options, content);
    MatchRuns* runs = Runs().get();
    scenes.sceneChanging.Add([runs](const std::string& name) {
        if (name == SceneName) runs->Prepare();
    });
    scenes.sceneLoaded.Add([runs](Scene& scene) {
        if (scene.Name() == SceneName) runs->Attach(scene);
    });
}

}  // namespace Cragwatch::App
