/*
 * Checks the mesh a canvas builds from its graphics: when it is rebuilt, and what vertices,
 * colours, texture coordinates and batches come out. A test adds images or labels, calls
 * Canvas::UpdateAll and reads the result from canvas->Mesh(). Changes to a graphic, its transform
 * or its groups show up in the mesh after the next update, so an update stands between a change
 * and the check that depends on it. One test looks instead at the flag in Graphics that tells
 * whether an opaque cover hides the world.
 */
#include "UiFixture.h"
#include "engine/render/Graphics.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScreenCover.h"

using namespace UiTest;

namespace {
// Canvas-space bounds of the quads a graphic contributed.
Engine::Rect MeshBounds(const UIMesh& mesh) {
    // Starts from inverted limits so that the first vertex replaces both. A mesh without vertices
    // would come out with a negative size, so the caller needs at least one quad.
    Vector2 mn(1e9f), mx(-1e9f);
    for (const auto& v : mesh.vertices) {
        mn = glm::min(mn, Vector2(v.position));
        mx = glm::max(mx, Vector2(v.position));
    }
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}
}  // namespace

TEST_F(UiFixture, UnchangedFramesReuseTheMeshAndChangesRebuildIt) {
    SceneObject& o = Make("Label", {0, 0}, {300, 50});
    auto& label = o.AddComponent<Label>();
    label.SetText("目标 (x3)   ");
    Make("Image", {0, 100}, {50, 50}).AddComponent<Image>();
    Canvas::UpdateAll();
    uint64_t rev = canvas->MeshRevision();
    // Counted apart from the mesh revision, because a mesh can be rebuilt from a text layout that
    // is still valid.
    uint64_t layouts = label.LayoutCount();
    Canvas::UpdateAll();
    Canvas::UpdateAll();
    EXPECT_EQ(canvas->MeshRevision(), rev);
    struct Change {
        const char* what;
        std::function<void()> apply;
        // Whether the text has to be laid out again. Of these changes only new text needs it;
        // colour, position, scale and visibility just rebuild the mesh.
        bool relayout;
    };
    const Change changes[] = {
        {"colour", [&] { label.SetColor(Color::Red()); }, false},
        {"move",
         [&] {
             RectOf(o).SetAnchoredPosition({5, 0});
         },
         false},
        {"scale",
         [&] {
             o.SetLocalScale({2, 2, 1});
         },
         false},
        {"text", [&] { label.SetText("加入!"); }, true},
        {"hide", [&] { o.SetActive(false); }, false},
    };
    for (const auto& c : changes) {
        c.apply();
        Canvas::UpdateAll();
        EXPECT_GT(canvas->MeshRevision(), rev) << c.what;
        EXPECT_EQ(label.LayoutCount() > layouts, c.relayout) << c.what;
        // Takes new baselines after each change, so that one is not credited with the rebuild or
        // layout of the one before.
        rev = canvas->MeshRevision();
        layouts = label.LayoutCount();
    }
}

TEST_F(UiFixture, GroupAlphaMultipliesDownNestedGroups) {
    SceneObject& outer = Make("Outer", {0, 0}, {100, 100});
    outer.AddComponent<CanvasGroup>().alpha = 0.5f;
    SceneObject& inner = Make(outer, "Inner", {0, 0}, {100, 100});
    inner.AddComponent<CanvasGroup>().alpha = 0.5f;
    auto& img = inner.AddComponent<Image>();
    img.SetAlpha(0.8f);
    Canvas::UpdateAll();
    ASSERT_EQ(canvas->Mesh().vertices.size(), 4u);
    // 0.5 outer x 0.5 inner x 0.8 of the image itself = 0.2.
    EXPECT_NEAR(canvas->Mesh().vertices[0].color.a, 0.2f, 1e-5f);
    inner.GetComponent<CanvasGroup>()->ignoreParentGroups = true;
    Canvas::UpdateAll();
    // The inner group now ignores its parents, so the new outer alpha must not count: 0.5 x 0.8
    // stays 0.4, where the full product would be 0.1.
    outer.GetComponent<CanvasGroup>()->alpha = 0.25f;  // the walk notices group changes
    Canvas::UpdateAll();
    EXPECT_NEAR(canvas->Mesh().vertices[0].color.a, 0.4f, 1e-5f);
}

