/*
 * Builds a frustum from a projection matrix and checks which boxes it reports as visible. One
 * table covers boxes inside, outside and across its planes.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/Frustum.h"

using namespace Engine;

// A camera at the origin looking down -z (GL convention), 90° vertical field, 1 to 100 m.
TEST(Frustum, KeepsBoxesTouchingTheVolumeAndDropsThoseFullyOutside) {
    // With a 90° field and a square picture, the view reaches as far to each side as it is deep:
    // 10 m at z = -10. A box centred at x = -20 is therefore out, while one at -10.5 still reaches
    // the edge.
    Matrix4 proj = glm::perspective(glm::radians(90.f), 1.f, 1.f, 100.f);
    // No view matrix is multiplied in, so the boxes are given in camera space.
    Frustum f(proj);
    struct Case {
        const char* what;
        Bounds box;
        bool visible;
    };
    const Case cases[] = {
        {"ahead", {{0, 0, -10}, {1, 1, 1}}, true},
        {"behind", {{0, 0, 10}, {1, 1, 1}}, false},
        {"beyond the far plane", {{0, 0, -120}, {1, 1, 1}}, false},
        {"straddling the far plane", {{0, 0, -100.5f}, {1, 1, 1}}, true},
        {"left of the view", {{-20, 0, -10}, {1, 1, 1}}, false},
        {"poking in from the left", {{-10.5f, 0, -10}, {1, 1, 1}}, true},
        {"above the view", {{0, 30, -10}, {1, 1, 1}}, false},
        {"between camera and near plane", {{0, 0, -0.5f}, {0.1f, 0.1f, 0.1f}}, false},
        {"huge box around the camera", {{0, 0, 0}, {500, 500, 500}}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(f.Visible(c.box), c.visible) << c.what;
}
