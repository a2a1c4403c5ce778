/*
 * Follows one match from the outside: it feeds the player's input, watches shared variables and
 * character lists for news to print, and turns the end into a stored result. EarlyTick writes the
 * direction from the replay or the keyboard; Tick then records what was used and compares current
 * values with those it saw before. Finish and LetGo both stop this through one flag, and a Finish
 * after either does nothing. Finish also hashes the match state, saves the recording and chooses
 * between leaving the way home to the popup, quitting and starting the next match.
 */
#include "app/cragwatch/match/MatchDirector.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <iostream>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/profile/AllocationCounter.h"
#include "engine/time/Time.h"
#include "game/hud/HudTexts.h"
#include "game/match/launcher/GameLauncher.h"
#include "game/monsters/Blue.h"
#include "game/monsters/Green.h"
#include "game/monsters/Orange.h"
#include "game/monsters/Purple.h"
#include "game/monsters/Red.h"
#include "game/runners/Runner.h"

namespace Cragwatch::App::Match {

using namespace Engine;

namespace {
std::string Hex(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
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
}  // namespace

void MatchDirector::ListenEvents() {
    if (messageEvent) messageEvent->AddListener(this);
}

void MatchDirector::StopListenEvents() {
    if (messageEvent) messageEvent->RemoveListener(this);
}

void MatchDirector::OnEventRaised(const std::string& text) {
    Say(text);
}

void MatchDirector::Begin() {
    // StateHash counts frames from here, so a match later in a run does not depend on how many
    // frames came before it.
    startFrame_ = Time::FrameCount();
}

std::string MatchDirector::ClockNow() const {
    float t = launcher && launcher->gameTime ? launcher->gameTime->Value() : 0.f;
    return UI::ClockText(t);
}

void MatchDirector::Say(const std::string& line) const {
    if (session && session->Print()) std::cout << "[" << ClockNow() << "] " << line << "\n";
}

// Expects session, input and its value to be set; EarlyTick checks them. One replay frame is
// consumed per call and Tick stores one per tick, so a replay stays in step only while both run
// once a frame.
void MatchDirector::Steer(Runner& player) {
    auto& data = *input->Value();
    if (session->Replaying()) {
        RecordedFrame f = session->NextReplayFrame();
        data.Direction = Vector2(f.x, f.y);
        if (f.tap) player.OnBoxClicked();
        return;
    }
    if (session->Autopilot()) return;
    // The keyboard stands in for the stick on a desktop; the stick keeps working beside it.
    auto& in = Engine::Input::Instance();
    Vector2 d{0.f};
    if (in.GetKey(SDL_SCANCODE_W) || in.GetKey(SDL_SCANCODE_UP)) d.y += 1.f;
    if (in.GetKey(SDL_SCANCODE_S) || in.GetKey(SDL_SCANCODE_DOWN)) d.y -= 1.f;
    if (in.GetKey(SDL_SCANCODE_D) || in.GetKey(SDL_SCANCODE_RIGHT)) d.x += 1.f;
    if (in.GetKey(SDL_SCANCODE_A) || in.GetKey(SDL_SCANCODE_LEFT)) d.x -= 1.f;
    // Releasing the keys writes one zero and clears the flag; after that this branch is skipped
    // and the stick's own value stands. W with D gives (1, 1), normalised to about (0.71, 0.71),
    // so a diagonal is no stronger than a straight push. A zero vector has no direction to
    // normalise and is passed as it is.
    if (d != Vector2(0.f) || keyboardSteering_) {
        data.Direction = d == Vector2(0.f) ? d : glm::normalize(d);
        keyboardSteering_ = d != Vector2(0.f);
    }
    if (in.GetKeyDown(SDL_SCANCODE_SPACE)) player.OnBoxClicked();
}

void MatchDirector::EarlyTick() {
    if (finished_) return;
    Runner* p = launcher ? launcher->player : nullptr;
    if (p && input && input->Value() && session) Steer(*p);
}

// Reports the change from free to caught, so a runner held for many ticks counts once and can
// count again after release. The catcher is inferred: it is the monster nearest on the ground
// plane, height ignored, or "?" when the monster list is empty.
void MatchDirector::NoteCatches() {
    for (Characters::Character* c : runners->list) {
        auto* r = dynamic_cast<Runner*>(c);
        if (!r) continue;
        bool caught = r->BeingAttacked;
        // The lookup adds a false entry for a new runner, so one already caught when first seen is
        // still reported.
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
            Say("caught: " + (r->Status ? r->Status->Name : std::string("?")) + " by " + kind +
                (r->IsPlayer ? " (player)" : ""));
        }
        was = caught;
    }
}

void MatchDirector::Tick() {
    // Once the result is in, the pools may already have taken the runners back.
    if (finished_) return;
    Runner* p = launcher ? launcher->player : nullptr;
    // The runner clears its button flag every late tick, so a set flag is a tap of this very
    // frame: taps on consecutive frames are two taps, each replayed.
    if (p && input && input->Value() && session && !session->options.record.empty() && !finished_)
        session->recording.frames.push_back(
            {input->Value()->Direction.x, input->Value()->Direction.y, p->HideBoxButtonTapped});
    if (delivered && delivered->Value() != lastDelivered_) {
        lastDelivered_ = delivered->Value();
        Say("delivered " + std::to_string(lastDelivered_) + "/" +
            std::to_string(required ? required->Value() : 0));
    }
    if (runners && monsters) NoteCatches();
    if (launcher && launcher->Began() && launcher->gameTime) {
        // The clock is announced as it drops past a multiple of ten: 60.0 gives 6 and 59.9 gives
        // 5, which prints. The first value seen is just stored, with -1 meaning none yet.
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
        // For tools that measure the play frames of a run (--stats with CW_STATS_FRAMES).
        Engine::Log::Info("match began at frame " + std::to_string(Time::FrameCount()));
    }
    CountPlayAllocations();
}

void MatchDirector::CountPlayAllocations() {
    // Steady play: from the start (every runner has joined) while no result is showing.
    // Ticks are a frame apart, so the counter's step between two is one frame's allocations.
    uint64_t now = Engine::Profile::Allocations();
    bool playing = began_ && launcher && !launcher->Ended();
    // The first playing tick only sets the baseline. Counter readings of 100, 100 and 104 on three
    // playing ticks give two frames, four allocations and one quiet frame.
    if (playing && playingBefore_) {
        uint64_t n = now - allocationsBefore_;
        play_.allocations += n;
        ++play_.frames;
        if (n == 0) ++play_.quietFrames;
    }
    playingBefore_ = playing;
    allocationsBefore_ = now;
}

// Condenses the match into one number for comparing runs. The order and count of the mixed values
// matter, so adding a field or reordering a list changes the hash. Missing variables count as 0,
// while a missing leaderboard or list adds nothing.
uint64_t MatchDirector::StateHash() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<uint64_t>(v >> (i * 8)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    // Rounds to hundredths, so 1.234 becomes 123 and smaller differences mostly vanish.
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

// Ends the match without a result: the flag stops both ticks and makes a later Finish return at
// once. The launcher's player pointers are cleared so that the runner is no longer reached through
// them.
void MatchDirector::LetGo() {
    finished_ = true;
    if (!launcher) return;
    launcher->player = nullptr;
    if (launcher->playerVariable) launcher->playerVariable->SetValue(nullptr);
}

void MatchDirector::Finish(const std::string& result) {
    if (finished_ || !session) return;
    finished_ = true;
    Session& s = *session;
    MatchResult r;
    r.seed = s.Seed();
    r.result = result;
    r.delivered = delivered ? delivered->Value() : 0;
    r.required = required ? required->Value() : 0;
    r.timeLeft = launcher && launcher->gameTime ? std::max(0.f, launcher->gameTime->Value()) : 0.f;
    r.duration = began_ ? Time::GameTime() - startTime_ : 0.f;
    r.catches = catches_;
    r.hash = Hex(StateHash());
    s.results.push_back(r);
    if (s.Print()) {
        char line[160];
        std::snprintf(line, sizeof line, "result: %s, delivered %d/%d in %.0f s", result.c_str(),
                      r.delivered, r.required, static_cast<double>(r.duration));
        std::cout << line << "\nmatch state " << r.hash << "\n" << std::flush;
    }
    if (s.options.stats && Engine::Profile::CountsMalloc() && play_.frames > 0)
        std::printf(
            "play allocations: %llu over %llu frames (%.3f per frame), %.1f%% of "
            "frames none\n",
            static_cast<unsigned long long>(play_.allocations),
            static_cast<unsigned long long>(play_.frames),
            static_cast<double>(play_.allocations) / static_cast<double>(play_.frames),
            100.0 * static_cast<double>(play_.quietFrames) / static_cast<double>(play_.frames));
    std::string chapter = launcher && launcher->gameMode ? launcher->gameMode->Id() : "";
    if (!s.options.record.empty()) {
        s.recording.seed = s.Seed();
        s.recording.chapter = chapter;
        if (!WriteRecord(s.options.record, s.recording))
            std::cerr << "cragwatch: could not write \"" << s.options.record << "\"\n";
    }
    // Whatever time scale the match ended with would otherwise carry over into the next one.
    Time::SetTimeScale(1.f);
    // The seed was read above, for the result and the recording, before the index moves. From here
    // the index counts finished matches: with matchCount 3, the third makes 3 < 3 false, so an
    // unattended run quits while an attended one goes on.
    ++s.matchIndex;
    // From home, the result popup goes back home through the loading screen; the next match
    // home starts takes the next seed.
    if (s.FromHome()) return;
    bool more = s.matchIndex < s.matchCount;
    if (!more && s.Unattended()) {
        if (s.matchCount > 1) s.WriteSummary(chapter);
        Engine::Application::Current()->Quit();
        return;
    }
    if (nextMatch) nextMatch();
}

}  // namespace Cragwatch::App::Match
