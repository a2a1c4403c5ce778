/*
 * Finds font files with fontconfig, opens them with FreeType, and shapes and rasterises text with
 * them. Match() and FaceFor() turn a pattern or a character into a file and hand it to Load(),
 * which gives out ids that index faces_. Faces are not removed before the library is destroyed, so
 * an id stays valid. Failed lookups are cached as well, so a missing font is searched for and
 * logged once. Shaping and rasterising share one FreeType face per id and each sets the size it
 * needs first.
 */
#include "engine/text/FontLibrary.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include <hb-ft.h>
#include <hb.h>

#include <cmath>

#include "engine/log/Log.h"

namespace Engine::Text {

// An open font and its HarfBuzz view. pixelSize mirrors the size last set on ft, so only SetSize()
// may change that size after loading.
struct FontLibrary::Face {
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    int pixelSize = 0;
    std::string path;
    int index = 0;
    std::string family;
};

FontLibrary& FontLibrary::Instance() {
    static FontLibrary lib;
    return lib;
}

FontLibrary::FontLibrary() {
    FT_Library ft = nullptr;
    // On failure ft_ stays null and Load() returns kNoFace, so the methods that take an id use
    // their no-face paths.
    if (FT_Init_FreeType(&ft) != 0) Log::Error("FreeType could not be initialised: no text");
    ft_ = ft;
    FcInit();
}

FontLibrary::~FontLibrary() {
    for (auto& f : faces_) {
        // The HarfBuzz font holds a reference to the face, so it goes first. The library must go
        // last, because closing it destroys the faces it still owns.
        if (f->hb) hb_font_destroy(f->hb);
        if (f->ft) FT_Done_Face(f->ft);
    }
    if (ft_) FT_Done_FreeType(static_cast<FT_Library>(ft_));
    FcFini();  // fontconfig's configuration would otherwise outlive the process' checks
}

// Returns the cached id for this path and index, or opens the file. Equal files thus get equal
// ids, which DefaultChain() relies on to spot duplicates.
FaceId FontLibrary::Load(const std::string& path, int index) {
    auto key = std::make_pair(path, index);
    if (auto it = byFile_.find(key); it != byFile_.end()) return it->second;
    if (!ft_) return kNoFace;
    FT_Face face = nullptr;
    if (FT_New_Face(static_cast<FT_Library>(ft_), path.c_str(), index, &face) != 0) {
        Log::Error("Cannot open font \"" + path + "\" (face " + std::to_string(index) + ")");
        byFile_[key] = kNoFace;
        return kNoFace;
    }
    auto f = std::make_unique<Face>();
    f->ft = face;
    f->path = path;
    f->index = index;
    f->family = face->family_name ? face->family_name : "";
    FT_Set_Pixel_Sizes(face, 0, 32);
    f->pixelSize = 32;
    // Created after the size is set, because HarfBuzz takes its scale from the face at that
    // moment.
    f->hb = hb_ft_font_create_referenced(face);
    // Without hinting, advances grow in proportion to size, so Shape() can measure at one size and
    // scale.
    hb_ft_font_set_load_flags(f->hb, FT_LOAD_NO_HINTING);
    FaceId id = static_cast<FaceId>(faces_.size());
    faces_.push_back(std::move(f));
    byFile_[key] = id;
    return id;
}

// Fontconfig returns the closest font it has, so a pattern naming a family that isn't installed
// usually yields some other font rather than kNoFace.
FaceId FontLibrary::Match(const std::string& pattern) {
    if (auto it = byPattern_.find(pattern); it != byPattern_.end()) return it->second;
    FaceId id = kNoFace;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (pat) {
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result;
        FcPattern* match = FcFontMatch(nullptr, pat, &result);
        FcChar8* file = nullptr;
        int index = 0;
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            // The file string belongs to match, so Load() must run before the pattern is
            // destroyed.
            id = Load(reinterpret_cast<const char*>(file), index);
        }
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(pat);
    }
    if (id == kNoFace) Log::Warning("No font file matches \"" + pattern + "\"");
    byPattern_[pattern] = id;
    return id;
}

