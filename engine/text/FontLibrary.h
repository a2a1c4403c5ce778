// Font discovery and faces. fontconfig finds the files (the family asked for, then a
// CJK-capable fallback, then whatever font fontconfig says covers a missing character);
// FreeType loads them at the face index fontconfig reports (collections hold several faces);
// HarfBuzz shapes with them. One library per process: faces are large (a CJK collection
// is ~20 MB) and loaded once.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Engine::Text {

using FaceId = int;
inline constexpr FaceId kNoFace = -1;

struct FaceMetrics {
    // In pixels at the size asked for; descender is negative (below the baseline).
    float ascender = 0.f, descender = 0.f, lineHeight = 0.f;
};

struct ShapedGlyph {
    uint32_t glyph = 0;
    uint32_t cluster = 0;  // index of the first source character of this glyph
    float advance = 0.f;   // pixels at the shaping size
    float offsetX = 0.f, offsetY = 0.f;
};

struct GlyphBitmap {
    int width = 0, height = 0;
    int bearingX = 0, bearingY = 0;  // pixels from the pen to the bitmap's left and top
    std::vector<uint8_t> pixels;     // coverage, rows top to bottom
};

class FontLibrary {
public:
    static FontLibrary& Instance();
    ~FontLibrary();

    // The face for a fontconfig family pattern ("sans-serif", "Noto Sans CJK SC:bold"), or
    // kNoFace when fontconfig finds no file or FreeType cannot open it (logged).
    FaceId Match(const std::string& pattern);
    FaceId Load(const std::string& path, int index);
    // The default chain: the primary sans-serif face, then a face that covers Chinese.
    const std::vector<FaceId>& DefaultChain();

    bool HasGlyph(FaceId face, char32_t cp);
    // The first face of `chain` that covers `cp`; failing that, a face fontconfig finds for
    // it (cached); kNoFace when nothing on the system covers it.
    FaceId FaceFor(const std::vector<FaceId>& chain, char32_t cp);

    FaceMetrics Metrics(FaceId face, float pixelSize);
    // Shapes code points [begin, end) of `text` with one face (clusters are indexes into
    // `text`). Unhinted, so advances scale linearly with the size.
    void Shape(FaceId face, float pixelSize, const std::u32string& text, size_t begin, size_t end,
               std::vector<ShapedGlyph>& out);
    // Rasterises one glyph (8-bit coverage); `bold` thickens the outline.
    bool Rasterize(FaceId face, uint32_t glyph, int pixelSize, bool bold, GlyphBitmap& out);
    std::string Describe(FaceId face) const;

private:
    FontLibrary();
    struct Face;
    void SetSize(Face& f, int pixelSize);
    void* ft_ = nullptr;  // FT_Library
    std::vector<std::unique_ptr<Face>> faces_;
    std::map<std::pair<std::string, int>, FaceId> byFile_;
    std::map<std::string, FaceId> byPattern_;
    std::map<char32_t, FaceId> fallback_;
    std::vector<FaceId> defaultChain_;
    bool defaultChainBuilt_ = false;
};

}  // namespace Engine::Text
