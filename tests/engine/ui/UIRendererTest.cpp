/*
 * Takes one canvas through a series of changes and checks how many quads the renderer reports
 * after each draw.
 */
#include "UiFixture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRenderer.h"

using namespace UiTest;

// An unchanged frame hands the batch built before to the renderer; any change to what the
// canvas shows builds it again.
TEST_F(UiFixture, RendererRedrawsAnUnchangedCanvasAndRebuildsAChangedOne) {
    auto& label = Make("Label", {0, 0}, {300, 50}).AddComponent<Label>();
    label.SetText("ab");
    auto& image = Make("Image", {0, 100}, {50, 50}).AddComponent<Engine::UI::Image>();
    struct Step {
        const char* what;
        std::function<void()> apply;
        size_t quads;
    };
    // The steps build on each other. One quad per letter and one for the image give 2 + 1 = 3,
    // then 4 + 1 = 5. The image stays hidden from its step on, so the canvas comes back with 4.
    const Step steps[] = {
        {"first frame", [] {}, 3},
        {"unchanged", [] {}, 3},
        {"longer text", [&] { label.SetText("abcd"); }, 5},
        {"unchanged again", [] {}, 5},
        {"image hidden", [&] { image.Owner().SetActive(false); }, 4},
        {"canvas hidden", [&] { canvasObject->SetActive(false); }, 0},
        {"canvas back", [&] { canvasObject->SetActive(true); }, 4},
    };
    for (const auto& s : steps) {
        s.apply();
        Canvas::UpdateAll();
        UIRenderer::Instance().Draw();
        EXPECT_EQ(UIRenderer::Instance().LastQuads(), s.quads) << s.what;
    }
}
