/*
 * Runs hunters through frames against runners placed by hand and checks which states they enter,
 * what an attack does to its victim, and how slam effects, blood streams and sounds come and go.
 * The fixture builds each monster. After that a test either lets frames carry the attack along on
 * the clip's events, or calls OnGrabEnemy, OnHit and OnThrowEnemy itself to get an order the clip
 * would not give. The hunters read one shared monsterStat, so a value changed there reaches each
 * of them. Results come from the monsters' public fields and from the fixture's logs and counters.
 */
#include "MonstersFixture.h"

using namespace MonstersTest;

namespace {

struct HuntersTest : MonstersFixture {
    // Ticks until the monster leaves its idle state (or the time runs out) and names the
    // states it goes through in the next two ticks ("Chase>Attack").
    template <class IdleT, class M>
    std::string FirstStateAfterIdle(const M& m, float seconds) {
        std::string seen;
        // Appends the current state only if it differs from the last name in the chain, so a state
        // held over several ticks appears once. While there is no '>' yet, the whole string is
        // that last name.
        auto add = [&] {
            std::string n = StateName(m);
            std::string last =
                seen.substr(seen.rfind('>') == std::string::npos ? 0 : seen.rfind('>') + 1);
            if (n != last) seen += (seen.empty() ? "" : ">") + n;
        };
        int i = 0;
        // The tick limit keeps a monster that stays idle from hanging the test: the loop runs out,
        // the idle state's own name goes into the result, and the comparison fails with that name
        // in the message.
        for (; i < static_cast<int>(seconds / Dt) && InState<IdleT>(m); ++i) Frames(1);
        add();
        for (int k = 0; k < 2; ++k) {
            Frames(1);
            add();
        }
        return seen;
    }
};

}  // namespace

