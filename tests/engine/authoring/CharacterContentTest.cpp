// A character authored from content: a body generator with proportions, the rig's
// controller with a state behaviour named in content, and a template that puts them on a
// skinned renderer in its own colour and animates it.
#include "AuthoringFixture.h"
#include "content/art/ArtGenerators.h"
#include "content/art/HumanoidRig.h"
#include "engine/animation/Animator.h"
#include "engine/authoring/SkinnedBody.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace Engine;
using namespace AuthoringTest;

namespace {
// Kept outside the behaviour because the engine makes the instances through a factory and the
// tests hold no pointer to them.
int g_idleEnters = 0;
struct CountIdle : AnimatorStateBehaviour {
    void OnStateEnter(Animator&, const AnimatorStateInfo&) override { ++g_idleEnters; }
};

struct CharacterFixture : AuthoringFixture {
    // Runs after the base fixture has registered the engine's types. The generators and behaviours
    // are registered without naming a registry, and this happens again for each test, so
    // registering a name twice has to be harmless. It must come before Load, which checks those
    // names.
    CharacterFixture() {
        Cragwatch::Art::RegisterArtGenerators();
        // The name is what a controller's "behaviours" entry gives as its type; the factory makes
        // a new object when asked.
        AnimationGenerators::RegisterBehaviour("CountIdle",
                                               [] { return std::make_unique<CountIdle>(); });
        g_idleEnters = 0;
    }
};

// The runner lists SkinnedBody before Animator and the monster the other way round, so the set-up
// must not depend on component order. Both use one controller asset, and the monster names no
// material.
const Files kCharacters = {
    {"bodies/runner.json", R"({"type": "BodyAsset", "id": "runnerBody", "generator": "Humanoid"})"},
    {"bodies/monster.json", R"({"type": "BodyAsset", "id": "monsterBody",
        "generator": "Humanoid", "shape": {"height": 1.5, "width": 1.2, "headSize": 1.4}})"},
    {"clips/wave.json", R"({"type": "AnimationClipAsset", "id": "wave",
        "generator": "Humanoid.Victory"})"},
    {"controller.json", R"({"type": "AnimatorControllerAsset", "id": "runnerController",
        "generator": "Humanoid",
        "layers": [{"name": "Cheer", "defaultWeight": 1,
                    "states": [{"name": "Wave", "clip": "wave"}]}],
        "behaviours": [{"state": "Idle", "type": "CountIdle"}]})"},
    {"skin.json", R"({"type": "MaterialAsset", "id": "skin", "shader": "Lit"})"},
    {"runner.json", R"({"type": "ObjectTemplate", "id": "runner", "components": [
        {"type": "SkinnedBody", "body": "runnerBody", "controller": "runnerController",
         "material": "skin", "color": "#D03030"},
        {"type": "Animator"}]})"},
    {"monster.json", R"({"type": "ObjectTemplate", "id": "monster", "components": [
        {"type": "Animator"},
        {"type": "SkinnedBody", "body": "monsterBody", "controller": "runnerController",
         "color": "#3050E0"}]})"},
};
}  // namespace