const std::vector<FaceId>& FontLibrary::DefaultChain() {
    if (!defaultChainBuilt_) {
        // Set before matching, so an empty result is kept too and the search isn't repeated.
        defaultChainBuilt_ = true;
        for (const char* p : {"sans-serif", "sans-serif:lang=zh-cn"}) {
            FaceId f = Match(p);
            bool dup = false;
            // Both patterns may lead to the same file, and then the face is listed once.
            for (FaceId g : defaultChain_) dup |= g == f;
            if (f != kNoFace && !dup) defaultChain_.push_back(f);
        }
    }
    return defaultChain_;
}

bool FontLibrary::HasGlyph(FaceId face, char32_t cp) {
    if (face < 0 || face >= static_cast<FaceId>(faces_.size())) return false;
    // FreeType returns index 0 for a character the font lacks.
    return FT_Get_Char_Index(faces_[face]->ft, cp) != 0;
}

FaceId FontLibrary::FaceFor(const std::vector<FaceId>& chain, char32_t cp) {
    for (FaceId f : chain)
        if (HasGlyph(f, cp)) return f;
    // The chain comes first because it differs between callers. The cache can be keyed by
    // character alone, since the search below doesn't depend on the chain.
    if (auto it = fallback_.find(cp); it != fallback_.end()) return it->second;
    // Ask fontconfig for the best fonts that contain the character, in its order.
    FaceId found = kNoFace;
    FcPattern* pat = FcPatternCreate();
    FcCharSet* cs = FcCharSetCreate();
    FcCharSetAddChar(cs, cp);
    FcPatternAddCharSet(pat, FC_CHARSET, cs);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcFontSet* set = FcFontSort(nullptr, pat, FcTrue, nullptr, &result);
    if (set) {
        for (int i = 0; i < set->nfont && found == kNoFace; ++i) {
            FcCharSet* fcs = nullptr;
            FcChar8* file = nullptr;
            int index = 0;
            // The sorted list also holds fonts without the character, so the charset is checked
            // before a file is opened for nothing.
            if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &fcs) != FcResultMatch ||
                !FcCharSetHasChar(fcs, cp))
                continue;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
            FaceId f = Load(reinterpret_cast<const char*>(file), index);
            // Asks the opened face itself. If Load() failed, f is kNoFace, HasGlyph() is false and
            // the loop tries the next font.
            if (HasGlyph(f, cp)) found = f;
        }
        FcFontSetDestroy(set);
    }
    FcCharSetDestroy(cs);
    FcPatternDestroy(pat);
    // kNoFace is stored too, so a character that nothing covers costs a single search.
    fallback_[cp] = found;
    return found;
}

void FontLibrary::SetSize(Face& f, int pixelSize) {
    pixelSize = std::max(1, pixelSize);
    if (f.pixelSize == pixelSize) return;
    FT_Set_Pixel_Sizes(f.ft, 0, static_cast<FT_UInt>(pixelSize));
    // HarfBuzz caches the face's scale, so without this call it would go on shaping at the old
    // size.
    hb_ft_font_changed(f.hb);
    f.pixelSize = pixelSize;
}

// Scales the font's design units directly, so the size currently set on the face doesn't matter.
// With 1000 units per em and an ascender of 800, 20 pixels gives 16.
FaceMetrics FontLibrary::Metrics(FaceId face, float pixelSize) {
    FaceMetrics m;
    // Without a face, typical proportions stand in, so lines keep a height: 20 pixels gives 16, -4
    // and 24.
    if (face < 0 || face >= static_cast<FaceId>(faces_.size())) {
        m.ascender = pixelSize * 0.8f;
        m.descender = -pixelSize * 0.2f;
        m.lineHeight = pixelSize * 1.2f;
        return m;
    }
    FT_Face ft = faces_[face]->ft;
    float upem = ft->units_per_EM > 0 ? static_cast<float>(ft->units_per_EM) : 1000.f;
    float k = pixelSize / upem;
    m.ascender = ft->ascender * k;
    m.descender = ft->descender * k;
    m.lineHeight = ft->height * k;
    if (m.lineHeight <= 0.f) m.lineHeight = (m.ascender - m.descender);
    return m;
}