TEST_F(HuntersTest, BlueAndGreenLeaveIdleForWhatTheySeeAndWhatTheirIqAllows) {
    struct Case {
        const char* name;
        Vector3 prey;  // the monster stands at the origin looking along +z
        bool hidden, matchEnded;
        float iq;
        const char* blue;
        const char* green;
    };
    const Case cases[] = {
        {"runner in sight", {0, 0, 5}, false, false, 0.f, "BlueChaseState", "GreenChaseState"},
        {"runner in reach",
         {0, 0, 1},
         false,
         false,
         0.f,
         "BlueChaseState>BlueAttackState",
         "GreenChaseState>GreenAttackState"},
        {"runner behind, iq 1",
         {0, 0, -5},
         false,
         false,
         1.f,
         "BlueFollowState",
         "GreenFollowState"},
        {"runner behind, iq 0",
         {0, 0, -5},
         false,
         false,
         0.f,
         "BlueWanderingState",
         "GreenWanderingState"},
        {"runner in sight but hidden in a box, iq 1",
         {0, 0, 5},
         true,
         false,
         1.f,
         "BlueWanderingState",
         "GreenWanderingState"},
        {"match over, iq 1",
         {0, 0, 5},
         false,
         true,
         1.f,
         "BlueWanderingState",
         "GreenWanderingState"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reseeded for each case, so its random draws do not depend on how many the cases before
        // it used up.
        Random::Shared().Seed(11);
        // Set before the hunters are made; they hold a pointer to monsterStat, so the value
        // applies to both hunters of the case. The two "runner behind" cases differ in nothing but
        // this number.
        monsterStat.iq = c.iq;
        isMatchEnd.SetValue(c.matchEnded);
        // Blue and Green take turns, each with a fresh runner. With both on the floor at once, one
        // hunter's attack could change the runner the other is being tested on.
        for (int which = 0; which < 2; ++which) {
            Runner& r = Prey("Prey", c.prey);
            r.IsHideInBox = c.hidden;
            if (which == 0) {
                auto& blue = MakeHunter<Blue>("Blue", {0, 0, 0});
                EXPECT_EQ(FirstStateAfterIdle<BlueIdleState>(blue, 1.2f), c.blue);
                Destroy(blue.Owner());
            } else {
                auto& green = MakeHunter<Green>("Green", {0, 0, 0});
                EXPECT_EQ(FirstStateAfterIdle<GreenIdleState>(green, 1.2f), c.green);
                Destroy(green.Owner());
            }
            r.IsHideInBox = false;
            Destroy(r.Owner());
            Frames(1);
        }
        Frames(1);
    }
}

TEST_F(HuntersTest, BluesAttackFollowsTheClipDashGrabThreeBlowsThrowAndIdle) {
    // 1.2 lies inside the attack radius of 1.5, so the chase gives way to the attack within the
    // two frames below.
    Runner& r = Prey("Player", {0, 0, 1.2f});
    auto& blue = MakeHunter<Blue>("Blue", {0, 0, 0});
    // Fetched before the attack, because the camera is no longer the monster's child when its
    // parent is checked at the end.
    SceneObject& cam = blue.killCamera->cam->Owner();
    Frames(2);
    ASSERT_TRUE(InState<BlueAttackState>(blue));
    EXPECT_TRUE(r.BeingAttacked);
    EXPECT_EQ(killCamCount.n, 1);
    EXPECT_TRUE(cam.ActiveSelf());
    // The attack replaces the stat's acceleration of 30. The check after the attack makes sure
    // that the value from the stat is back.
    EXPECT_EQ(blue.agent->Acceleration(), 999.f);

    // Walk the clip and note the order in which the flags and the victim change.
    std::vector<std::string> order;
    auto note = [&](const std::string& s) {
        if (order.empty() || order.back() != s) order.push_back(s);
    };
    Vector3 atDash{0.f}, atGrab{0.f};
    // Ends as soon as Blue is idle again. The cap of 200 frames turns an attack that never
    // finishes into a failed check instead of an endless loop.
    for (int i = 0; i < 200 && !InState<BlueIdleState>(blue); ++i) {
        Frames(1);
        // Two fields tell the three phases apart. Before the grab only IsDash is set; while the
        // victim is held IsGrapedEnemy is set and currentAttackingEnemy points to it; after the
        // throw the pointer is empty but IsGrapedEnemy is still set.
        if (blue.IsDash && !blue.IsGrapedEnemy) {
            if (order.empty() || order.back() != "dash") atDash = blue.Position();
            note("dash");
        }
        if (blue.IsGrapedEnemy && blue.currentAttackingEnemy) {
            if (order.empty() || order.back() != "grab") atGrab = blue.Position();
            note("grab");
            EXPECT_EQ(r.Owner().Parent(), blue.grabSlot.Get());
        }
        if (blue.IsGrapedEnemy && !blue.currentAttackingEnemy) note("thrown");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"dash", "grab", "thrown"}));
    EXPECT_TRUE(InState<BlueIdleState>(blue));
    EXPECT_FALSE(blue.IsAttackingEnemy);
    EXPECT_EQ(r.Owner().Parent(), nullptr);
    // The runner has hung under the monster's grab slot meanwhile, so coming loose must leave
    // neither a parent nor a changed scale behind.
    EXPECT_EQ(r.Owner().LocalScale(), Vector3(1.f));
    EXPECT_EQ(cam.Parent(), nullptr);  // the shot stays where it was
    EXPECT_EQ(blue.agent->Acceleration(), monsterStat.acceleration);
    // The grab's splash, then (index + 1) mod 3 for the blows 0, 1 and 2.
    EXPECT_EQ(bloodLog.values, (std::vector<int>{0, 1, 2, 0}));
    // slamsMade counts objects built from the template, not blows. Three blows can build three at
    // most. It may be fewer, as the first effect is over after about 0.3 s and the third blow
    // falls about 0.32 s after the first.
    EXPECT_GE(slamsMade, 1);  // a slam that has played out is taken again
    EXPECT_LE(slamsMade, 3);
    Seconds(1.1f);
    EXPECT_EQ(thrownCount.n, 1);  // the player's throw event, a second later
}

