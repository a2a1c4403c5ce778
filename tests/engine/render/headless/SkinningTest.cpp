// CPU skinning follows the bone objects; a baked pose is a plain mesh; images load into
// textures the right way up.
#include <cstdio>

#include "engine/log/Log.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/headless/HeadlessFixture.h"
#include "tests/support/TestOutput.h"

namespace Engine::Testing {
namespace {

TEST_F(HeadlessTest, SkinnedVerticesFollowTheirBonesAndBakeIntoAMesh) {
    auto& body = S().CreateObject("body");
    body.SetPosition({5, 0, 0});  // skinning works in the renderer's own space
    auto& root = body.CreateChild("root");
    auto& arm = root.CreateChild("arm");
    arm.SetLocalPosition({0, 1, 0});
    Mesh mesh("rest");
    mesh.SetVertices({{0, 0, 0}, {0, 2, 0}, {0.5f, 1.5f, 0}});
    mesh.SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    mesh.SetBoneWeights({{1, 0, 0, 0}, {1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}},
                        {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}});
    mesh.SetTriangles({0, 1, 2}, 0);
    mesh.SetTriangles({0, 2, 1}, 1);  // two sub-meshes, as a two-material character has
    auto& r = body.AddComponent<SkinnedMeshRenderer>();
    r.SetSharedMesh(&mesh);
    r.bones = {Ref<SceneObject>(root), Ref<SceneObject>(arm)};
    r.bindPoses = {Matrix4(1.f), glm::inverse(glm::translate(Matrix4(1.f), Vector3(0, 1, 0)))};

    Mesh rest;
    r.BakeMesh(rest);
    EXPECT_NEAR(glm::distance(rest.Vertices()[1], Vector3(0, 2, 0)), 0.f, 1e-5f);

    arm.SetLocalRotation(AngleAxis(90.f, {0, 0, 1}));
    Mesh posed;
    r.BakeMesh(posed);
    Vector3 tip = body.InverseTransformPoint(arm.TransformPoint({0, 1, 0}));
    EXPECT_NEAR(glm::distance(posed.Vertices()[1], tip), 0.f, 1e-4f);
    EXPECT_NEAR(glm::distance(posed.Vertices()[0], Vector3(0, 0, 0)), 0.f, 1e-5f);
    // Half-and-half weights land between what each bone alone would do.
    Vector3 byRoot(0.5f, 1.5f, 0);
    Vector3 byArm = body.InverseTransformPoint(arm.TransformPoint({0.5f, 0.5f, 0}));
    EXPECT_NEAR(glm::distance(posed.Vertices()[2], (byRoot + byArm) * 0.5f), 0.f, 1e-4f);
    EXPECT_EQ(posed.SubMeshCount(), 2);
    EXPECT_EQ(posed.Triangles(1), mesh.Triangles(1));
    EXPECT_EQ(mesh.Vertices()[1], Vector3(0, 2, 0));  // the shared mesh is untouched
}

TEST_F(HeadlessTest, ImagesLoadIntoTexturesTopRowUp) {
    Image img;
    img.width = 2;
    img.height = 2;
    img.rgba = {255, 0, 0,   255, 0,   255, 0,   255,  // top row: red, green
                0,   0, 255, 255, 255, 255, 255, 255};
    Cragwatch::Testing::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    std::string path = dir / "load-test.png";
    ASSERT_TRUE(img.SavePng(path));
    Image back = Image::Load(path);
    ASSERT_EQ(back.rgba, img.rgba);
    auto tex = Texture::FromImage(back);
    EXPECT_EQ(tex->GetPixel(0, 1), Color::Red());  // v = 1 is the top
    EXPECT_EQ(tex->GetPixel(1, 0), Color::White());
    std::remove(path.c_str());
    LogCapture log;
    EXPECT_TRUE(Image::Load(path).Empty());
    EXPECT_TRUE(log.Contains("could not read image"));
}

}  // namespace
}  // namespace Engine::Testing
