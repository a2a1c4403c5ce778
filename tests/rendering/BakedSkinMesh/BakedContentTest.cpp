// The baked content the game ships loads and plays: the crowd template's characters find
// their data, the committed texture and mesh agree with each other, and they animate.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/authoring/EngineTypes.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Window.h"
#include "framework/registration/FrameworkTypes.h"
#include "rendering/BakedSkinMesh/BakedAnimator.h"
#include "rendering/BakedSkinMesh/BakedSkinMeshTypes.h"
#include "rendering/effects/EffectsTypes.h"

namespace Kestrune::BakedSkinMesh {
namespace {

using namespace Engine;

// Loads the content folders' JSON into a database, instantiates the crowd template from it and
// checks the result after three frames. Every type is registered before LoadFiles parses the
// files, and the content root is set before the crowd exists, so its baked data can find its
// picture on disk. The animators are gathered from the crowd's children, and the first one's baked
// data leads to the texture, mesh and clips that the remaining checks compare.
TEST(BakedContent, TheCrowdLoadsItsBakedCharactersAndTheyPlay) {
    Engine::Content::TypeRegistry types;
    Engine::Content::ContentDatabase db{types};
    Kestrune::Content::RegisterFrameworkTypes(types);
    Authoring::RegisterEngineTypes(types);
    RegisterRenderTypes(types);
    Cragwatch::Effects::RegisterEffectsTypes(types);
    RegisterBakedSkinMeshTypes(types);
    const auto dir = std::filesystem::path(CW_SOURCE_DIR) / "content";
    std::vector<std::pair<std::string, std::string>> files;
    // The baked folder, the clock its effects tick on and the materials they borrow.
    for (const char* folder : {"baked", "assets", "world/materials"})
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir / folder)) {
            if (!e.is_regular_file() || e.path().extension() != ".json") continue;
            // The assets folder gives up one file name only, while the other two folders
            // contribute every JSON file at any depth.
            if (std::string(folder) == "assets" && e.path().filename() != "ticker.json") continue;
            std::ifstream in(e.path());
            // Each file is keyed by its path below content with forward slashes on every platform,
            // in the form baked/name.json.
            files.emplace_back(std::filesystem::relative(e.path(), dir).generic_string(),
                               std::string(std::istreambuf_iterator<char>(in), {}));
        }
    auto errors = db.LoadFiles(files);
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    BakedAnimationData::SetContentRoot(dir);

    Application app;
    app.Scenes().Register("empty", [](Scene&) {});
    app.Scenes().LoadScene("empty");
    Window window(WindowConfig{"test", 200, 100, DisplayMode::Null, true, true});
    window.Attach(app);
    auto& cam = app.Scenes().ActiveScene().CreateObject("camera");
    cam.SetPosition({0, 2, -8});
    cam.LookAt({0, 0.8f, 1});
    cam.AddComponent<Camera>();
    const ObjectTemplate* crowd = db.FindTemplate("bakedCrowd");
    ASSERT_NE(crowd, nullptr);
    SceneObject& c = Instantiate(*crowd);
    for (int i = 0; i < 3; ++i) app.RunFrame(0.1f);

    std::vector<BakedAnimator*> animators;
    c.GetComponentsInChildren<BakedAnimator>(animators);
    // An assert rather than an expect, because the next line reads element 0.
    ASSERT_EQ(animators.size(), 24u);
    BakedAnimationData& data = *animators[0]->bakedData;
    Texture* tex = data.Texture();
    ASSERT_NE(tex, nullptr);
    EXPECT_GT(tex->Height(), 1);  // the committed PNG, not the stand-in for a missing file
    const Mesh* mesh = data.Mesh();
    ASSERT_NE(mesh, nullptr);
    // The second UV set needs one entry per vertex, or the loop below would index past its end.
    ASSERT_EQ(mesh->UVs(1).size(), mesh->VertexCount());
    EXPECT_LE(static_cast<int>(mesh->VertexCount()), tex->Width());
    // Each vertex owns one texture column and its x is that column over the width: in a texture
    // 512 wide, vertex 128 must hold 0.25. A mesh paired with a texture of another width fails
    // here.
    for (size_t v = 0; v < mesh->VertexCount(); ++v)
        ASSERT_FLOAT_EQ(mesh->UVs(1)[v].x * static_cast<float>(tex->Width()),
                        static_cast<float>(v));
    ASSERT_NE(data.DefaultClip(), nullptr);
    // Rows count from 0, so the last clip's end must stay below the height: with 100 rows, 99
    // passes and 100 fails.
    EXPECT_LT(data.clipDatas.back().FrameEnd(), tex->Height());
    for (BakedAnimator* a : animators) {
        EXPECT_TRUE(a->IsInitialized());
        ASSERT_NE(a->currentClipData, nullptr);
        EXPECT_EQ(a->currentClipData->Name(), data.DefaultClip()->Name());
    }
    // The scene goes first, while the window, the application and the database are still alive.
    // The content root is static and would otherwise carry over into later tests in the same
    // process.
    app.Scenes().UnloadAll();
    BakedAnimationData::SetContentRoot({});
}

}  // namespace
}  // namespace Kestrune::BakedSkinMesh