TEST_F(HuntersTest, AGrabBeforeTheDashMeansNoDashAndMissingVictimsAreIgnored) {
    Runner& r = Prey("Player", {0, 0, 1.2f});
    auto& blue = MakeHunter<Blue>("Blue", {0, 0, 0});
    Frames(2);
    ASSERT_TRUE(InState<BlueAttackState>(blue));
    blue.OnGrabEnemy();  // before the clip's dash event
    // Measured after the early grab, so the distance checked below covers only what the rest of
    // the clip does, including its dash event.
    Vector3 at = blue.Position();
    for (int i = 0; i < 200 && !InState<BlueIdleState>(blue); ++i) Frames(1);
    EXPECT_TRUE(InState<BlueIdleState>(blue));
    EXPECT_LT(glm::length(blue.Position() - at), 0.05f);
    EXPECT_TRUE(r.BeingAttacked);

    // No victim: grab and throw touch nothing, for every hunter.
    auto& green = MakeHunter<Green>("Green", {5, 0, 0});
    auto& orange = MakeHunter<Orange>("Orange", {-5, 0, 0});
    auto& purple = MakeHunter<Purple>("Purple", {0, 0, -8});
    auto& audio = AudioSystem::Instance();
    struct Case {
        const char* name;
        std::function<void()> grab, thr;
        std::function<bool()> grabbed;
        int throwSounds;  // Orange's throw sounds even without a victim
    };
    const Case cases[] = {
        {"Blue", [&] { blue.OnGrabEnemy(); }, [&] { blue.OnThrowEnemy(); },
         [&] { return blue.IsGrapedEnemy; }, 0},
        {"Green", [&] { green.OnGrabEnemy(); }, [&] { green.OnThrowEnemy(); },
         [&] { return green.IsGrapedEnemy; }, 0},
        {"Orange", [&] { orange.OnGrabEnemy(); }, [&] { orange.OnThrowEnemy(); },
         [&] { return orange.IsGrapedEnemy; }, 1},
        {"Purple", [&] { purple.OnGrabEnemy(); }, [&] { purple.OnThrowEnemy(); },
         [&] { return purple.IsGrapedEnemy; }, 0},
    };
    // No frame runs between making the three new hunters and these calls, so none of them has had
    // a tick in which to pick a victim.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted afresh for each case, since the sound from Orange's throw raises the number of
        // voices that the Purple case starts from.
        int splashes = bloodLog.n, voices = audio.ActiveVoices();
        bool held = c.grabbed();  // Blue still holds its flag from the finished attack
        c.grab();
        c.thr();
        EXPECT_EQ(c.grabbed(), held);
        EXPECT_EQ(bloodLog.n, splashes);
        EXPECT_EQ(audio.ActiveVoices(), voices + c.throwSounds);
    }
}

TEST_F(HuntersTest, SlamEffectsOfALongBeatingStayBounded) {
    Runner& r = Prey("Player", {0, 0, 1.2f});
    auto& blue = MakeHunter<Blue>("Blue", {0, 0, 0});
    auto& green = MakeHunter<Green>("Green", {6, 0, 0});
    Frames(2);
    ASSERT_TRUE(InState<BlueAttackState>(blue));
    // Three hundred blows, one every 0.16 s as the clip spaces them.
    for (int i = 0; i < 150; ++i) {
        // Each pass is one blow from each hunter, which makes 300 over 24 s. An effect lasts about
        // 0.3 s and so overlaps the next blow but hardly the one after: two per hunter, hence the
        // limit of four active ones below.
        blue.OnHit(i % 3);
        green.OnHit(i % 3);
        Seconds(0.16f);
    }
    EXPECT_LE(slamsMade, 6);
    EXPECT_LE(pools.ActiveCount(), 4u);
    // However the effects are made, the scene does not fill up with them.
    size_t effects = 0;
    // Looks at scene roots only. The hunters' own blood and slam particle systems are children and
    // stay out of the count.
    for (const auto& root : S().Roots())
        if (root->GetComponent<ParticleSystem>() && !root->IsDestroyed()) ++effects;
    EXPECT_LE(effects, 4u);
    Seconds(1.f);
    EXPECT_EQ(pools.ActiveCount(), 0u);  // all back once their particles ended
    (void)r;
}

TEST_F(HuntersTest, BloodStreamsStartAtTheirFirstBlowAndEndAtTheThrow) {
    auto& green = MakeHunter<Green>("Green", {0, 0, 0});
    auto& orange = MakeHunter<Orange>("Orange", {6, 0, 0});
    struct Case {
        const char* name;
        std::function<void(int)> hit;
        std::function<void()> thr;
        ParticleSystem* blood;
        std::vector<bool> playingAfterHit;  // for blows 1, 0, 2
    };
    const Case cases[] = {
        {"Green",
         [&](int i) { green.OnHit(i); },
         [&] { green.OnThrowEnemy(); },
         green.blood.Get(),
         {false, true, true}},
        {"Orange",
         [&](int i) { orange.OnHit(i); },
         [&] { orange.OnThrowEnemy(); },
         orange.blood.Get(),
         {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Blow 1 comes first on purpose. It leaves Green's stream off, since that one waits for
        // blow 0, while Orange's starts with whichever blow lands first. Blow 2 then shows that a
        // running stream keeps going.
        const int blows[] = {1, 0, 2};
        for (int k = 0; k < 3; ++k) {
            c.hit(blows[k]);
            EXPECT_EQ(c.blood->IsEmitting(), c.playingAfterHit[static_cast<size_t>(k)]);
        }
        c.thr();  // no victim: the stream stops all the same
        EXPECT_FALSE(c.blood->IsEmitting());
    }
}
