/*
 * Turns the values of match variables into label text, sprite swaps, sounds and a fade. Nothing
 * here polls: each widget acts when its change handler is called, and a handler with a missing
 * variable or label does what it can without it. StartCountdown and GameTime keep lastValue
 * between calls, which is how a value that changes many times a second sounds once per new number.
 */
#include "game/hud/ClockWidgets.h"

#include <cmath>
#include <string>

#include "engine/core/Fields.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Texture.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UIRenderer.h"
#include "game/hud/HudTexts.h"

namespace Cragwatch::UI {

namespace {
void PlayClock(Kestrune::Events::PlayAudioEvent* e, Engine::AudioClipAsset* clip) {
    if (e && clip) e->Raise(clip->Clip());
}
void SetSprite(Engine::UI::Image* image, Engine::UI::SpriteSheetAsset* sheet) {
    if (image && sheet) image->SetSpriteSheet(sheet, 0);
}
}  // namespace

// --- waiting ---

void WaitingUI::OnChange() {
    // A variable that is not wired counts as 0, so with neither set the test below is 0 >= 0 and
    // the widget hides at once.
    int connected = playerConnected ? playerConnected->Value() : 0;
    int total = playerCount ? playerCount->Value() : 0;
    if (text) text->SetText(WaitingText(connected, total));
    if (connected >= total) Owner().SetActive(false);
}

void WaitingUI::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("playerConnected", playerConnected);
    f("playerCount", playerCount);
    f("text", text);
}

// --- start countdown ---

void StartCountdown::OnChanged(float value) {
    int n = CountdownDigit(value);
    // lastValue starts at 0, so a first digit of 5 sounds; later values that give the same digit
    // stay silent.
    if (n != lastValue) {
        PlayClock(playAudioEvent, clockSound);
        lastValue = n;
    }
    if (text) text->SetText(std::to_string(n));
    if (value <= 0.f) Owner().SetActive(false);
}

void StartCountdown::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("text", text);
    f("playAudioEvent", playAudioEvent);
    f("clockSound", clockSound);
}

// --- match clock ---

void GameTime::OnChange(float value) {
    Engine::UI::Label* label = txt.Get();
    if (label) label->SetText(ClockText(value));
    if (value <= ClockRedFrom) {
        SetSprite(bg.Get(), bgRed);
        int s = ClockSeconds(value);
        // Ticks when the second has dropped: 12 stored and 11 now gives 1 and goes on, a repeated
        // 11 gives 0 and returns. A stored 0 blocks every tick, so a green update must have set
        // lastValue first.
        if (lastValue - s <= 0) return;
        PlayClock(playAudioEvent, clockSound);
        if (label) {
            // A fade still running on the label would go on changing its alpha, so it is stopped
            // before the restart from transparent.
            Engine::TweenManager::Instance().KillTarget(label);
            Engine::Color c = red;
            c.a = 0.f;
            label->SetColor(c);
            Engine::Tweens::Fade(*label, 1.f, 0.15f);
        }
        lastValue = s;
        return;
    }
    SetSprite(bg.Get(), bgGreen);
    if (label) {
        Engine::TweenManager::Instance().KillTarget(label);
        label->SetColor(green);
    }
    // Rounded up, 14.2 stores 15; this is the number the first red second is compared with.
    lastValue = static_cast<int>(std::ceil(value));
}

void GameTime::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("txt", txt);
    f("bg", bg);
    f("bgRed", bgRed);
    f("bgGreen", bgGreen);
    f("playAudioEvent", playAudioEvent);
    f("clockSound", clockSound);
    f("red", red);
    f("green", green);
}

// --- goal counter ---

void GoalUI::OnChanged() {
    Engine::UI::RawImage* image = icon.Get();
    if (image && gameMode && gameMode->Value() && gameMode->Value()->smallIcon)
        if (Engine::Texture* tex = gameMode->Value()->smallIcon->Get())
            image->SetTexture(Engine::UI::UIRenderer::Instance().Register(*tex));
    int delivered = collectedGoalItemCount ? collectedGoalItemCount->Value() : 0;
    int required = goalItemCount ? goalItemCount->Value() : 0;
    if (text) text->SetText(GoalText(delivered, required));
}

void GoalUI::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("gameMode", gameMode);
    f("goalItemCount", goalItemCount);
    f("collectedGoalItemCount", collectedGoalItemCount);
    f("icon", icon);
    f("text", text);
}

}  // namespace Cragwatch::UI
