// Authored presentation values: a world-space canvas names the camera it is seen through,
// and eases are written by name.
#include "AuthoringFixture.h"
#include "engine/content/JsonWriter.h"
#include "engine/render/Camera.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Canvas.h"

using namespace Engine;
using namespace AuthoringTest;

namespace {
// One Fields method serves both directions: loading fills ease through it and dumping reads it
// back. The default is Linear, so finding OutBack later proves that the authored value arrived.
struct Pop : Component {
    Ease ease = Ease::Linear;
    void Fields(FieldVisitor& f) override { f("ease", ease); }
};
}  // namespace

TEST_F(AuthoringFixture, AWorldCanvasIsSeenThroughItsAuthoredCamera) {
    Files files = {{"s.json", R"({"type": "Scene", "id": "s", "objects": [
        {"name": "Eye", "position": [0, 2, -10], "components": [{"type": "Camera"}]},
        {"name": "Label", "position": [1, 2, 0], "components": [
          {"type": "Canvas", "renderMode": "WorldSpace", "worldCamera": "Eye"},
          {"type": "RectTransform", "sizeDelta": [2, 1]}]}]})"}};
    // Comparing with an empty list, instead of testing empty(), makes a failure print the
    // messages.
    ASSERT_EQ(Load(db, files), std::vector<std::string>{});
    // The loaded scenes must be registered before LoadScene can find "s" by its id.
    db.RegisterScenes(app.Scenes());
    app.Scenes().LoadScene("s");
    app.RunFrame(0.02f);
    auto* canvas = S().Find("Label")->GetComponent<UI::Canvas>();
    auto* eye = S().Find("Eye")->GetComponent<Camera>();
    ASSERT_NE(canvas->worldCamera, nullptr);
    const Vector3 p(1, 2, 0);
    // The point is the canvas's own position. Both cameras must project it to the same screen
    // point within 0.001.
    Vector3 viaCanvas = canvas->worldCamera->WorldToScreenPoint(p);
    Vector3 viaCamera = eye->WorldToScreenPoint(p);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(viaCanvas[i], viaCamera[i], 1e-3f);
    EXPECT_EQ(canvas->EventCamera(), canvas->worldCamera);
}

TEST_F(AuthoringFixture, EasesAreAuthoredByName) {
    // The type has to be registered before the content that names "Pop" is loaded.
    types.Component<Pop>();
    Files files = {{"t.json", R"({"type": "ObjectTemplate", "id": "t",
        "components": [{"type": "Pop", "ease": "OutBack"}]})"}};
    ASSERT_EQ(Load(db, files), std::vector<std::string>{});
    auto* pop = Instantiate(*db.FindTemplate("t")).GetComponent<Pop>();
    EXPECT_EQ(pop->ease, Ease::OutBack);
    EXPECT_EQ(Content::Dump(*pop, nullptr)["ease"], "OutBack");

    // A second database shares the type registry, so "Pop" is still known, while the id "t" is
    // free again. The misspelt ease is then the one error.
    Content::ContentDatabase fresh(types);
    auto errors = Load(fresh, {{"t.json", R"({"type": "ObjectTemplate", "id": "t",
        "components": [{"type": "Pop", "ease": "OutBounceish"}]})"}});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("expected one of Linear, InSine"), std::string::npos) << errors[0];
}
