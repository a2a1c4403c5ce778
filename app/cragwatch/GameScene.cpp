#include "app/cragwatch/GameScene.h"

#include <SDL.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/device/Haptics.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "framework/core/Pools.h"
#include "framework/input/InputHandlerData.h"
#include "framework/storage/GameData.h"
#include "game/characters/FollowCamera.h"
#include "game/hud/HudTexts.h"
#include "game/match/launcher/GameLauncher.h"
#include "game/monsters/Blue.h"
#include "game/monsters/Green.h"
#include "game/monsters/Orange.h"
#include "game/monsters/Purple.h"
#include "game/monsters/Red.h"
#include "game/runners/PlayerAutopilot.h"
#include "game/runners/Runner.h"
#include "game/world/Goal.h"
#include "game/world/Map.h"

namespace Cragwatch::App {

namespace {
using namespace Engine;
using Kestrune::DataStorage::GameData;
namespace V = Kestrune::Variables;
namespace E = Kestrune::Events;

struct Relay : E::IEventListener<> {
    std::function<void()> f;
    void OnEventRaised() override { f(); }
};
struct TextRelay : E::IEventListener<std::string> {
    std::function<void(const std::string&)> f;
    void OnEventRaised(const std::string& s) override { f(s); }
};
struct ObjectRelay : E::IEventListener<Engine::Object*> {
    std::function<void(Engine::Object*)> f;
    void OnEventRaised(Engine::Object* const& o) override { f(o); }
};

// One match's outcome, for the balance summary.
struct MatchResult {
    uint64_t seed = 0;
    std::string result;
    int delivered = 0, required = 0;
    float timeLeft = 0.f, duration = 0.f;
    std::map<std::string, int> catches;
    std::string hash;
};

// What runs across the matches of one process.
struct Session {
    const Options* options = nullptr;
    const Content::ContentDatabase* db = nullptr;
    int matchIndex = 0;
    int matchCount = 1;
    uint64_t firstSeed = 1;
    std::vector<MatchResult> results;
    // --record / --replay: per frame the stick and whether the box button was pressed.
    struct Frame {
        float x = 0.f, y = 0.f;
        bool tap = false;
    };
    std::vector<Frame> recorded, replay;
    size_t replayAt = 0;
    std::string replayChapter;
    bool replayLoaded = false;
};

Session& TheSession() {
    static Session s;
    return s;
}

template <class T>
T* Need(const Content::ContentDatabase& db, const std::string& id) {
    T* t = db.Get<T>(id);
    if (!t) Log::Error("GameScene: no asset \"" + id + "\"");
    return t;
}

std::string Hex(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
    return buf;
}

const char* KindOf(const Characters::Character* c) {
    if (dynamic_cast<const Red*>(c)) return "Red";
    if (dynamic_cast<const Blue*>(c)) return "Blue";
    if (dynamic_cast<const Green*>(c)) return "Green";
    if (dynamic_cast<const Orange*>(c)) return "Orange";
    if (dynamic_cast<const Purple*>(c)) return "Purple";
    return "?";
}

// Watches and steers one match: answers the popups the way the chosen player would, prints
// progress headless, and ends or restarts the run when the result is in.
class MatchDirector : public Kestrune::Core::BaseMono {
public:
    GameLauncher* launcher = nullptr;
    Runner* (*playerOf)(GameLauncher*) = nullptr;
    bool autopilot = false;
    bool print = false;
    Characters::CharacterCollection* runners = nullptr;
    Characters::CharacterCollection* monsters = nullptr;
    V::IntegerVariable* delivered = nullptr;
    V::IntegerVariable* required = nullptr;
    V::ShortDoubleVariable* gold = nullptr;
    Kestrune::Input::InputHandlerDataVariable* input = nullptr;
    std::vector<float> slotAnchors{-150.f, -90.f, -30.f, 30.f, 90.f, 150.f};
    std::vector<float> slotMult{2.f, 3.f, 5.f, 3.f, 2.f};