TEST_F(UiFixture, AnOpaqueScreenCoverHidesTheWorldOnlyWhileShownInFull) {
    SceneObject& ad = Make("Ad", {0, 0}, {800, 600});
    ad.AddComponent<ScreenCover>();
    auto& group = ad.AddComponent<CanvasGroup>();
    struct Case {
        const char* what;
        bool active;
        float alpha;
        bool covered;
    };
    // The flag has to go both ways, so the last case covers the screen again after a hidden one.
    // It also leaves the cover shown for the check after the loop.
    const Case cases[] = {
        {"shown", true, 1.f, true},
        {"fading in", true, 0.5f, false},
        {"hidden", false, 1.f, false},
        {"shown again", true, 1.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ad.SetActive(c.active);
        group.alpha = c.alpha;
        Canvas::UpdateAll();
        EXPECT_EQ(Graphics::Instance().ScreenCovered(), c.covered);
    }
    // The cover is destroyed while it still covers the screen. The flag has to drop although no
    // component is left to clear it in a later update.
    Destroy(ad);
    app.RunFrame(0.016f);
    Canvas::UpdateAll();
    EXPECT_FALSE(Graphics::Instance().ScreenCovered());
}

TEST_F(UiFixture, FilledImageCoversItsFillAmount) {
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        Engine::Rect expected;  // canvas units, the canvas' centre at (0, 0)
    };
    // The image spans -50 to 50 on both axes. Origin 0 fills from the left or the bottom and
    // origin 1 from the right, so a quarter from the right begins at x = 25.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, {-50, -50, 25, 100}},
        {FillMethod::Horizontal, 1, 0.25f, {25, -50, 25, 100}},
        {FillMethod::Vertical, 0, 0.5f, {-50, -50, 100, 50}},
        {FillMethod::Radial360, 0, 0.25f, {0, 0, 50, 50}},  // top-right quarter, clockwise
    };
    SceneObject& o = Make("Bar", {0, 0}, {100, 100});
    auto& img = o.AddComponent<Image>();
    img.SetType(ImageType::Filled);
    // The same image serves all cases, so each setter also has to make the canvas rebuild its
    // mesh.
    for (const auto& c : cases) {
        img.SetFillMethod(c.method);
        img.SetFillOrigin(c.origin);
        img.SetFillAmount(c.amount);
        Canvas::UpdateAll();
        Engine::Rect b = MeshBounds(canvas->Mesh());
        EXPECT_NEAR(b.x, c.expected.x, 0.01f);
        EXPECT_NEAR(b.y, c.expected.y, 0.01f);
        EXPECT_NEAR(b.width, c.expected.width, 0.01f);
        EXPECT_NEAR(b.height, c.expected.height, 0.01f);
    }
    // An empty fill adds no quad at all, not one of zero size, so the bounds helper can not be
    // used here.
    img.SetFillAmount(0.f);
    Canvas::UpdateAll();
    EXPECT_TRUE(canvas->Mesh().vertices.empty());
}

