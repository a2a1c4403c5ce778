// ScreenCover: marks a UI object that hides the whole screen while it is shown at full
// opacity (a full-screen ad, a loading card). The world's cameras draw nothing beneath it:
// the overlay is all a player sees, so the frame skips what would be painted over.
#pragma once

#include "engine/core/Component.h"

namespace Engine::UI {

class ScreenCover : public Component {
public:
    // True while some cover is active, enabled and fully opaque (its groups' alpha is 1).
    static bool AnyCovering();
    void Fields(FieldVisitor&) override {}

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace Engine::UI