    std::vector<std::pair<E::Event*, Relay>> relays;
    TextRelay feed;
    E::StringEvent* messageEvent = nullptr;

    void On(E::Event* e, std::function<void()> f) {
        if (!e) return;
        relays.emplace_back(e, Relay{});
        relays.back().second.f = std::move(f);
    }
    void ListenEvents() override {
        for (auto& [e, r] : relays) e->AddListener(&r);
        if (messageEvent) messageEvent->AddListener(&feed);
    }
    void StopListenEvents() override {
        for (auto& [e, r] : relays) e->RemoveListener(&r);
        if (messageEvent) messageEvent->RemoveListener(&feed);
    }

    void Say(const std::string& line) {
        if (print) std::cout << "[" << ClockNow() << "] " << line << "\n";
    }
    std::string ClockNow() const {
        float t = launcher && launcher->gameTime ? launcher->gameTime->Value() : 0.f;
        return UI::ClockText(t);
    }

    void OnPowerUpOffer() {
        if (!launcher->powerUpManager) return;
        // The take-all ad, completed: every offered power-up switches on.
        auto offer = launcher->powerUpManager->GetPowerUp(3);
        std::string names;
        for (PowerUp* p : offer) {
            p->Activate();
            names += (names.empty() ? "" : ", ") + p->Id();
        }
        Say("power-ups: " + (names.empty() ? std::string("none") : names));
        launcher->OnPowerUpPopupClosePopup();
    }
    void OnWinPopup() {
        GameMode* mode = launcher->gameMode;
        int d = delivered ? delivered->Value() : 0;
        if (launcher->player && launcher->player->Status) d = launcher->player->Status->Score;
        double m = launcher->powerUpManager && launcher->powerUpManager->x2WinReward
                       ? launcher->powerUpManager->x2WinReward->Value
                       : 1.0;
        if (m <= 0.0) m = 1.0;
        auto total = UI::WinTotal(mode->bonus, d, mode->scoreBonus, m);
        // The autopilot watches the ad; it pays at least the bar's first slot.
        double ad = autopilot ? UI::AdMultiplierFloor(slotMult) : 1.0;
        auto paid = total * Kestrune::DataTypes::ShortDouble(ad);
        if (gold) gold->SetValue(gold->Value() + paid);
        GameData::Save();
        Say("reward: " + paid.ToString() + " coins (x" + UI::MultiplierText(ad).substr(1) + ")");
        Finish("win");
    }
    void OnLosePopup() {
        if (launcher->reviveAdsTime && launcher->reviveAdsTime->Value() > 0) {
            Say("revive by ad");
            launcher->OnRequestRevive();
            return;
        }
        Finish("lose");
    }
    void OnTimeoutPopup() {
        if (launcher->reviveTimeoutAdsTime && launcher->reviveTimeoutAdsTime->Value() > 0) {
            Say("extra time by ad: 30 s");
            launcher->OnRequestExtraTime();
            return;
        }
        Finish("timeout");
    }

    void EarlyTick() override {
        Runner* p = launcher ? launcher->player : nullptr;
        Session& s = TheSession();
        if (!p || !input || !input->Value()) return;
        auto& data = *input->Value();
        if (!s.replay.empty()) {
            Session::Frame f =
                s.replayAt < s.replay.size() ? s.replay[s.replayAt] : Session::Frame{};
            ++s.replayAt;
            data.Direction = Vector2(f.x, f.y);
            if (f.tap) p->OnBoxClicked();
        } else if (!autopilot) {
            auto& in = Engine::Input::Instance();
            Vector2 d{0.f};
            if (in.GetKey(SDL_SCANCODE_W) || in.GetKey(SDL_SCANCODE_UP)) d.y += 1.f;
            if (in.GetKey(SDL_SCANCODE_S) || in.GetKey(SDL_SCANCODE_DOWN)) d.y -= 1.f;
            if (in.GetKey(SDL_SCANCODE_D) || in.GetKey(SDL_SCANCODE_RIGHT)) d.x += 1.f;
            if (in.GetKey(SDL_SCANCODE_A) || in.GetKey(SDL_SCANCODE_LEFT)) d.x -= 1.f;
            if (d != Vector2(0.f) || keyboardSteering_) {
                data.Direction = d == Vector2(0.f) ? d : glm::normalize(d);
                keyboardSteering_ = d != Vector2(0.f);
            }
            if (in.GetKeyDown(SDL_SCANCODE_SPACE)) p->OnBoxClicked();
        }
    }

