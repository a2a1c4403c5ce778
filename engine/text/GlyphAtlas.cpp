/*
 * Packs glyph bitmaps into shared pages and remembers where each one went. Get() and Placeholder()
 * look in glyphs_ first; on a miss they make a bitmap and pass it to Insert(), which places it
 * with Fit(), enlarges the page with Grow(), or opens a new page. pages_ and shelves_ run in
 * parallel, so an index means the same page in both. The revision counters rise when pixels are
 * added, which tells users of the pages to refresh.
 */
#include "engine/text/GlyphAtlas.h"

#include <algorithm>

namespace Engine::Text {

namespace {
constexpr int kPad = 1;  // empty border so bilinear sampling never bleeds a neighbour in
}

GlyphAtlas::GlyphAtlas(int initialSize, int maxSize)
    : initialSize_(initialSize), maxSize_(std::max(initialSize, maxSize)) {}

GlyphAtlas& GlyphAtlas::Shared() {
    static GlyphAtlas atlas(512, 2048);
    return atlas;
}

// References returned earlier by Get() or Placeholder() are dead after this. The revision rises
// instead of restarting, so the change can be noticed.
void GlyphAtlas::Clear() {
    pages_.clear();
    shelves_.clear();
    glyphs_.clear();
    ++revision_;
}

const AtlasGlyph& GlyphAtlas::Get(FaceId face, uint32_t glyph, int pixelSize, bool bold) {
    Key key{face, glyph, pixelSize, bold};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    GlyphBitmap bm;
    // A glyph that can't be rasterised is stored as an empty one, so it isn't tried again.
    if (!FontLibrary::Instance().Rasterize(face, glyph, pixelSize, bold, bm)) bm = {};
    AtlasGlyph g = Insert(bm);
    g.bearingX = bm.bearingX;
    g.bearingY = bm.bearingY;
    return glyphs_.emplace(key, g).first->second;
}

const AtlasGlyph& GlyphAtlas::Placeholder(int pixelSize) {
    Key key{kNoFace, 0, pixelSize, false};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    // A hollow box the height of a capital, so a missing character is seen, not skipped.
    GlyphBitmap bm;
    // Size 28 gives a box 14 by 19 with a border of 2. The minimum of 3 by 4 leaves a hole even at
    // tiny sizes.
    bm.width = std::max(3, pixelSize / 2);
    bm.height = std::max(4, pixelSize * 7 / 10);
    bm.bearingX = std::max(1, pixelSize / 16);
    // The top bearing equals the height, so the box stands on the baseline.
    bm.bearingY = bm.height;
    int t = std::max(1, pixelSize / 14);
    bm.pixels.assign(static_cast<size_t>(bm.width) * bm.height, 0);
    for (int y = 0; y < bm.height; ++y)
        for (int x = 0; x < bm.width; ++x)
            if (x < t || y < t || x >= bm.width - t || y >= bm.height - t)
                bm.pixels[static_cast<size_t>(y) * bm.width + x] = 255;
    AtlasGlyph g = Insert(bm);
    g.bearingX = bm.bearingX;
    g.bearingY = bm.bearingY;
    g.placeholder = true;
    return glyphs_.emplace(key, g).first->second;
}

// Takes the first shelf that is tall enough and has room, else starts one below the last. A
// shelf's height is fixed by the glyph that opened it.
bool GlyphAtlas::Fit(size_t page, int w, int h, int& x, int& y) {
    AtlasPage& p = pages_[page];
    auto& shelves = shelves_[page];
    for (auto& s : shelves) {
        if (h <= s.height && s.x + w <= p.width) {
            x = s.x;
            y = s.y;
            s.x += w;
            return true;
        }
    }
    int top = shelves.empty() ? 0 : shelves.back().y + shelves.back().height;
    if (top + h <= p.height && w <= p.width) {
        shelves.push_back({top, h, w});
        x = 0;
        y = top;
        return true;
    }
    return false;
}

// Goes from 512x512 to 512x1024, then 1024x1024. Glyph positions in pixels stay valid, but texture
// coordinates divided by the page size must be worked out again.
void GlyphAtlas::Grow(size_t page) {
    AtlasPage& p = pages_[page];
    // Double the height first (rows stay where they are), then the width.
    int nw = p.width, nh = p.height;
    if (nh <= nw)
        nh *= 2;
    else
        nw *= 2;
    std::vector<uint8_t> next(static_cast<size_t>(nw) * nh, 0);
    for (int y = 0; y < p.height; ++y)
        std::copy_n(p.pixels.begin() + static_cast<ptrdiff_t>(y) * p.width, p.width,
                    next.begin() + static_cast<ptrdiff_t>(y) * nw);
    p.pixels = std::move(next);
    p.width = nw;
    p.height = nh;
}

// Bearings are left for the caller to fill in.
AtlasGlyph GlyphAtlas::Insert(const GlyphBitmap& bm) {
    AtlasGlyph g;
    g.width = bm.width;
    g.height = bm.height;
    if (bm.width == 0 || bm.height == 0) return g;  // spaces take no room
    int w = bm.width + kPad * 2, h = bm.height + kPad * 2;
    int x = 0, y = 0;
    // Only the newest page is tried; gaps in earlier pages stay unused.
    size_t page = pages_.empty() ? 0 : pages_.size() - 1;
    for (;;) {
        // A new page doubles until the glyph fits, even past maxSize_, so an oversized glyph can't
        // keep the loop running.
        if (pages_.empty() || page >= pages_.size()) {
            AtlasPage np;
            np.width = np.height = initialSize_;
            while (np.width < w || np.height < h) np.width = np.height = np.width * 2;
            np.pixels.assign(static_cast<size_t>(np.width) * np.height, 0);
            pages_.push_back(std::move(np));
            shelves_.emplace_back();
            page = pages_.size() - 1;
        }
        if (Fit(page, w, h, x, y)) break;
        if (pages_[page].width < maxSize_ || pages_[page].height < maxSize_) {
            Grow(page);
        } else {
            page = pages_.size();  // full at the largest size: open a new page
        }
    }
    AtlasPage& p = pages_[page];
    for (int row = 0; row < bm.height; ++row)
        std::copy_n(bm.pixels.begin() + static_cast<ptrdiff_t>(row) * bm.width, bm.width,
                    p.pixels.begin() + static_cast<ptrdiff_t>(y + kPad + row) * p.width + x + kPad);
    ++p.revision;
    ++revision_;
    g.page = static_cast<int>(page);
    // The stored position skips the border: a 10x12 glyph fills a 12x14 cell and starts one pixel
    // in.
    g.x = x + kPad;
    g.y = y + kPad;
    return g;
}

}  // namespace Engine::Text
