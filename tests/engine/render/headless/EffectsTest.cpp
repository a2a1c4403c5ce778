// Particle effects and trails simulated by the loop on the null backend (0.1 s frames).
#include "engine/debug/LogConsole.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "tests/engine/render/headless/HeadlessFixture.h"

namespace Engine::Testing {
namespace {

// Runs particle effects and trails through the frame loop and checks how many particles or points
// are alive at chosen times. MakeEffect gives each effect a fixed particle life of 0.45 s and a
// duration of 1 s, and keeps it from starting alone, so a test can set its emission first and then
// call Play. The log console test needs no frames.
ParticleSystem& MakeEffect(Scene& s) {
    auto& ps = s.CreateObject("fx").AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.startLifetime = {0.45f, 0.45f};
    ps.duration = 1.f;
    return ps;
}

TEST_F(HeadlessTest, BurstEmitsItsCountAndStoppedFiresOnceWhenTheLastParticleDies) {
    auto& ps = MakeEffect(S());
    // Each entry is a time and a count. The second burst lives until about 0.7 s, so at 0.6 s its
    // 5 particles are the only ones left.
    ps.bursts = {{0.f, 30}, {0.25f, 5}};
    int stopped = 0;
    ps.stopped.Add([&] { ++stopped; });
    ps.Play();
    EXPECT_TRUE(ps.IsPlaying());
    Step();  // t = 0.1
    EXPECT_EQ(ps.ParticleCount(), 30u);
    Step(2);  // t = 0.3: second burst
    EXPECT_EQ(ps.ParticleCount(), 35u);
    Step(3);  // first burst has died
    EXPECT_EQ(ps.ParticleCount(), 5u);
    EXPECT_EQ(stopped, 0);
    Step(10);  // duration over, everything died
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_EQ(ps.ParticleCount(), 0u);
    EXPECT_EQ(stopped, 1);
    // More frames after the end show that the event does not fire again.
    Step(5);
    EXPECT_EQ(stopped, 1);
}

TEST_F(HeadlessTest, StopLetsParticlesFinishAndEmitWorksWhileStopped) {
    auto& ps = MakeEffect(S());
    ps.emissionRate = 100.f;
    ps.looping = true;
    int stopped = 0;
    ps.stopped.Add([&] { ++stopped; });
    ps.Play();
    // 2 s is twice the duration. At 100 particles a second living 0.45 s, about 45 are alive at
    // once, well above the 30 checked below.
    Step(20);
    EXPECT_TRUE(ps.IsPlaying());  // looping never ends on its own
    size_t n = ps.ParticleCount();
    EXPECT_GT(n, 30u);
    ps.Stop();
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_TRUE(ps.IsPlaying());  // until the living particles are gone
    // 0.5 s is longer than any particle lives.
    Step(5);
    EXPECT_EQ(ps.ParticleCount(), 0u);
    EXPECT_EQ(stopped, 1);
    ps.Emit(100);
    EXPECT_EQ(ps.ParticleCount(), 100u);
    // The limit counts living particles: with 100 alive, only 20 of the next 100 fit.
    ps.maxParticles = 120;
    ps.Emit(100);
    EXPECT_EQ(ps.ParticleCount(), 120u);
    ps.Stop(true);
    EXPECT_EQ(ps.ParticleCount(), 0u);
}

TEST_F(HeadlessTest, RestartPlaysAgainFromTheStart) {
    auto& ps = MakeEffect(S());
    ps.bursts = {{0.f, 10}};
    ps.Play();
    Step(2);
    ps.Stop(true);  // "stop if playing, then play"
    ps.Play();
    Step();
    // 10 and not 20: the first run's particles were cleared and the burst at time 0 fired again.
    EXPECT_EQ(ps.ParticleCount(), 10u);
    EXPECT_NEAR(ps.Time(), 0.1f, 1e-5f);
}

TEST_F(HeadlessTest, TrailKeepsPointsForItsTimeAndClears) {
    auto& o = S().CreateObject("runner");
    auto& trail = o.AddComponent<TrailRenderer>();
    trail.time = 0.35f;
    trail.minVertexDistance = 0.5f;
    for (int i = 0; i < 3; ++i) {
        o.SetPosition({static_cast<float>(i), 0, 0});
        Step();
    }
    EXPECT_EQ(trail.PointCount(), 3u);
    o.SetPosition({2.2f, 0, 0});  // closer than the minimum distance: no new point
    Step();
    EXPECT_EQ(trail.PointCount(), 3u);  // and the oldest one is 0.3 s old
    // The first point is now about 0.5 s old, past the 0.35 s limit.
    Step(2);
    EXPECT_LT(trail.PointCount(), 3u);
    trail.Clear();
    EXPECT_EQ(trail.PointCount(), 0u);
}

TEST_F(HeadlessTest, LogConsoleKeepsTheLatestLinesAndFiltersByLevel) {
    LogConsole console(3);
    // Four messages go into a console that holds three, so the oldest, "one", drops out.
    Log::Info("one");
    Log::Warning("two");
    Log::Error("three");
    Log::Info("four");
    ASSERT_EQ(console.Entries().size(), 3u);
    EXPECT_EQ(console.Entries().front().message, "two");
    console.SetShowLevel(LogLevel::Info, false);
    auto visible = console.Visible();
    ASSERT_EQ(visible.size(), 2u);
    EXPECT_EQ(visible[0]->message, "two");
    EXPECT_EQ(visible[1]->message, "three");
}

}  // namespace
}  // namespace Engine::Testing