    void Tick() override {
        Runner* p = launcher ? launcher->player : nullptr;
        Session& s = TheSession();
        if (p && input && input->Value() && !s.options->record.empty() && !finished_)
            s.recorded.push_back({input->Value()->Direction.x, input->Value()->Direction.y,
                                  p->HideBoxButtonTapped && !tappedBefore_});
        if (p) tappedBefore_ = p->HideBoxButtonTapped;
        if (delivered && delivered->Value() != lastDelivered_) {
            lastDelivered_ = delivered->Value();
            Say("delivered " + std::to_string(lastDelivered_) + "/" +
                std::to_string(required ? required->Value() : 0));
        }
        if (runners && monsters) {
            for (Characters::Character* c : runners->list) {
                auto* r = dynamic_cast<Runner*>(c);
                if (!r) continue;
                bool caught = r->BeingAttacked;
                bool& was = attacked_[r];
                if (caught && !was) {
                    const Characters::Character* by = nullptr;
                    float best = 1e30f;
                    for (Characters::Character* m : monsters->list) {
                        Vector3 d = m->Owner().Position() - r->Owner().Position();
                        float d2 = d.x * d.x + d.z * d.z;
                        if (d2 < best) best = d2, by = m;
                    }
                    std::string kind = by ? KindOf(by) : "?";
                    ++catches_[kind];
                    Say("caught: " + (r->Status ? r->Status->Name : std::string("?")) + " by " +
                        kind + (r->IsPlayer ? " (player)" : ""));
                }
                was = caught;
            }
        }
        if (launcher && launcher->Began() && launcher->gameTime) {
            int tens = static_cast<int>(launcher->gameTime->Value() / 10.f);
            if (tens != lastTens_) {
                if (lastTens_ != -1 && !launcher->Ended()) Say("clock " + ClockNow());
                lastTens_ = tens;
            }
        }
        if (launcher && launcher->Began() && !began_) {
            began_ = true;
            startTime_ = Time::GameTime();
            Say("the match begins");
            if (getenv("CW_MATCH_DEBUG")) {
                auto* boxes = TheSession().db->Get<CollectBoxCollection>("collectBoxes");
                Say("debug: goal " + std::to_string(launcher->goal != nullptr) + " boxes " +
                    std::to_string(boxes ? boxes->list.size() : 0) + " player " +
                    std::to_string(launcher->player != nullptr));
            }
        }
    }

    uint64_t StateHash() const {
        uint64_t h = 1469598103934665603ull;
        auto mix = [&h](int64_t v) {
            for (int i = 0; i < 8; ++i) {
                h ^= static_cast<uint64_t>(v >> (i * 8)) & 0xFF;
                h *= 1099511628211ull;
            }
        };
        auto q = [](float f) { return static_cast<int64_t>(std::lround(f * 100.f)); };
        mix(Time::FrameCount() - startFrame_);
        mix(delivered ? delivered->Value() : 0);
        mix(q(launcher && launcher->gameTime ? launcher->gameTime->Value() : 0.f));
        if (launcher && launcher->leaderboard)
            for (RunnerStatus* st : launcher->leaderboard->RunnerStatuses) {
                mix(static_cast<int64_t>(st->Status));
                mix(st->Score);
            }
        for (const auto* list : {runners, monsters})
            if (list)
                for (Characters::Character* c : list->list) {
                    Vector3 at = c->Owner().Position();
                    mix(q(at.x));
                    mix(q(at.z));
                }
        return h;
    }