// Appends to out without clearing it, so a caller can gather several runs in one vector. An empty
// range or an unknown face adds nothing.
void FontLibrary::Shape(FaceId face, float pixelSize, const std::u32string& text, size_t begin,
                        size_t end, std::vector<ShapedGlyph>& out) {
    if (face < 0 || face >= static_cast<FaceId>(faces_.size()) || begin >= end) return;
    Face& f = *faces_[face];
    // Shape at a fixed reference size and scale: unhinted advances are linear in size, and a
    // single size keeps HarfBuzz's cached font state.
    SetSize(f, 64);
    float k = pixelSize / 64.f;
    // One buffer per thread, emptied rather than freed: shaping allocates nothing once it
    // has held the longest run.
    struct Buffer {
        hb_buffer_t* hb = hb_buffer_create();
        ~Buffer() { hb_buffer_destroy(hb); }
    };
    thread_local Buffer shapeBuffer;
    hb_buffer_t* buf = shapeBuffer.hb;
    hb_buffer_clear_contents(buf);
    // HarfBuzz gets the whole text plus a range, so it can see the characters around the run, and
    // clusters come out as indexes into text.
    hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(text.data()),
                        static_cast<int>(text.size()), static_cast<unsigned>(begin),
                        static_cast<int>(end - begin));
    hb_buffer_guess_segment_properties(buf);
    hb_shape(f.hb, buf, nullptr, 0);
    unsigned n = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    for (unsigned i = 0; i < n; ++i) {
        ShapedGlyph g;
        // After shaping, codepoint holds a glyph index of this face, no longer a character.
        g.glyph = info[i].codepoint;
        g.cluster = info[i].cluster;
        // Positions are in 1/64 pixel at size 64. For 16-pixel text k is 0.25, so 2560 becomes 40
        // and then 10 pixels.
        g.advance = pos[i].x_advance / 64.f * k;
        g.offsetX = pos[i].x_offset / 64.f * k;
        g.offsetY = pos[i].y_offset / 64.f * k;
        out.push_back(g);
    }
}

// Renders at the real pixel size, with the font's default hinting. On failure out is left
// untouched.
bool FontLibrary::Rasterize(FaceId face, uint32_t glyph, int pixelSize, bool bold,
                            GlyphBitmap& out) {
    if (face < 0 || face >= static_cast<FaceId>(faces_.size())) return false;
    Face& f = *faces_[face];
    SetSize(f, pixelSize);
    // Embedded bitmaps are refused, as only an outline can be thickened.
    if (FT_Load_Glyph(f.ft, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = f.ft->glyph;
    if (bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // The strength is in 1/64 pixel: size 48 gives 128, or 2 pixels, while size 12 gives the
        // minimum of 32, half a pixel. It must come before rendering.
        FT_Outline_Embolden(&slot->outline, std::max<FT_Pos>(32, pixelSize * 64 / 24));
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bm = slot->bitmap;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.bearingX = slot->bitmap_left;
    out.bearingY = slot->bitmap_top;
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
    // Copied row by row because pitch may be wider than the glyph. The copy is needed since the
    // next load reuses the slot.
    for (int y = 0; y < out.height; ++y) {
        const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        std::copy(row, row + out.width, out.pixels.begin() + static_cast<ptrdiff_t>(y) * out.width);
    }
    return true;
}

std::string FontLibrary::Describe(FaceId face) const {
    if (face < 0 || face >= static_cast<FaceId>(faces_.size())) return "(no face)";
    const Face& f = *faces_[face];
    return f.family + " (" + f.path + ", face " + std::to_string(f.index) + ")";
}

}  // namespace Engine::Text
