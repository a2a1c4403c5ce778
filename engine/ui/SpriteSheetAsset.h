// SpriteSheetAsset: sprites cut from a texture asset in a grid, frames numbered in reading
// order from the top-left. One sprite is a sheet of one frame.
//
//   {"type": "SpriteSheetAsset", "id": "bloodFrames", "texture": "bloodTexture",
//    "columns": 4, "rows": 2, "count": 7}
//   {"type": "Image", "spriteSheet": "bloodFrames", "spriteFrame": 0}
//
// The same sheet is the inline image set of labels (<sprite=N> draws frame N): a label names
// its own ("spriteAsset"), else it uses the one sheet authored with "textDefault": true.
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

    bool textDefault = false;  // the inline images of labels that name none

    ~SpriteSheetAsset() override;

    int FrameCount();
    // The frame, clamped into the sheet; null without a texture.
    const Sprite* Frame(int index);
    // Every frame, in order, as the inline images of rich text.
    const SpriteSheet& Sheet();

    // The sheet labels use when they name none: the last one loaded with textDefault, or
    // one set here (null: none). A sheet that goes away stops being the default.
    static SpriteSheetAsset* TextDefault();
    static void SetTextDefault(SpriteSheetAsset* sheet);

    void Fields(FieldVisitor& f) override;
    void OnAfterDeserialize() override;

private:
    void Build();
    bool built_ = false;
    SpriteSheet sheet_;
};

}  // namespace Engine::UI
