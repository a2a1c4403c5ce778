// The badge row of the power-ups taken for this match, filled when the offer closes. A badge
// greys out when its power-up is spent (the last extra life); a tap opens its description
// bubble for a few seconds.
#pragma once

#include <vector>

#include "engine/core/ObjectTemplate.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/BaseMono.h"
#include "framework/ui/Buttons.h"
#include "game/progression/PowerUp.h"

namespace Cragwatch::UI {

class PowerUpInfo : public Kestrune::Core::BaseMono {
public:
    static constexpr float OpenSeconds = 0.3f;
    static constexpr float HoldSeconds = 3.f;
    static constexpr float SpentAlpha = 0.3f;

    Engine::Ref<Engine::UI::RawImage> icon;
    // The spent look; the built-in greyscale when not given.
    const Engine::UI::UIMaterial* grayScaleMat = nullptr;
    Engine::Ref<Engine::SceneObject> panel;
    Engine::Ref<Engine::UI::Label> desc;
    Engine::Ref<Kestrune::UI::RippleButton> button;
    PowerUp* powerUp = nullptr;
    bool showing = false;

    void Initialize() override;
    void Setup(PowerUp* shown);
    // Active: full colour; spent: greyscale at alpha 0.3.
    void OnPowerUpChanged();
    // Opens the bubble (0.3 s), holds it 3 s, closes it (0.3 s), on unscaled time; taps in
    // the meantime are ignored.
    void OnTap();
    void CleanUp() override;
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void Unsubscribe();
    void StopBubble();
    Engine::Event<>::Token token_ = 0;
    PowerUp* subscribed_ = nullptr;
    bool wired_ = false;
};

class PowerUpInfos : public Kestrune::Core::BaseMono {
public:
    PowerUpManager* powerUpManager = nullptr;
    const Engine::ObjectTemplate* prefab = nullptr;
    Engine::Ref<Engine::UI::RectTransform> content;

    // One badge per activated power-up, in the manager's order (an earlier row is cleared).
    void OnPowerUpPopupClosed();
    const std::vector<Engine::Ref<PowerUpInfo>>& Badges() const { return badges_; }
    void Fields(Engine::FieldVisitor& f) override;

private:
    void Clear();
    std::vector<Engine::Ref<PowerUpInfo>> badges_;
};

}  // namespace Cragwatch::UI