TEST_F(CharacterFixture, ATemplateNamesItsBodyControllerAndColourAndAnimates) {
    // Stops the test here on a load error, since the lookups below dereference their results
    // unchecked.
    ASSERT_EQ(Load(db, kCharacters), std::vector<std::string>{});
    SceneObject& runner = Instantiate(*db.FindTemplate("runner"));
    SceneObject& monster = Instantiate(*db.FindTemplate("monster"), Vector3(3, 0, 0), Quaternion());
    // One frame lets the components set themselves up; the mesh, bones, controller and first state
    // are read after it.
    app.RunFrame(0.02f);

    auto* body = db.Get<Authoring::BodyAsset>("runnerBody");
    auto* skinned = runner.GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(skinned, nullptr);
    EXPECT_EQ(skinned->SharedMesh()->VertexCount(), body->GetBody().mesh.vertices.size());
    EXPECT_EQ(skinned->SharedMesh()->BoneWeights().size(), skinned->SharedMesh()->VertexCount());
    // One bone object per skeleton bone, in the skeleton's order, which headOf relies on when it
    // indexes bones with a skeleton index.
    ASSERT_EQ(skinned->bones.size(), body->GetBody().skeleton.Count());
    for (auto& b : skinned->bones) EXPECT_NE(b.Get(), nullptr);
    Color red;
    ASSERT_TRUE(Color::FromHex("#D03030", red));
    // The colour is read from the renderer's own property block, not from the material, which is
    // an asset other renderers may use.
    EXPECT_EQ(skinned->PropertyBlock().GetColor("_Color"), red);
    ASSERT_NE(skinned->SharedMaterial(), nullptr);

    // Proportions: the monster stands taller (its rig is scaled) and its head is bigger.
    auto headOf = [](SceneObject& o) {
        auto* r = o.GetComponent<SkinnedMeshRenderer>();
        return r->bones[static_cast<size_t>(Cragwatch::Art::HumanoidSkeleton().Find("Head"))]
            ->Position()
            .y;
    };
    float runnerHead = headOf(runner);
    float monsterHead = headOf(monster);
    EXPECT_NEAR(monsterHead / runnerHead, 1.5f, 0.05f);
    // Measures the head's height in the unposed mesh, from the vertices whose first bone slot is
    // the head.
    auto headBox = [](Authoring::BodyAsset& a) {
        const auto& m = a.GetBody().mesh;
        int head = a.GetBody().skeleton.Find("Head");
        // Starting values beyond any vertex, so the first head vertex replaces both.
        float top = -1e9f, bottom = 1e9f;
        for (size_t i = 0; i < m.vertices.size(); ++i)
            if (m.weights[i].bone[0] == head) {
                top = std::max(top, m.vertices[i].y);
                bottom = std::min(bottom, m.vertices[i].y);
            }
        return top - bottom;
    };
    // 1.4 is headSize alone. If the mesh also held the height of 1.5 the ratio would be 2.1, so
    // height has to come from the scaled rig.
    EXPECT_NEAR(headBox(*db.Get<Authoring::BodyAsset>("monsterBody")) / headBox(*body), 1.4f,
                1e-3f);

    // The generated controller starts in Idle (its authored behaviour hears it, for both
    // characters), the authored layer plays the generated clip, and the body moves.
    auto* animator = runner.GetComponent<Animator>();
    ASSERT_NE(animator->Controller(), nullptr);
    EXPECT_EQ(animator->CurrentStateName(0), "Idle");
    EXPECT_EQ(g_idleEnters, 2);
    std::vector<Vector3> rest(skinned->SharedMesh()->Vertices());
    Mesh posed;
    // No layer is given, so the state is found by name. The authored layer comes after the
    // generated ones, hence LayerCount() - 1 below.
    animator->Play("Wave");
    // 20 frames of 0.02 s play 0.4 s of the wave before the pose is baked.
    for (int i = 0; i < 20; ++i) app.RunFrame(0.02f);
    EXPECT_EQ(animator->CurrentStateName(animator->LayerCount() - 1), "Wave");
    skinned->BakeMesh(posed);
    float moved = 0.f;
    for (size_t i = 0; i < rest.size(); ++i)
        moved = std::max(moved, glm::length(rest[i] - posed.Vertices()[i]));
    // The largest shift of a single vertex between rest and pose; a bake that ignored the bones
    // would leave it at 0.
    EXPECT_GT(moved, 0.05f);
}

// An unknown name must be reported by Load, before anything is instantiated, together with the
// names that would have been accepted.
TEST_F(CharacterFixture, UnknownGeneratorsAndBehavioursAreContentErrors) {
    struct Case {
        const char* what;
        std::string json;
        std::string prefix;
    };
    const Case cases[] = {
        {"body", R"({"type": "BodyAsset", "id": "x", "generator": "Octopus"})",
         "x.json /generator: expected one of , Humanoid"},
        {"clip", R"({"type": "AnimationClipAsset", "id": "x", "generator": "Humanoid.Fly"})",
         "x.json /generator: expected one of , Humanoid.Attack"},
        {"behaviour", R"({"type": "AnimatorControllerAsset", "id": "x",
                          "behaviours": [{"state": "Idle", "type": "Dance"}]})",
         "x.json /behaviours/0/type: expected one of , CountIdle"},
    };
    for (const Case& c : cases) {
        Content::ContentDatabase fresh(types);
        auto got = Load(fresh, {{"x.json", c.json}});
        // Exactly one error, which also makes reading got[0] below valid.
        ASSERT_EQ(got.size(), 1u) << c.what;
        // Compares the beginning only, as the list of accepted names goes on and grows with each
        // generator registered.
        EXPECT_EQ(got[0].substr(0, c.prefix.size()), c.prefix) << c.what << ": " << got[0];
    }
}
