// The counters of the in-match popup, each driven by the variable it shows (wired in the
// popup's template): the lobby's waiting counter, the start countdown, the match clock and
// the goal counter.
#pragma once

#include "engine/audio/AudioClipAsset.h"
#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/SpriteSheetAsset.h"
#include "framework/core/BaseMono.h"
#include "framework/events/PlayAudioEvent.h"
#include "framework/variables/Variables.h"
#include "game/progression/GameMode.h"

namespace Cragwatch::UI {

// "<color=#FF0000>{0}</color>/{1}" while runners join; gone once all have joined.
class WaitingUI : public Kestrune::Core::BaseMono {
public:
    Kestrune::Variables::IntegerVariable* playerConnected = nullptr;
    Kestrune::Variables::IntegerVariable* playerCount = nullptr;
    Engine::Ref<Engine::UI::Label> text;

    void OnChange();
    void Fields(Engine::FieldVisitor& f) override;
};

// The 5-4-3-2-1 before the start, one tick of the clock sound per digit.
class StartCountdown : public Kestrune::Core::BaseMono {
public:
    Engine::Ref<Engine::UI::Label> text;
    Kestrune::Events::PlayAudioEvent* playAudioEvent = nullptr;
    Engine::AudioClipAsset* clockSound = nullptr;
    int lastValue = 0;

    void OnChanged(float value);
    void Fields(Engine::FieldVisitor& f) override;
};

// The match clock: green while time is plenty; in the last 11 seconds red, and every new
// whole second ticks once and flashes its digits in.
class GameTime : public Kestrune::Core::BaseMono {
public:
    Engine::Ref<Engine::UI::Label> txt;
    Engine::Ref<Engine::UI::Image> bg;
    Engine::UI::SpriteSheetAsset* bgRed = nullptr;
    Engine::UI::SpriteSheetAsset* bgGreen = nullptr;
    Kestrune::Events::PlayAudioEvent* playAudioEvent = nullptr;
    Engine::AudioClipAsset* clockSound = nullptr;
    // The text's two colours (designer values).
    Engine::Color red{1.f, 0.24f, 0.24f, 1.f};
    Engine::Color green{0.49f, 1.f, 0.42f, 1.f};
    int lastValue = 0;

    void OnChange(float value);
    void Fields(Engine::FieldVisitor& f) override;
};

// "{0}/{1}" boxes delivered of required, beside the chapter's task picture.
class GoalUI : public Kestrune::Core::BaseMono {
public:
    GameModeVariable* gameMode = nullptr;
    Kestrune::Variables::IntegerVariable* goalItemCount = nullptr;
    Kestrune::Variables::IntegerVariable* collectedGoalItemCount = nullptr;
    Engine::Ref<Engine::UI::RawImage> icon;
    Engine::Ref<Engine::UI::Label> text;

    void OnChanged();
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Cragwatch::UI
