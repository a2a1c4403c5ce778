/*
 * Checks where layout groups put their children, how a size fitter follows its content, and that
 * an unchanged group is left alone. A test builds a small tree, runs a layout pass and compares
 * child rectangles with numbers worked out by hand. The pass is either Canvas::UpdateAll, which
 * picks up changes by itself, or ForceRebuildLayoutImmediate on one rectangle.
 */
#include "UiFixture.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"

using namespace UiTest;

namespace {
// Top-left corner of a child in its parent's rectangle, y down (how layouts think).
Vector2 TopLeft(SceneObject& child) {
    // Corner 1 is the upper left. World y grows upward, which is why the child's y is subtracted
    // from the parent's. The child must sit under a parent rectangle, as the result of ParentRect
    // is dereferenced.
    RectTransform& rt = RectOf(child);
    RectTransform& parent = *rt.ParentRect();
    Vector3 ul = rt.WorldCorners()[1];
    Vector3 pul = parent.WorldCorners()[1];
    return {ul.x - pul.x, pul.y - ul.y};
}
}  // namespace

TEST_F(UiFixture, VerticalGroupStacksActiveChildrenWithPaddingAndSpacing) {
    SceneObject& list = Make("List", {0, 0}, {200, 400});
    auto& group = list.AddComponent<VerticalLayoutGroup>();
    // Five units on either side, ten on top, none below. A starts at y 10, B at 10 + 30 + 4 = 44
    // and C at 44 + 20 + 4 = 68.
    group.padding = {5, 5, 10, 0};
    group.spacing = 4;
    SceneObject& a = Make(list, "A", {0, 0}, {50, 30});
    SceneObject& b = Make(list, "B", {0, 0}, {80, 20});
    SceneObject& c = Make(list, "C", {0, 0}, {60, 40});
    Canvas::UpdateAll();
    ExpectNear(TopLeft(a), {5, 10});
    ExpectNear(TopLeft(b), {5, 44});
    ExpectNear(TopLeft(c), {5, 68});
    // Hiding a child closes the gap on the next frame, without anyone asking.
    b.SetActive(false);
    Canvas::UpdateAll();
    ExpectNear(TopLeft(c), {5, 44});
    // A new child is placed at the end.
    SceneObject& d = Make(list, "D", {0, 0}, {10, 10});
    // D lands at 44 + 40 + 4 = 88. B is the widest at 80 but hidden, so the preferred width is C's
    // 60 plus 10 of padding.
    Canvas::UpdateAll();
    ExpectNear(TopLeft(d), {5, 88});
    ExpectNear(group.PreferredSize(), {70, 98});  // widest active child + padding; sum + spacing
}

TEST_F(UiFixture, UnchangedGroupIsNotRearranged) {
    SceneObject& row = Make("Row", {0, 0}, {300, 50});
    auto& group = row.AddComponent<HorizontalLayoutGroup>();
    Make(row, "A", {0, 0}, {50, 30});
    Canvas::UpdateAll();
    uint64_t n = group.ArrangeCount();
    Canvas::UpdateAll();
    Canvas::UpdateAll();
    EXPECT_EQ(group.ArrangeCount(), n);
}

TEST_F(UiFixture, HorizontalGroupControlsAndExpandsChildSizes) {
    struct Case {
        bool control, expand;
        TextAnchor align;
        float ax, bx, bw;  // A's left, B's left and width
    };
    // A and B take 80 of the row's 300, leaving 220 spare. Right alignment puts all of it before
    // them and centring puts half, 110. Expanding without control keeps the widths and opens the
    // 220 between them, so B starts at 270.
    const Case cases[] = {
        {false, false, TextAnchor::UpperLeft, 0, 50, 30},
        {false, false, TextAnchor::UpperRight, 220, 270, 30},
        {false, false, TextAnchor::UpperCenter, 110, 160, 30},
        {true, true, TextAnchor::UpperLeft, 0, 150, 150},  // two children share 300
        {false, true, TextAnchor::UpperLeft, 0, 270, 30},  // spread out
    };
    for (const auto& c : cases) {
        SceneObject& row = Make("Row", {0, 0}, {300, 50});
        auto& g = row.AddComponent<HorizontalLayoutGroup>();
        g.childControlWidth = c.control;
        g.childForceExpandWidth = c.expand;
        g.childAlignment = c.align;
        SceneObject& a = Make(row, "A", {0, 0}, {50, 30});
        SceneObject& b = Make(row, "B", {0, 0}, {30, 30});
        LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(row));
        EXPECT_NEAR(TopLeft(a).x, c.ax, 0.01f);
        EXPECT_NEAR(TopLeft(b).x, c.bx, 0.01f);
        EXPECT_NEAR(RectOf(b).Size().x, c.bw, 0.01f);
        Destroy(row);
    }
}

