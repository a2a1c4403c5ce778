// GlyphAtlas: rasterised glyphs packed into 8-bit coverage pages on the CPU (shelf packing).
// A page starts small and doubles when full, keeping what it holds; past the largest size
// a new page opens. Renderers upload a page when its Revision() changes; entries keep pixel
// coordinates, so growth never invalidates them (UVs are pixel / page size at draw time).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/text/FontLibrary.h"

namespace Engine::Text {

struct AtlasGlyph {
    int page = 0;
    int x = 0, y = 0, width = 0, height = 0;  // pixels in the page, y from the top row
    int bearingX = 0, bearingY = 0;
    bool placeholder = false;
};

struct AtlasPage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // rows top to bottom
    uint64_t revision = 0;        // bumped on every change
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(int initialSize = 256, int maxSize = 2048);

    // The process-wide atlas that text elements share.
    static GlyphAtlas& Shared();

    // The glyph, rasterised on first use. `placeholder` glyphs (a hollow box) stand in for
    // characters that no font covers.
    const AtlasGlyph& Get(FaceId face, uint32_t glyph, int pixelSize, bool bold);
    const AtlasGlyph& Placeholder(int pixelSize);

    size_t PageCount() const { return pages_.size(); }
    const AtlasPage& Page(size_t i) const { return pages_[i]; }
    // Sum of page revisions: changes whenever any page changes.
    uint64_t Revision() const { return revision_; }
    size_t GlyphCount() const { return glyphs_.size(); }
    void Clear();

private:
    struct Key {
        FaceId face;
        uint32_t glyph;
        int size;
        bool bold;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return (static_cast<size_t>(k.glyph) * 1000003u) ^ (static_cast<size_t>(k.size) << 20) ^
                   (static_cast<size_t>(k.face + 1) << 8) ^ (k.bold ? 1u : 0u);
        }
    };
    struct Shelf {
        int y, height, x;
    };
    AtlasGlyph Insert(const GlyphBitmap& bm);
    bool Fit(size_t page, int w, int h, int& x, int& y);
    void Grow(size_t page);

    int initialSize_, maxSize_;
    std::vector<AtlasPage> pages_;
    std::vector<std::vector<Shelf>> shelves_;
    std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs_;
    uint64_t revision_ = 0;
};

}  // namespace Engine::Text