    void Finish(const std::string& result) {
        if (finished_) return;
        finished_ = true;
        Session& s = TheSession();
        MatchResult r;
        r.seed = s.firstSeed + static_cast<uint64_t>(s.matchIndex);
        r.result = result;
        r.delivered = delivered ? delivered->Value() : 0;
        r.required = required ? required->Value() : 0;
        r.timeLeft = launcher->gameTime ? std::max(0.f, launcher->gameTime->Value()) : 0.f;
        r.duration = began_ ? Time::GameTime() - startTime_ : 0.f;
        r.catches = catches_;
        r.hash = Hex(StateHash());
        s.results.push_back(r);
        if (print) {
            char line[160];
            std::snprintf(line, sizeof line, "result: %s, delivered %d/%d in %.0f s",
                          result.c_str(), r.delivered, r.required, static_cast<double>(r.duration));
            std::cout << line << "\nmatch state " << r.hash << "\n" << std::flush;
        }
        if (!s.options->record.empty()) WriteRecord();
        Time::SetTimeScale(1.f);
        ++s.matchIndex;
        auto* app = Engine::Application::Current();
        bool more = s.matchIndex < s.matchCount;
        if (!more && (s.options->headless || autopilot)) {
            if (s.matchCount > 1) WriteSummary();
            app->Quit();
            return;
        }
        // Another match: the pools give everything back and start afresh, so each seed plays
        // as it would alone.
        if (auto* pools = launcher->pools) {
            pools->DespawnAll();
            pools->DestroyAll();
        }
        app->Scenes().LoadScene("GameScene");
    }

    void WriteRecord() {
        Session& s = TheSession();
        std::ofstream out(s.options->record);
        out << "cragwatch-record 1\nseed " << s.firstSeed << "\nchapter "
            << (launcher->gameMode ? launcher->gameMode->Id() : "") << "\n";
        for (const auto& f : s.recorded) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "%a %a %d\n", static_cast<double>(f.x),
                          static_cast<double>(f.y), f.tap ? 1 : 0);
            out << buf;
        }
        if (!out) Log::Error("GameScene: could not write \"" + s.options->record + "\"");
    }

    void WriteSummary() {
        Session& s = TheSession();
        int wins = 0;
        double deliveries = 0, time = 0;
        std::map<std::string, int> catches;
        for (const auto& r : s.results) {
            wins += r.result == "win";
            deliveries += r.delivered;
            time += r.duration;
            for (auto& [k, n] : r.catches) catches[k] += n;
        }
        double n = static_cast<double>(s.results.size());
        std::ostringstream sum;
        sum.precision(3);
        sum << "summary: " << s.results.size() << " matches, win rate " << wins / n
            << ", mean deliveries " << deliveries / n << ", mean time " << time / n << " s";
        for (auto& [k, c] : catches) sum << ", catches " << k << " " << c / n;
        std::cout << sum.str() << "\n" << std::flush;
        if (s.options->report.empty()) return;
        std::ofstream out(s.options->report);
        out << "{\n \"chapter\": \"" << (launcher->gameMode ? launcher->gameMode->Id() : "")
            << "\",\n \"matches\": [\n";
        for (size_t i = 0; i < s.results.size(); ++i) {
            const auto& r = s.results[i];
            out << "  {\"seed\": " << r.seed << ", \"result\": \"" << r.result
                << "\", \"delivered\": " << r.delivered << ", \"required\": " << r.required
                << ", \"timeLeft\": " << r.timeLeft << ", \"time\": " << r.duration
                << ", \"hash\": \"" << r.hash << "\", \"catches\": {";
            bool first = true;
            for (auto& [k, c] : r.catches) {
                out << (first ? "" : ", ") << "\"" << k << "\": " << c;
                first = false;
            }
            out << "}}" << (i + 1 < s.results.size() ? "," : "") << "\n";
        }
        out << " ],\n \"summary\": {\"winRate\": " << wins / n
            << ", \"meanDeliveries\": " << deliveries / n << ", \"meanTime\": " << time / n
            << ", \"catchesPerMatch\": {";
        bool first = true;
        for (auto& [k, c] : catches) {
            out << (first ? "" : ", ") << "\"" << k << "\": " << c / n;
            first = false;
        }
        out << "}}\n}\n";
        if (!out) Log::Error("GameScene: could not write \"" + s.options->report + "\"");
    }

