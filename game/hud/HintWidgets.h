// The in-match popup's player aids: the hide-in-box button, and the arrows at the screen's
// edge that point at the nearest box (with the radar power-up or in the last 30 seconds, and
// only while empty-handed) and at the nearest monster (with the monster radar).
#pragma once

#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteSheetAsset.h"
#include "framework/core/BaseMono.h"
#include "framework/variables/Variables.h"
#include "game/characters/FollowCamera.h"

namespace Cragwatch {
class PowerUp;
class Runner;
class RunnerVariable;
}  // namespace Cragwatch

namespace Cragwatch::UI {

// Shows whether the player sits in its box: the icon is the closed box while hidden. A click
// or tap asks the player's runner to hide or come out.
class BoxBtn : public Kestrune::Core::BaseMono {
public:
    RunnerVariable* player = nullptr;
    Engine::Ref<Engine::UI::Image> icon;
    Engine::UI::SpriteSheetAsset* openBoxSprite = nullptr;
    Engine::UI::SpriteSheetAsset* closeBoxSprite = nullptr;
    bool isHiding = false;

    void Initialize() override;
    void Tick() override;
    void OnClick();
    void Fields(Engine::FieldVisitor& f) override;
};

// What both hints share: where the arrow goes for a target, and the "{0}m" beside it.
class HintUI : public Kestrune::Core::BaseMono {
public:
    Kestrune::Variables::BooleanVariable* isMatchBegan = nullptr;
    Kestrune::Variables::BooleanVariable* isMatchEnd = nullptr;
    RunnerVariable* player = nullptr;
    Characters::CameraVariable* mainCamera = nullptr;
    Characters::CameraVariable* uiCamera = nullptr;  // none: an overlay canvas
    Engine::Ref<Engine::SceneObject> hint;
    Engine::Ref<Engine::UI::RectTransform> arrow;
    Engine::Ref<Engine::UI::Label> text;
    Engine::Ref<Engine::UI::RectTransform> rect;
    // Room kept between the hint's centre and each edge of `rect`, in its units: the ring
    // and the arrow stay whole inside the area (which a shown banner shortens).
    float edgeMargin = 0.f;

    void Tick() override;
    void Fields(Engine::FieldVisitor& f) override;

protected:
    // The player, when the hint may show at all (match running, player alive).
    Runner* LivePlayer() const;
    // The target for this frame, or none (the hint hides).
    virtual const Engine::SceneObject* Target(Runner& player) = 0;

private:
    void Hide();
};

class ObjectHintUI : public HintUI {
public:
    Kestrune::Variables::FloatVariable* gameTime = nullptr;
    PowerUp* radarItem = nullptr;
    const Engine::SceneObject* nearestBox = nullptr;
    // Without the radar, the box hint shows once this little time is left.
    float lastSeconds = 30.f;

    void Fields(Engine::FieldVisitor& f) override;

protected:
    const Engine::SceneObject* Target(Runner& player) override;
};

class MonsterHintUI : public HintUI {
public:
    PowerUp* monsterRadarItem = nullptr;
    const Engine::SceneObject* nearestMonster = nullptr;

    void Fields(Engine::FieldVisitor& f) override;

protected:
    const Engine::SceneObject* Target(Runner& player) override;
};

}  // namespace Cragwatch::UI
