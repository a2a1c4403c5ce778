// The authored monsters as a match spawns them: from the content folder, through the pool
// with initialisation, their sockets on the rig's bones and their effects wired.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/art/ArtGenerators.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/authoring/EngineTypes.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Application.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "framework/core/Pools.h"
#include "framework/registration/FrameworkTypes.h"
#include "game/monsters/Blue.h"
#include "game/monsters/Green.h"
#include "game/monsters/Orange.h"
#include "game/monsters/Purple.h"
#include "game/monsters/Red.h"
#include "game/registration/GameTypes.h"
#include "tests/support/GameContent.h"

using namespace Cragwatch;

namespace {
// Loads the game content once per test and spawns monsters by template id. The pool belongs to the
// database and the frames come from app, so effects advance only while a test calls RunFrame.
struct MonsterContent : ::testing::Test {
    Engine::Content::TypeRegistry types;
    // Built on types, which therefore has to stay declared above it: members are constructed in
    // the order of their declaration.
    Engine::Content::ContentDatabase db{types};
    Engine::Application app;
    Kestrune::Pools::Pools* pools = nullptr;
    void SetUp() override {
        // The types go into the registry before any content is read, since the database works from
        // that registry.
        Cragwatch::Testing::RegisterEveryLayer(types);
        auto errors = Testing::LoadGameContent(db);
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
        pools = db.Get<Kestrune::Pools::Pools>("pools");
        ASSERT_NE(pools, nullptr);
        pools->Initialize();
        // Without this callback no particle would age in these frames, so no slam effect would end
        // and return to the pool.
        app.AddPhaseCallback(Engine::FramePhase::Animation,
                             [] { Engine::ParticleSystem::SimulateAll(); });
    }
    void TearDown() override {
        pools->DespawnAll();
        pools->DestroyAll();
    }
    // Depth first, starting with the object itself. The first match wins, and nullptr means that
    // the name occurs nowhere below.
    static Engine::SceneObject* FindDeep(Engine::SceneObject& o, const std::string& name) {
        if (o.Name() == name) return &o;
        for (size_t i = 0; i < o.ChildCount(); ++i)
            if (auto* f = FindDeep(*o.Child(i), name)) return f;
        return nullptr;
    }
    Engine::SceneObject& Spawn(const char* id) {
        const Engine::ObjectTemplate* t = db.FindTemplate(id);
        EXPECT_NE(t, nullptr) << id;
        return pools->Spawn(*t, nullptr, true);
    }
};
}  // namespace

TEST_F(MonsterContent, EveryMonsterSpawnsWithItsPartsOnItsBones) {
    struct Case {
        const char* id;
        const char* slotBone;  // nullptr: no hand slot (Red)
        bool cone;
    };
    const Case cases[] = {{"monsterBlue", "Hand.R", true},
                          {"monsterGreen", "Hand.R", true},
                          {"monsterOrange", "Hand.R", true},
                          {"monsterPurple", "Hand.R", false},
                          {"monsterRed", nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Engine::SceneObject& o = Spawn(c.id);
        auto* ch = o.GetComponent<Characters::Character>();
        ASSERT_NE(ch, nullptr);
        ASSERT_NE(ch->GetStateMachine(), nullptr);
        EXPECT_NE(ch->GetStateMachine()->CurrentState(), nullptr);
        if (c.slotBone) {
            Engine::SceneObject* slot = FindDeep(o, "GrabSlot");
            ASSERT_NE(slot, nullptr);
            ASSERT_NE(slot->Parent(), nullptr);
            EXPECT_EQ(slot->Parent()->Name(), c.slotBone);  // moved under the hand bone
        }
        // Three different reasons count alike as "no cone": the monster is not a MovableCharacter,
        // it has no field of view, or its field of view is not rendered.
        auto* mc = dynamic_cast<Characters::MovableCharacter*>(ch);
        bool drawn = mc && mc->fieldOfView && mc->fieldOfView->shouldRender;
        EXPECT_EQ(drawn, c.cone);
        // Runs only for monsters that carry a kill camera; the others pass without this check.
        if (auto* kc = o.GetComponentInChildren<KillCamera>(true)) {
            ASSERT_TRUE(kc->cam);
            EXPECT_FALSE(kc->cam->Owner().ActiveSelf());  // parked
        }
    }
}

TEST_F(MonsterContent, RedsCalmHeadIsItsBodysSecondSubMesh) {
    Engine::SceneObject& o = Spawn("monsterRed");
    Red& red = *o.GetComponent<Red>();
    ASSERT_TRUE(red.meshRenderer);
    ASSERT_NE(red.meshRenderer->SharedMesh(), nullptr);
    EXPECT_EQ(red.meshRenderer->SharedMesh()->SubMeshCount(), 2);
    EXPECT_EQ(red.meshRenderer->MaterialCount(), 2u);
    ASSERT_TRUE(red.head2);
    EXPECT_FALSE(red.head2->ActiveSelf());
    EXPECT_EQ(red.head2->Parent()->Name(), "Head");  // rides the head bone
    // The checks around this call form a pair: two materials with head2 hidden before it, one
    // material with head2 shown after it.
    red.OnTimeout();
    EXPECT_EQ(red.meshRenderer->MaterialCount(), 1u);
    EXPECT_TRUE(red.head2->ActiveSelf());
}

TEST_F(MonsterContent, AuthoredSlamEffectsGoBackToThePool) {
    Engine::SceneObject& o = Spawn("monsterBlue");
    Blue& blue = *o.GetComponent<Blue>();
    ASSERT_NE(blue.slamFxPrefab, nullptr);
    // One blow every ten frames, a sixth of a second, for ten seconds in all.
    for (int i = 0; i < 60; ++i) {
        blue.OnHit(i % 3);
        for (int f = 0; f < 10; ++f) app.RunFrame(1.f / 60.f);
    }
    EXPECT_LE(pools->ActiveCount(), 1u + 6u);  // Blue itself and a few effects still playing
    // Two seconds without a blow, so that the last effects can play out and Blue is the only
    // object still active.
    for (int f = 0; f < 120; ++f) app.RunFrame(1.f / 60.f);
    EXPECT_EQ(pools->ActiveCount(), 1u);
    // Sixty blows leaving at most six parked objects shows that effects were used again and not
    // built anew for each blow.
    EXPECT_LE(pools->ParkedCount(*blue.slamFxPrefab), 6u);
}