    void Begin() {
        startFrame_ = Time::FrameCount();
        feed.f = [this](const std::string& text) { Say(text); };
    }

private:
    bool finished_ = false, began_ = false, tappedBefore_ = false, keyboardSteering_ = false;
    int lastDelivered_ = 0, lastTens_ = -1;
    float startTime_ = 0.f;
    int64_t startFrame_ = 0;
    std::map<const Runner*, bool> attacked_;
    std::map<std::string, int> catches_;
};

bool LoadReplay(Session& s, const std::string& path) {
    std::ifstream in(path);
    std::string magic, key;
    int version = 0;
    if (!(in >> magic >> version) || magic != "cragwatch-record" || version != 1) {
        std::cerr << "cragwatch: \"" << path << "\" is not a match record\n";
        return false;
    }
    uint64_t seed = 0;
    if (!(in >> key >> seed) || key != "seed" || !(in >> key) || key != "chapter") {
        std::cerr << "cragwatch: \"" << path << "\" has no seed and chapter\n";
        return false;
    }
    std::getline(in, s.replayChapter);
    while (!s.replayChapter.empty() && s.replayChapter.front() == ' ') s.replayChapter.erase(0, 1);
    s.firstSeed = seed;
    std::string xs, ys;
    int tap = 0;
    while (in >> xs >> ys >> tap)
        s.replay.push_back(
            {std::strtof(xs.c_str(), nullptr), std::strtof(ys.c_str(), nullptr), tap != 0});
    return true;
}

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

