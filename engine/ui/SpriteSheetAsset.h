// SpriteSheetAsset: sprites cut from a texture asset in a grid, frames numbered in reading
// order from the top-left. One sprite is a sheet of one frame.
//
//   {"type": "SpriteSheetAsset", "id": "bloodFrames", "texture": "bloodTexture",
//    "columns": 4, "rows": 2, "count": 7}
//   {"type": "Image", "spriteSheet": "bloodFrames", "spriteFrame": 0}
#pragma once

#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/ui/UiTypes.h"

namespace Engine {
class TextureAsset;
}

namespace Engine::UI {

class SpriteSheetAsset : public DataAsset {
public:
    TextureAsset* texture = nullptr;
    int columns = 1;
    int rows = 1;
    int count = 0;  // 0: every cell

    int FrameCount();
    // The frame, clamped into the sheet; null without a texture.
    const Sprite* Frame(int index);

    void Fields(FieldVisitor& f) override;

private:
    void Build();
    bool built_ = false;
    std::vector<Sprite> sprites_;
};

}  // namespace Engine::UI
