/*
 * Checks the humanoid's clips, rig, mesh and controller as content, then plays them through the
 * engine's sampling, skinning and animator code. Clips are measured by baking the skinned mesh at
 * several times and comparing vertex positions, so a clip that is present but barely moves fails.
 * The animator tests use the shared fixture, whose log records events by name and integer in the
 * same form as the expected lists here. The last test skins the same pose by two routes and
 * expects the same vertices.
 */
#include <algorithm>
#include <map>

#include "content/art/HumanoidClips.h"
#include "content/art/HumanoidRig.h"
#include "engine/animation/ClipSampler.h"
#include "engine/animation/Skinning.h"
#include "tests/engine/animation/AnimFixture.h"

using namespace Engine;
namespace Art = Cragwatch::Art;

namespace {
struct Motion {
    float fromRest = 0.f;  // farthest any vertex gets from the rest pose
    float within = 0.f;    // farthest any vertex moves between samples of the clip
};
// Bakes 21 evenly spaced frames and keeps two maxima over all vertices. The first frame serves as
// the reference for movement inside the clip, so a clip that holds one fixed pose far from rest
// scores high on fromRest but zero on within.
Motion Measure(const AnimationClip& clip) {
    const auto& sk = Art::HumanoidSkeleton();
    const auto& mesh = Art::HumanoidMesh();
    std::vector<Vector3> first, now;
    BakeScratch scratch;
    Motion m;
    for (int i = 0; i <= 20; ++i) {
        // The 0.999 factor keeps the last sample just short of the end, where a looping clip could
        // wrap to its start. For a one-second clip, i = 10 samples 0.4995 s and i = 20 samples
        // 0.999 s.
        BakeFrame(clip, sk, mesh, clip.length * static_cast<float>(i) / 20.f * 0.999f,
                  i == 0 ? first : now, scratch);
        for (size_t v = 0; v < mesh.vertices.size(); ++v) {
            const Vector3& p = i == 0 ? first[v] : now[v];
            m.fromRest = std::max(m.fromRest, Magnitude(p - mesh.vertices[v]));
            if (i > 0) m.within = std::max(m.within, Magnitude(p - first[v]));
        }
    }
    return m;
}

// An event with an integer is written as "OnHit(1)" and one without as its bare name, so both the
// order and the argument show up in a plain list comparison.
std::vector<std::string> EventNames(const AnimationClip& clip) {
    std::vector<std::string> out;
    for (const auto& e : clip.Events())
        out.push_back(e.hasInt ? e.functionName + "(" + std::to_string(e.intParameter) + ")"
                               : e.functionName);
    return out;
}
}  // namespace

TEST(Humanoid, EveryClipMovesVisiblyAndCarriesItsEvents) {
    const std::map<std::string, std::vector<std::string>> events = {
        {Art::States::Walk, {"OnFoot", "OnFoot"}},
        {Art::States::Run, {"OnFoot", "OnFoot"}},
        {Art::States::RunBox, {"OnFoot", "OnFoot"}},
        {Art::States::OpenBox, {"OnOpenBoxHideStuff", "OnOpenBox"}},
        {Art::States::CloseBox, {"OnCloseBoxDone"}},
        {Art::States::Attack,
         {"OnDash", "OnGrab", "OnHit(0)", "OnHit(1)", "OnHit(2)", "OnThrow", "OnIntoIdleState"}},
        {Art::States::Grab, {"OnGrab"}},
        {Art::States::Throw, {"OnThrow", "OnIntoIdleState"}},
    };
    ASSERT_GE(Art::HumanoidClips().size(), 17u);
    for (const auto& clip : Art::HumanoidClips()) {
        SCOPED_TRACE(clip.name);
        const Motion m = Measure(clip);
        EXPECT_GT(m.fromRest, 0.15f);
        EXPECT_GT(m.within, 0.05f);
        auto it = events.find(clip.name);
        // A clip missing from the table must carry no events at all, so adding an event to a clip
        // means adding a row above.
        EXPECT_EQ(EventNames(clip), it == events.end() ? std::vector<std::string>{} : it->second);
    }
}

TEST(Humanoid, LoopingClipsJoinUpAtTheirEnds) {
    const auto& sk = Art::HumanoidSkeleton();
    for (const auto& clip : Art::HumanoidClips()) {
        if (!clip.loop) continue;
        SCOPED_TRACE(clip.name);
        Pose a, b;
        clip.SamplePose(sk, 0.f, a);
        // Sampling just before the end gives the last pose of the cycle instead of wrapping to
        // time zero, which would compare the first pose with itself.
        clip.SamplePose(sk, clip.length * 0.9999f, b);
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_NEAR(Magnitude(a[i].position - b[i].position), 0.f, 1e-2f) << sk[i].name;
            EXPECT_NEAR(Angle(a[i].rotation, b[i].rotation), 0.f, 2.f) << sk[i].name;
        }
    }
}