void Build(Scene& scene, const Options& options, const Content::ContentDatabase& db) {
    Session& s = TheSession();
    s.options = &options;
    s.db = &db;
    if (!options.replay.empty() && !s.replayLoaded) {
        s.replayLoaded = true;
        if (!LoadReplay(s, options.replay)) {
            Engine::Application::Current()->Quit();
            return;
        }
    }
    uint64_t seed = s.firstSeed + static_cast<uint64_t>(s.matchIndex);
    Engine::Random::Shared().Seed(seed);
    bool autopilot = s.replay.empty() && (options.headless || !options.screenshot.empty());
    std::string chapterId = !s.replayChapter.empty() ? s.replayChapter : options.chapter;
    GameMode* chapter = ChooseChapter(db, chapterId);
    auto* current = Need<GameModeVariable>(db, "currentGameMode");
    const ObjectTemplate* mapTemplate = db.FindTemplate("map");
    auto* ticker = Need<Kestrune::Core::Ticker>(db, "ticker");
    auto* pools = Need<Kestrune::Pools::Pools>(db, "pools");
    if (!chapter || !current || !mapTemplate || !ticker || !pools) {
        std::cerr << "cragwatch: the match cannot start (chapter \"" << chapterId
                  << "\", map, ticker or pools missing)\n";
        Engine::Application::Current()->Quit();
        return;
    }
    current->SetValue(chapter);
    // Started straight into a match, nobody has named the player yet.
    if (auto* name = db.Get<V::StringVariable>("playerName"); name && name->Value().empty())
        name->SetValue("player");
    // The joystick's record; the stick writes into it, the player's runner reads it.
    if (auto* in = db.Get<Kestrune::Input::InputHandlerDataVariable>("inputHandlerData");
        in && !in->Value())
        in->SetValue(std::make_shared<Kestrune::Input::InputHandlerData>());
    bool print = options.headless;
    if (print)
        std::cout << "match " << (s.matchIndex + 1) << "/" << s.matchCount << ": " << chapter->Id()
                  << ", seed " << seed << "\n";

    // The camera that follows the player.
    auto& rig = scene.CreateObject("Match Camera");
    auto& camObj = rig.CreateChild("Camera");
    camObj.SetLocalPosition({0.f, 17.f, -11.f});
    camObj.SetLocalRotation(Euler(Vector3(57.f, 0.f, 0.f)));
    auto& cam = camObj.AddComponent<Camera>();
    cam.fieldOfView = 50.f;
    cam.farClipPlane = 120.f;
    cam.backgroundColor = Color(0.12f, 0.13f, 0.16f);
    if (auto* rc = db.Get<V::CameraVariable>("runnerCamera")) rc->SetValue(&cam);
    auto& follow = rig.AddConfiguredComponent<Characters::FollowCamera>([&](auto& f) {
        f.camera = &cam;
        f.ticker = ticker;
        f.lateTick = true;
    });
    follow.Initialize();

    auto& root = scene.CreateObject("GameLauncher");
    auto* launcher = &root.AddConfiguredComponent<GameLauncher>([&](GameLauncher& l) {
        l.pools = pools;
        l.skinManager = db.Get<SkinManager>("skinManager");
        l.leaderboard = db.Get<Leaderboard>("leaderboard");
        l.playerCount = db.Get<V::IntegerVariable>("playerCount");
        l.playerConnected = db.Get<V::IntegerVariable>("playerConnected");
        l.reviveAdsTime = db.Get<V::IntegerVariable>("reviveAdsTime");
        l.reviveTimeoutAdsTime = db.Get<V::IntegerVariable>("reviveTimeoutAdsTime");
        l.runnerStat = db.Get<Characters::CharacterStat>("runnerAIStat");
        l.playerStat = db.Get<Characters::CharacterStat>("runnerStat");
        l.loadingScreenDoneEvent = db.Get<E::Event>("loadingScreenDone");
        l.waitingBeganEvent = db.Get<E::Event>("waitingBeganEvent");
        l.showGamePopupEvent = db.Get<E::Event>("showGamePopupEvent");
        l.showPowerUpPopupEvent = db.Get<E::Event>("showPowerUpPopupEvent");
        l.showCoolDownEvent = db.Get<E::Event>("showCoolDownEvent");
        l.showWinPopupEvent = db.Get<E::Event>("showWinPopupEvent");
        l.showLosePopupEvent = db.Get<E::Event>("showLosePopupEvent");
        l.showTimeoutPopupEvent = db.Get<E::Event>("showTimeoutPopupEvent");
        l.winEvent = db.Get<E::Event>("winEvent");
        l.loseEvent = db.Get<E::Event>("loseEvent");
        l.reviveEvent = db.Get<E::Event>("reviveEvent");
        l.timeoutEvent = db.Get<E::Event>("timeoutEvent");
        l.cameraFollowEvent = db.Get<E::ObjectEvent>("cameraFollowEvent");
        l.messageEvent = db.Get<E::StringEvent>("messageEvent");
        l.isMatchBegan = db.Get<V::BooleanVariable>("isMatchBegan");
        l.isMatchEnd = db.Get<V::BooleanVariable>("isMatchEnd");
        l.currentGameMode = current;
        l.gameTime = db.Get<V::FloatVariable>("gameTime");
        l.redPrefab = db.FindTemplate("monsterRed");
        l.runnerPrefab = db.FindTemplate("runner");
        l.playerVariable = db.Get<RunnerVariable>("playerRunner");
        l.playAudioEvent = db.Get<Kestrune::Events::PlayAudioEvent>("playAudioEvent");
        l.vibrate = db.Get<V::BooleanVariable>("vibrate");
        l.powerUpManager = db.Get<PowerUpManager>("powerUpManager");
        l.analyticStartChapterEvent = db.Get<E::DictionaryEvent>("analyticsChapterStart");
        l.playFailureHaptic = [] { Engine::Device::Haptics::Play("failure"); };
    });
    Instantiate(*mapTemplate, &root);

    auto& dirObj = scene.CreateObject("Match Director");
    if (autopilot)
        dirObj.AddConfiguredComponent<PlayerAutopilot>([&](PlayerAutopilot& a) {
            a.player = launcher->playerVariable;
            a.inputHandlerData =
                db.Get<Kestrune::Input::InputHandlerDataVariable>("inputHandlerData");
            a.ticker = ticker;
            a.earlyTick = true;
        });
    auto& director = dirObj.AddConfiguredComponent<MatchDirector>([&](MatchDirector& d) {
        d.launcher = launcher;
        d.autopilot = autopilot;
        d.print = print;
        d.ticker = ticker;
        d.earlyTick = true;
        d.tick = true;
        d.runners = db.Get<Characters::CharacterCollection>("runners");
        d.monsters = db.Get<Characters::CharacterCollection>("monsters");
        d.delivered = db.Get<V::IntegerVariable>("collectedGoalItemCount");
        d.required = db.Get<V::IntegerVariable>("goalItemCount");
        d.gold = db.Get<V::ShortDoubleVariable>("gold");
        d.input = db.Get<Kestrune::Input::InputHandlerDataVariable>("inputHandlerData");
        d.messageEvent = launcher->messageEvent;
        d.On(launcher->showPowerUpPopupEvent, [&d] { d.OnPowerUpOffer(); });
        d.On(launcher->showWinPopupEvent, [&d] { d.OnWinPopup(); });
        d.On(launcher->showLosePopupEvent, [&d] { d.OnLosePopup(); });
        d.On(launcher->showTimeoutPopupEvent, [&d] { d.OnTimeoutPopup(); });
        d.On(db.Get<E::Event>("playerDeadEvent"), [launcher] { launcher->OnDead(); });
        d.On(db.Get<E::Event>("playerThrowEvent"), [launcher] { launcher->OnThrow(); });
        d.On(db.Get<E::Event>("collectDoneEvent"), [launcher] { launcher->OnCollectDone(); });
        d.On(launcher->waitingBeganEvent, [launcher] {
            if (launcher->red) launcher->red->OnWaiting();
        });
        d.On(launcher->timeoutEvent, [launcher] {
            if (launcher->red) launcher->red->OnTimeout();
        });
        d.On(launcher->reviveEvent, [launcher] {
            if (launcher->red) launcher->red->OnRevive();
        });
        d.On(launcher->winEvent, [launcher] {
            if (launcher->red) launcher->red->OnWin();
        });
    });
    director.Begin();
    if (launcher->cameraFollowEvent) {
        static ObjectRelay followRelay;
        followRelay.f = [&follow](Engine::Object* o) { follow.Follow(o); };
        launcher->cameraFollowEvent->RemoveListener(&followRelay);
        launcher->cameraFollowEvent->AddListener(&followRelay);
    }
    launcher->Initialize();
}
}  // namespace

void RegisterGameScene(SceneManager& scenes, const Options& options,
                       const Content::ContentDatabase& content) {
    Session& s = TheSession();
    s.firstSeed = options.seed.value_or(1);
    s.matchCount = options.matches.value_or(1);
    scenes.Register("GameScene",
                    [&content, &options](Scene& scene) { Build(scene, options, content); });
}

}  // namespace Cragwatch::App
