/*
 * Cuts a texture into equal grid cells and hands them out as sprites. The work waits for the first
 * call to FrameCount, Frame or Sheet, each of which goes through Build, and runs once; later
 * changes to the grid fields have no effect. Separately, one static pointer names the default
 * sheet for text, set on load and cleared by that sheet's destructor.
 */
#include "engine/ui/SpriteSheetAsset.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/log/Log.h"
#include "engine/render/RenderAssets.h"
#include "engine/ui/UIRenderer.h"

namespace Engine::UI {

namespace {
SpriteSheetAsset*& DefaultSheet() {
    static SpriteSheetAsset* sheet = nullptr;
    return sheet;
}
}  // namespace

SpriteSheetAsset::~SpriteSheetAsset() {
    if (DefaultSheet() == this) DefaultSheet() = nullptr;
}

SpriteSheetAsset* SpriteSheetAsset::TextDefault() {
    return DefaultSheet();
}

void SpriteSheetAsset::SetTextDefault(SpriteSheetAsset* sheet) {
    DefaultSheet() = sheet;
}

void SpriteSheetAsset::Build() {
    if (built_) return;
    // Set before the texture check, so a sheet without one logs its error once and stays empty.
    built_ = true;
    if (!texture) {
        Log::Error("sprite sheet \"" + AssetName() + "\" names no texture");
        return;
    }
    Texture* tex = texture->Get();
    const int cols = std::max(1, columns), rws = std::max(1, rows);
    const int cells = cols * rws;
    // A 4 by 2 grid with count 7 gives 7 frames; count 0 or 20 gives all 8.
    const int n = count > 0 ? std::min(count, cells) : cells;
    const TextureId id = UIRenderer::Instance().Register(*tex);
    const Vector2 size(static_cast<float>(tex->Width()) / cols,
                       static_cast<float>(tex->Height()) / rws);
    sheet_.sprites.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // In a 4 by 2 grid, frame 5 is column 1, row 1: its uv starts at (0.25, 0) and measures
        // 0.25 by 0.5.
        const int col = i % cols, row = i / cols;
        Sprite s;
        s.name = AssetName() + "_" + std::to_string(i);
        s.texture = id;
        // Texture space counts v from the bottom row; frames count rows from the top.
        s.uv = {static_cast<float>(col) / cols, 1.f - static_cast<float>(row + 1) / rws, 1.f / cols,
                1.f / rws};
        s.size = size;
        sheet_.sprites.push_back(std::move(s));
    }
}

int SpriteSheetAsset::FrameCount() {
    Build();
    return static_cast<int>(sheet_.sprites.size());
}

const SpriteSheet& SpriteSheetAsset::Sheet() {
    Build();
    return sheet_;
}

const Sprite* SpriteSheetAsset::Frame(int index) {
    Build();
    if (sheet_.sprites.empty()) return nullptr;
    return &sheet_.sprites[static_cast<size_t>(std::clamp(index, 0, FrameCount() - 1))];
}

void SpriteSheetAsset::Fields(FieldVisitor& f) {
    f("texture", texture);
    f("columns", columns);
    f("rows", rows);
    f("count", count);
    f("textDefault", textDefault);
}

void SpriteSheetAsset::OnAfterDeserialize() {
    if (textDefault) SetTextDefault(this);
}

}  // namespace Engine::UI