TEST(Humanoid, ControllerHasTheStatesOfEveryLayer) {
    const auto& c = Art::HumanoidController();
    ASSERT_EQ(c.LayerCount(), 4);
    // Layers above the base must start in "empty", so that they leave the base pose visible until
    // something is played on them.
    for (int layer = 1; layer < 4; ++layer) {
        EXPECT_EQ(
            c.GetLayer(layer).states[static_cast<size_t>(c.GetLayer(layer).defaultState)].name,
            "empty");
    }
    EXPECT_GE(c.FindState(1, Art::States::CloseBox), 0);
    EXPECT_GE(c.FindState(1, Art::States::Carry), 0);
    EXPECT_GE(c.FindState(2, Art::States::Carry), 0);
    EXPECT_GE(c.FindState(3, Art::States::Flashlight), 0);
    // The check works both ways: a state called "empty" must have no clip, and a state with any
    // other name must have one.
    for (int layer = 0; layer < 4; ++layer)
        for (const auto& s : c.GetLayer(layer).states)
            EXPECT_EQ(s.clip == nullptr, s.name == "empty") << s.name;
}

TEST_F(AnimTest, HumanoidAttackDeliversItsEventsInOrderThroughTheAnimator) {
    auto& o = Object("monster");
    Art::CreateBoneObjects(o, Art::HumanoidSkeleton());
    auto& log = o.AddComponent<EventLog>();
    // The log accepts only names in its known list, and this one is not there by default. Without
    // it the last event of the attack would be refused and missing from the result.
    log.known.push_back("OnIntoIdleState");
    auto& a = o.AddComponent<Animator>();
    a.Setup(Art::HumanoidController(), Art::HumanoidSkeleton());
    a.BindBones();
    a.CrossFade(Art::States::Attack, 0.1f, 0);
    // 200 frames at 60 per second give about 3.3 seconds, which has to cover the whole attack for
    // the full list to appear.
    for (int i = 0; i < 200; ++i) app.RunFrame(1.f / 60.f);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"OnDash", "OnGrab", "OnHit(0)", "OnHit(1)",
                                                  "OnHit(2)", "OnThrow", "OnIntoIdleState"}));
    // The bone objects follow the pose.
    EXPECT_NEAR(
        Angle(o.Find("Hips/Spine")->LocalRotation(),
              a.CurrentPose()[static_cast<size_t>(Art::HumanoidSkeleton().Find("Spine"))].rotation),
        0.f, 0.01f);
}

TEST(Humanoid, SkinnedMeshFollowsTheRunPose) {
    const auto& mesh = Art::HumanoidMesh();
    // Each bone contributes 8 vertices and 36 indices, which is the corner count and twelve
    // triangles of a box.
    EXPECT_EQ(mesh.vertices.size(), Art::HumanoidSkeleton().Count() * 8);
    EXPECT_EQ(mesh.indices.size(), Art::HumanoidSkeleton().Count() * 36);
    std::vector<Vector3> rest, run;
    BakeScratch scratch;
    BakeFrame(*Art::FindHumanoidClip(Art::States::Idle), Art::HumanoidSkeleton(), mesh, 0.f, rest,
              scratch);
    BakeFrame(*Art::FindHumanoidClip(Art::States::Run), Art::HumanoidSkeleton(), mesh, 0.15f, run,
              scratch);
    // Only the largest vertex shift counts: the run must visibly differ from idle somewhere, while
    // other parts may stay put.
    float most = 0.f;
    for (size_t i = 0; i < rest.size(); ++i) most = std::max(most, Magnitude(rest[i] - run[i]));
    EXPECT_GT(most, 0.2f);
}

TEST_F(AnimTest, SkinningFromPosedBoneObjectsMatchesSkinningFromThePose) {
    auto& model = Object("model");
    model.SetPosition({3.f, 0.f, -2.f});  // model space is the root's, wherever it stands
    model.SetRotation(AngleAxis(90.f, Vec3::Up));
    const auto& sk = Art::HumanoidSkeleton();
    Art::CreateBoneObjects(model, sk);
    const AnimationClip& run = *Art::FindHumanoidClip(Art::States::Run);
    SampleClip(run, 0.2f, model);
    std::vector<Matrix4> skin;
    // One route reads the matrices back from scene objects that the clip has posed, the other
    // bakes straight from the clip. Agreement at 0.2 s shows that the root's own position and 90
    // degree turn have been cancelled out of the object route.
    ComputeSkinMatricesFromObjects(sk, model, skin);
    std::vector<Vector3> fromObjects, fromPose;
    SkinVertices(Art::HumanoidMesh(), skin, fromObjects);
    BakeScratch scratch;
    BakeFrame(run, sk, Art::HumanoidMesh(), 0.2f, fromPose, scratch);
    ASSERT_EQ(fromObjects.size(), fromPose.size());
    for (size_t i = 0; i < fromPose.size(); ++i)
        EXPECT_NEAR(Magnitude(fromObjects[i] - fromPose[i]), 0.f, 1e-4f) << i;
}
