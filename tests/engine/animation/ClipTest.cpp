/*
 * Checks how a clip's keys become bone transforms and how those transforms move vertices and
 * objects. The first two tests build a clip by hand and sample its one curve directly. The fixture
 * tests take the longer path: BakeFrame poses a skeleton from a clip and skins a mesh with it, and
 * SampleAnim poses a child object whose name matches a curve. The expected values are worked out
 * from the keys, so changing a key means changing the numbers below it.
 */
#include <cmath>

#include "AnimFixture.h"
#include "engine/animation/ClipSampler.h"
#include "engine/animation/Skinning.h"

using namespace Engine;

TEST(Clip, SamplingInterpolatesWrapsLoopsAndClampsOthers) {
    struct Case {
        Interpolation mode;
        bool loop;
        float time;
        float expectedX;
    };
    // The keys below make linear x equal 4 * time, so 0.25 gives 1 and 0.75 gives 3. Step holds
    // the key at 0.5, hence 2. Looping takes 1.25 to 0.25 and -0.25 to 0.75, while a clip that
    // does not loop clamps 1.25 to 1 and -1 to 0. The Smooth case lands on the middle key and says
    // nothing of the shape between keys.
    const Case cases[] = {
        {Interpolation::Linear, false, 0.25f, 1.f}, {Interpolation::Linear, false, 0.75f, 3.f},
        {Interpolation::Step, false, 0.75f, 2.f},   {Interpolation::Linear, true, 1.25f, 1.f},
        {Interpolation::Linear, false, 1.25f, 4.f}, {Interpolation::Linear, false, -1.f, 0.f},
        {Interpolation::Smooth, false, 0.5f, 2.f},  {Interpolation::Linear, true, -0.25f, 3.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        AnimationClip clip;
        clip.length = 1.f;
        clip.loop = c.loop;
        clip.interpolation = c.mode;
        clip.AddPosition("b", 0.f, {0.f, 0.f, 0.f});
        clip.AddPosition("b", 0.5f, {2.f, 0.f, 0.f});
        clip.AddPosition("b", 1.f, {4.f, 0.f, 0.f});
        BoneTransform bt;
        // A scale that no key supplies, so a sampler that resets channels without keys is caught.
        bt.scale = Vector3(7.f);
        clip.SampleCurve(clip.curves[0], clip.WrapTime(c.time), bt);
        EXPECT_NEAR(bt.position.x, c.expectedX, 1e-4f);
        EXPECT_EQ(bt.scale, Vector3(7.f));  // channels without keys stay as they were
    }
}

TEST(Clip, RotationKeysSlerpAndEventsStaySortedByTime) {
    AnimationClip clip;
    clip.AddRotation("b", 0.f, Identity());
    clip.AddRotation("b", 1.f, AngleAxis(90.f, Vec3::Up));
    BoneTransform bt;
    clip.SampleCurve(clip.curves[0], 0.5f, bt);
    EXPECT_NEAR(Angle(bt.rotation, AngleAxis(45.f, Vec3::Up)), 0.f, 0.1f);

    // Added out of order: 0.8, 0.2 and 1.5 must read back as 0.2, 0.8 and 1. Only OnHit is given
    // an integer, which hasInt has to tell apart from an event without one.
    clip.AddEvent(0.8f, "OnThrow");
    clip.AddEvent(0.2f, "OnHit", 2);
    clip.AddEvent(1.5f, "OnEnd");  // clamped into the clip
    ASSERT_EQ(clip.Events().size(), 3u);
    EXPECT_EQ(clip.Events()[0].functionName, "OnHit");
    EXPECT_TRUE(clip.Events()[0].hasInt);
    EXPECT_EQ(clip.Events()[0].intParameter, 2);
    EXPECT_FALSE(clip.Events()[1].hasInt);
    EXPECT_FLOAT_EQ(clip.Events()[2].normalizedTime, 1.f);
}

TEST_F(AnimTest, SkinningFollowsTheBonesAndRestsInTheBindPose) {
    SkinnedMesh mesh;
    mesh.vertices = {{0.f, 0.5f, 0.f}, {0.f, 1.5f, 0.f}, {0.f, 1.5f, 0.f}};
    mesh.weights.resize(3);
    mesh.weights[0].bone = {0, 0, 0, 0};
    // Vertices 0 and 1 keep their default weights; the positions expected below treat them as
    // following their first bone alone.
    mesh.weights[1].bone = {1, 0, 0, 0};
    mesh.weights[2].bone = {1, 0, 0, 0};
    mesh.weights[2].weight = {0.5f, 0.f, 0.f, 0.f};
    mesh.weights[2].bone = {1, 0, 0, 0};
    mesh.weights[2].weight = {0.5f, 0.5f, 0.f, 0.f};  // half arm, half root

    AnimationClip clip = Slide("s", 0.f, 2.f, 1.f, false);
    clip.AddRotation("arm", 0.f, Identity());
    clip.AddRotation("arm", 1.f, AngleAxis(-90.f, Vec3::Forward));
    std::vector<Vector3> out;
    BakeScratch scratch;
    // At time 0 the clip matches the bind pose, so skinning must give back the mesh unchanged. The
    // second bake reuses out and scratch, and leftovers from this one would show there.
    BakeFrame(clip, skeleton, mesh, 0.f, out, scratch);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(Magnitude(out[i] - mesh.vertices[i]), 0.f, 1e-5f);

    BakeFrame(clip, skeleton, mesh, 1.f, out, scratch);
    // Arm moved to x = 2 and turned so its up points along +x: 0.5 above it lands at x 2.5.
    EXPECT_NEAR(Magnitude(out[1] - Vector3(2.5f, 1.f, 0.f)), 0.f, 1e-4f);
    EXPECT_NEAR(Magnitude(out[0] - mesh.vertices[0]), 0.f, 1e-5f);
    // The halfway point between the arm's result (2.5, 1, 0) and the unmoved vertex (0, 1.5, 0),
    // which is (1.25, 1.25, 0).
    EXPECT_NEAR(Magnitude(out[2] - (Vector3(2.5f, 1.f, 0.f) + mesh.vertices[2]) * 0.5f), 0.f,
                1e-4f);
}

TEST_F(AnimTest, SampleAnimPosesItsObjectsByFrameAndByRate) {
    auto& root = Object("blood");
    auto& drop = root.CreateChild("drop");
    AnimationClip clip;
    clip.length = 2.f;
    clip.frameRate = 2.f;
    clip.AddScale("drop", 0.f, Vector3(0.f));
    clip.AddScale("drop", 2.f, Vector3(4.f));
    auto& s = root.AddComponent<SampleAnim>();
    s.clip = &clip;
    app.RunFrame(0.016f);  // first frame poses frame 0
    EXPECT_NEAR(drop.LocalScale().x, 0.f, 1e-5f);
    s.Sample(1);  // 0.5 s
    EXPECT_NEAR(drop.LocalScale().x, 1.f, 1e-5f);
    // The argument is a fraction of the clip's length: 0.75 of 2 s is 1.5 s, and scale grows by 2
    // per second, giving 3.
    s.SampleRate(0.75f);
    EXPECT_NEAR(drop.LocalScale().x, 3.f, 1e-5f);
    SampleAnim& none = Object("empty").AddComponent<SampleAnim>();
    none.Sample(3);  // no clip: nothing happens
}
