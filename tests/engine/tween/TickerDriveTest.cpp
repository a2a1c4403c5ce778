#include "TweenFixture.h"
#include "engine/log/Log.h"
#include "framework/core/Ticker.h"

using namespace Engine;

TEST_F(TweenTest, TweensAdvanceOnlyThroughTheTickerWithItsScaledAndUnscaledDeltas) {
    float scaled = 0.f, unscaled = 0.f;
    Tweens::Float(0.f, 1.f, 1.f, [&](float x) { scaled = x; }).SetEase(Ease::Linear);
    Tweens::Float(0.f, 1.f, 1.f, [&](float x) { unscaled = x; })
        .SetEase(Ease::Linear)
        .SetUnscaled();
    app.RunFrame(0.1f);  // no ticker yet: the engine loop alone never moves tweens
    EXPECT_EQ(scaled, 0.f);
    EXPECT_EQ(unscaled, 0.f);

    Kestrune::Core::Ticker ticker;
    ticker.Validate();
    Time::SetTimeScale(0.f);
    app.RunFrame(0.1f);
    app.RunFrame(0.1f);
    EXPECT_EQ(scaled, 0.f);
    EXPECT_NEAR(unscaled, 0.2f, 1e-4f);
    Time::SetTimeScale(1.f);
    app.RunFrame(0.1f);
    EXPECT_NEAR(scaled, 0.1f, 1e-4f);
    EXPECT_NEAR(unscaled, 0.3f, 1e-4f);
}

TEST_F(TweenTest, ASecondTickerInTheSameFrameIsRefusedSoTweensKeepTheirSpeed) {
    float x = 0.f;
    Tweens::Float(0.f, 1.f, 1.f, [&](float v) { x = v; }).SetEase(Ease::Linear);
    Kestrune::Core::Ticker first, second;
    first.Validate();
    second.Validate();
    const int refused = tweens.RefusedCount();
    Engine::LogCapture log;
    app.RunFrame(0.1f);
    app.RunFrame(0.1f);
    EXPECT_NEAR(x, 0.2f, 1e-4f);  // two frames, not four advances
    EXPECT_EQ(tweens.RefusedCount() - refused, 2);
    EXPECT_TRUE(log.Contains("a second advance in one frame was refused"));

    // Outside a frame nothing is refused: tools and tests step the engine by hand.
    Step(0.1f, 2);
    EXPECT_NEAR(x, 0.4f, 1e-4f);
}