TEST_F(UiFixture, SlicedImageKeepsItsCornersAndNativeSizeUsesTheSprite) {
    Sprite s;
    s.texture = 7;
    s.size = {30, 30};
    s.border = {10, 10, 10, 10};
    SceneObject& o = Make("Panel", {0, 0}, {200, 100});
    auto& img = o.AddComponent<Image>();
    img.SetSprite(&s);
    img.SetType(ImageType::Sliced);
    Canvas::UpdateAll();
    const UIMesh& m = canvas->Mesh();
    // A 3 x 3 grid of quads with four vertices each. All nine share one texture and so fit in a
    // single batch.
    ASSERT_EQ(m.vertices.size(), 9u * 4u);
    ASSERT_EQ(m.batches.size(), 1u);
    EXPECT_EQ(m.batches[0].texture, 7u);
    // First quad: the lower-left corner, 10 x 10 units, a third of the texture.
    EXPECT_NEAR(m.vertices[2].position.x - m.vertices[0].position.x, 10.f, 0.01f);
    // Vertices 0 and 2 are opposite corners of a quad. The border of 10 in a sprite 30 wide puts
    // the inner edge at u = 10 / 30, and the corner stays 10 units wide although the panel is 200.
    EXPECT_NEAR(m.vertices[2].uv.x, 1.f / 3.f, 1e-5f);
    img.SetNativeSize();
    ExpectNear(RectOf(o).Size(), {30, 30});
}

TEST_F(UiFixture, GlyphsBatchOnTheirAtlasPageAndTheSpriteOnItsTexture) {
    SpriteSheet sheet;
    Sprite coin;
    coin.texture = 42;
    coin.size = {32, 32};
    sheet.sprites.push_back(coin);
    SceneObject& o = Make("Label", {0, 0}, {300, 50});
    auto& label = o.AddComponent<Label>();
    label.SetSpriteSheet(&sheet);
    label.SetText("12<sprite=0>");
    Canvas::UpdateAll();
    const UIMesh& m = canvas->Mesh();
    // Two digits and one sprite make three quads of four vertices.
    ASSERT_EQ(m.vertices.size(), 12u);
    ASSERT_EQ(m.batches.size(), 2u);
    EXPECT_TRUE(IsAtlasTexture(m.batches[0].texture));
    EXPECT_EQ(m.batches[0].shader, UIShader::Text);
    EXPECT_EQ(m.batches[1].texture, 42u);
    // One quad is two triangles, so six indices: the sprite is alone in the second batch.
    EXPECT_EQ(m.batches[1].indexCount, 6u);
}

TEST_F(UiFixture, MaterialSwapGreysImagesAndTextAndTintsWithItsColour) {
    // The same material goes to an image and to a label. Each picks its own shader for it, so text
    // gets the TextGrayscale variant where the image gets Grayscale.
    UIMaterial grey{"grey", UIShader::Grayscale};
    UIMaterial player{"player", UIShader::Default, Color(1.f, 0.5f, 0.f, 1.f)};
    SceneObject& o = Make("Icon", {0, 0}, {50, 50});
    auto& img = o.AddComponent<Image>();
    SceneObject& t = Make("Name", {0, 60}, {200, 40});
    auto& label = t.AddComponent<Label>();
    label.SetText("Mia");
    struct Case {
        const UIMaterial* material;
        UIShader image, text;
        float green;  // of the label's vertices
    };
    // The null material comes first as the baseline. The last case has to return to the normal
    // shaders after the grey one and apply only its colour.
    const Case cases[] = {
        {nullptr, UIShader::Default, UIShader::Text, 1.f},
        {&grey, UIShader::Grayscale, UIShader::TextGrayscale, 1.f},
        {&player, UIShader::Default, UIShader::Text, 0.5f},
    };
    for (const auto& c : cases) {
        img.SetMaterial(c.material);
        label.SetMaterial(c.material);
        Canvas::UpdateAll();
        const UIMesh& m = canvas->Mesh();
        ASSERT_EQ(m.batches.size(), 2u);
        EXPECT_EQ(m.batches[0].shader, c.image);
        EXPECT_EQ(m.batches[1].shader, c.text);
        // The label was created after the icon, so the last vertex of the mesh belongs to it. Its
        // own colour has green 1, and the player material multiplies that by 0.5.
        EXPECT_NEAR(m.vertices.back().color.g, c.green, 1e-6f);
    }
}
