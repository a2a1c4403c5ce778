/*
 * Sets fields on an IK constraint and an animator, dumps both to JSON and looks each value up by
 * its key, so a field that is renamed or no longer declared fails here.
 */
#include "AnimFixture.h"
#include "engine/animation/TwoBoneIK.h"
#include "engine/content/JsonWriter.h"

using namespace Engine;

TEST_F(AnimTest, AuthoredFieldsOfTheAnimatorAndTheIKConstraintAreDeclared) {
    auto& o = Object("runner");
    auto& goal = o.CreateChild("goal");
    auto& ik = o.AddComponent<TwoBoneIKConstraint>();
    ik.rootBone = "UpperArm.R";
    ik.tipBone = "Hand.R";
    ik.target = &goal;
    ik.SetWeight(0.25f);
    auto& a = o.AddComponent<Animator>();
    a.SetSpeed(1.5f);
    a.SetApplyRootMotion(true);
    auto ikJson = Content::Dump(ik);
    EXPECT_EQ(ikJson["rootBone"], "UpperArm.R");
    EXPECT_EQ(ikJson["tipBone"], "Hand.R");
    EXPECT_FLOAT_EQ(ikJson["weight"].get<float>(), 0.25f);
    EXPECT_TRUE(ikJson.contains("target"));
    auto animJson = Content::Dump(a);
    EXPECT_FLOAT_EQ(animJson["speed"].get<float>(), 1.5f);
    EXPECT_EQ(animJson["applyRootMotion"], true);
    // Not set above, so this pins the default and shows that Dump writes it out.
    EXPECT_EQ(animJson["unscaledTime"], false);
}