TEST_F(UiFixture, GridFillsRowsOfCells) {
    struct Case {
        GridLayoutGroup::Constraint constraint;
        int count;
        Vector2 fifth;  // top-left of the fifth item
    };
    // Four cells need 4 x 50 + 3 x 5 = 215 of the 230 width and five would need 270, so the
    // flexible grid wraps at the fifth item, 55 down. A fixed count ignores the width: with five
    // columns the fifth item starts at 220 and runs past the edge.
    const Case cases[] = {
        {GridLayoutGroup::Constraint::Flexible, 0, {0, 55}},  // 4 columns fit 230
        {GridLayoutGroup::Constraint::FixedColumnCount, 2, {0, 110}},
        {GridLayoutGroup::Constraint::FixedColumnCount, 5, {220, 0}},
    };
    for (const auto& c : cases) {
        SceneObject& grid = Make("Grid", {0, 0}, {230, 400});
        auto& g = grid.AddComponent<GridLayoutGroup>();
        g.cellSize = {50, 50};
        g.spacing = {5, 5};
        g.constraint = c.constraint;
        g.constraintCount = c.count;
        std::vector<SceneObject*> items;
        items.reserve(6);
        // Made 1 x 1, so the 50 x 50 size checked below has to come from the grid.
        for (int i = 0; i < 6; ++i) items.push_back(&Make(grid, "Item", {0, 0}, {1, 1}));
        LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(grid));
        ExpectNear(TopLeft(*items[0]), {0, 0});
        ExpectNear(TopLeft(*items[4]), c.fifth);
        ExpectNear(RectOf(*items[4]).Size(), {50, 50});
        Destroy(grid);
    }
}

TEST_F(UiFixture, FitterFollowsTheTextAndTheRowMovesTheIconAlong) {
    // A coin bar: text then icon in a row that fits its content.
    SceneObject& bar = Make("Bar", {0, 0}, {10, 40});
    auto& row = bar.AddComponent<HorizontalLayoutGroup>();
    row.childControlWidth = true;
    row.spacing = 5;
    auto& fit = bar.AddComponent<ContentSizeFitter>();
    fit.horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    SceneObject& textObj = Make(bar, "Text", {0, 0}, {10, 40});
    auto& label = textObj.AddComponent<Label>();
    label.SetText("12");
    SceneObject& icon = Make(bar, "Icon", {0, 0}, {30, 30});
    auto& le = icon.AddComponent<LayoutElement>();
    // The row controls widths, so the icon's 30 is given as a preferred width and not left to its
    // rectangle.
    le.preferredWidth = 30;
    LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(bar));
    float w1 = RectOf(bar).Size().x;
    float icon1 = TopLeft(icon).x;
    EXPECT_NEAR(w1, label.PreferredSize().x + 5 + 30, 0.01f);
    label.SetText("123456");
    // No forced rebuild this time: the new text alone has to make the bar and the icon follow.
    Canvas::UpdateAll();
    EXPECT_GT(RectOf(bar).Size().x, w1);
    EXPECT_GT(TopLeft(icon).x, icon1);
    EXPECT_NEAR(TopLeft(icon).x, label.PreferredSize().x + 5, 0.01f);
}
