/*
 * Checks at compile time that the UI types have the members the tween helpers look for, and at run
 * time that a fade on a CanvasGroup is bound to that component.
 */
#include "TweenFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using namespace Engine;

// The fade and move helpers must keep fitting the UI's own types.
static_assert(Tweens::HasColor<UI::Image>);
static_assert(Tweens::HasAlphaField<UI::CanvasGroup>);
static_assert(Tweens::HasAnchoredPosition<UI::RectTransform>);

TEST_F(TweenTest, CanvasGroupFadeIsTargetedAtTheGroupAndStopsWithIt) {
    auto& o = Object("popup");
    auto& group = o.AddComponent<UI::CanvasGroup>();
    group.alpha = 0.f;
    Tweens::Fade(group, 1.f, 0.5f).SetEase(Ease::Linear).SetUnscaled();
    tweens.Advance(0.f, 0.25f);
    EXPECT_NEAR(group.alpha, 0.5f, 1e-5f);
    EXPECT_TRUE(tweens.IsTweening(&group));
    // Destroys just the component; its object lives on.
    Destroy(group);
    tweens.Advance(0.f, 0.1f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}
