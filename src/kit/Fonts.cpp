/*
 * Turns face names into FreeType faces and draws CP932 strings with them. createFont builds a list
 * of candidate families (the requested name, its stock alias, the stock Gothic face, then every
 * Japanese family) and takes the first one that findFace resolves to a file. It maps that file
 * once through loadFaceFile, opens a face on the shared bytes and stores the Font under a new
 * handle. glyphFor renders glyphs on first use for each CP932 code and caches them in the Font, so
 * stringWidth and drawText measure and draw the same glyphs. Natively, faces are found through
 * fontconfig; under Emscripten they come from the web font listing, and registerFontFile adds to
 * whichever of the two is in use.
 */
#include "kit/Fonts.h"

#include "kit/Encoding.h"
#include "kit/GameFolder.h"

#ifdef __EMSCRIPTEN__
#include "kit/web/FontFaces.h"
#else
#include <fontconfig/fontconfig.h>
#endif
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <set>
#include <unordered_map>

namespace kit {

// A font file mapped into memory: faces read only the tables they need, so a
// large Japanese font costs no read of the whole file at start-up.
struct Fonts::FaceFile {
    // Start of a read-only private mapping, or null when nothing is mapped; the destructor unmaps
    // exactly `size` bytes from here.
    const uint8_t* data = nullptr;
    size_t size = 0;
    FaceFile() = default;
    // Copying is deleted so that each mapping is unmapped once; a mapping is shared through
    // shared_ptr instead.
    FaceFile(const FaceFile&) = delete;
    FaceFile& operator=(const FaceFile&) = delete;
    ~FaceFile() {
        if (data) munmap(const_cast<uint8_t*>(data), size);
    }
};

// Coverage holds one byte per pixel (0..255), row by row, w bytes per row; advance is in whole
// pixels.
struct Glyph {
    int advance = 0;
    int left = 0, top = 0, w = 0, h = 0;  // bitmap placement relative to the pen on the baseline
    std::vector<uint8_t> coverage;
    // The outline is the body grown by the edge width on every side, so it sits that many pixels
    // further left and higher. These fields stay zero and edgeCoverage stays empty when the font
    // has no edge or the glyph is blank.
    int edgeLeft = 0, edgeTop = 0, edgeW = 0, edgeH = 0;
    std::vector<uint8_t> edgeCoverage;
};

// The destructor body runs before the members are destroyed, so the face is released while `file`
// still keeps its bytes mapped.
struct Font {
    FT_Face face = nullptr;
    std::shared_ptr<Fonts::FaceFile> file;  // bytes the face reads from
    std::string family;
    int size = 16;
    // Pixels from the top of the text to the baseline, capped at the pixel size by createFont.
    int ascender = 0;
    bool antialias = true;
    // Outline width in pixels: 1..4 for edge styles, 0 otherwise.
    int edge = 0;
    bool bold = false;
    // Keyed by CP932 code (a single byte, or lead << 8 | trail); filled by glyphFor for as long as
    // the font lives.
    std::unordered_map<uint16_t, Glyph> glyphs;
    ~Font() {
        if (face) FT_Done_Face(face);
    }
};

namespace {

constexpr const char* kStockGothic = "IPAGothic";

// The stock Windows Japanese faces games name, and the installed faces that stand in for them.
const std::map<std::string, std::string>& stockFaceAliases() {
    // Keys are already folded, because lookups fold the requested name with foldFamily first; a
    // key containing upper-case letters would never match.
    static const std::map<std::string, std::string> aliases = {
        {"ｍｓ ゴシック", "IPAGothic"},   {"ms gothic", "IPAGothic"},     {"ｍｓ ｐゴシック", "IPAPGothic"},
        {"ms pgothic", "IPAPGothic"},    {"ｍｓ 明朝", "IPAMincho"},     {"ms mincho", "IPAMincho"},
        {"ｍｓ ｐ明朝", "IPAPMincho"},    {"ms pmincho", "IPAPMincho"},   {"ｍｓ ｕｉ ゴシック", "IPAPGothic"},
        {"ms ui gothic", "IPAPGothic"},  {"メイリオ", "IPAPGothic"},     {"meiryo", "IPAPGothic"},
    };
    return aliases;
}

// Lower-cases ASCII and full-width Latin letters, so "ＭＳ" and "ms" meet.
std::string foldFamily(const std::string& s) {
    // Other bytes, including the rest of any multi-byte text, are copied unchanged. Example:
    // full-width "Ｍ" is EF BC AD; AD - A1 + 81 = 8D gives EF BD 8D, full-width "ｍ".
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = (unsigned char)s[i];
        // Full-width A..Z is EF BC A1..BA; lower-case is EF BD 81..9A.
        if (c == 0xEF && i + 2 < s.size() && (unsigned char)s[i + 1] == 0xBC && (unsigned char)s[i + 2] >= 0xA1 &&
            (unsigned char)s[i + 2] <= 0xBA) {
            out += (char)0xEF;
            out += (char)0xBD;
            out += (char)((unsigned char)s[i + 2] - 0xA1 + 0x81);
            i += 2;
            continue;
        }
        out += (c >= 'A' && c <= 'Z') ? (char)(c + 32) : (char)c;
    }
    return out;
}

// Fonts stores the library handle as void*; this casts it back to FreeType's pointer type.
FT_Library lib(void* p) { return static_cast<FT_Library>(p); }

// Grows a coverage bitmap by `e` pixels in every direction (square neighbourhood).
std::vector<uint8_t> dilate(const std::vector<uint8_t>& src, int w, int h, int e) {
    // A separable maximum filter: the first pass scans each source row into a W-wide buffer, the
    // second scans the columns of that buffer into H rows. Output (x, y) takes the largest source
    // value over columns x-2e..x and rows y-2e..y, so each source pixel spreads over a square of
    // side 2e+1. Example: a 1x1 pixel with e = 1 becomes a 3x3 block of that value.
    int W = w + 2 * e, H = h + 2 * e;
    std::vector<uint8_t> horiz((size_t)W * h, 0), out((size_t)W * H, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t m = 0;
            for (int k = x - 2 * e; k <= x; ++k)
                if (k >= 0 && k < w) m = std::max(m, src[(size_t)y * w + k]);
            horiz[(size_t)y * W + x] = m;
        }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t m = 0;
            for (int k = y - 2 * e; k <= y; ++k)
                if (k >= 0 && k < h) m = std::max(m, horiz[(size_t)k * W + x]);
            out[(size_t)y * W + x] = m;
        }
    return out;
}

// A failed load still caches an empty glyph (advance 0, no coverage), so a character the face
// lacks adds no width and is not retried.
const Glyph& glyphFor(Font& f, uint16_t code) {
    auto it = f.glyphs.find(code);
    if (it != f.glyphs.end()) return it->second;
    Glyph g;
    // Codes below 0x80 are used as code points directly; every other code, including single-byte
    // ones, goes through cp932CodePoint.
    char32_t cp = code < 0x80 ? code : cp932CodePoint(code);
    FT_Int32 flags = f.antialias ? (FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) : (FT_LOAD_TARGET_MONO);
    if (FT_Load_Char(f.face, cp, flags) == 0) {
        FT_GlyphSlot slot = f.face->glyph;
        // Emboldening comes before rendering, so it thickens the outline that is then rasterised.
        if (f.bold) FT_GlyphSlot_Embolden(slot);
        if (slot->format != FT_GLYPH_FORMAT_BITMAP)
            FT_Render_Glyph(slot, f.antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO);
        // Rounds the 26.6 fixed-point advance to whole pixels: 1000 (15.625 px) + 32 = 1032, and
        // 1032 >> 6 = 16.
        g.advance = (int)((slot->advance.x + 32) >> 6);
        const FT_Bitmap& bm = slot->bitmap;
        g.w = (int)bm.width;
        g.h = (int)bm.rows;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.coverage.assign((size_t)g.w * g.h, 0);
        for (int y = 0; y < g.h; ++y) {
            // Rows are addressed through pitch, which can differ from the width (for example, mono
            // rows hold one bit per pixel).
            const uint8_t* row = bm.buffer + (ptrdiff_t)y * bm.pitch;
            for (int x = 0; x < g.w; ++x) {
                uint8_t v;
                // Mono rows pack eight pixels per byte, most significant bit first. Example: x =
                // 10 reads byte 1 with mask 0x20.
                if (bm.pixel_mode == FT_PIXEL_MODE_MONO) v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) v = row[x];
                else v = 0;
                // For plain styles any grey value is thresholded at 128, so coverage is only ever
                // 0 or 255.
                if (!f.antialias) v = v >= 128 ? 255 : 0;
                g.coverage[(size_t)y * g.w + x] = v;
            }
        }
        // Blank glyphs such as the space get no outline.
        if (f.edge > 0 && g.w > 0 && g.h > 0) {
            g.edgeCoverage = dilate(g.coverage, g.w, g.h, f.edge);
            g.edgeW = g.w + 2 * f.edge;
            g.edgeH = g.h + 2 * f.edge;
            g.edgeLeft = g.left - f.edge;
            // top counts upward from the baseline, so growing the bitmap upward adds the edge
            // width to it.
            g.edgeTop = g.top + f.edge;
        }
    }
    // References into an unordered_map stay valid when later insertions rehash it, so the returned
    // glyph outlives further cache growth.
    return f.glyphs.emplace(code, std::move(g)).first->second;
}

// Calls fn(code) for each CP932 character of s.
template <typename Fn>
void forEachChar(std::string_view s, Fn fn) {
    for (size_t i = 0; i < s.size();) {
        unsigned char b = (unsigned char)s[i];
        // A lead byte that ends the string is passed on alone, as a single-byte code.
        if (cp932CharLength(b) == 2 && i + 1 < s.size()) {
            fn((uint16_t)(b << 8 | (unsigned char)s[i + 1]));
            i += 2;
        } else {
            fn((uint16_t)b);
            i += 1;
        }
    }
}

} // namespace

Fonts::Fonts(Graphics& graphics) : graphics_(graphics) {
    FT_Library l = nullptr;
    // If FreeType fails to start, ftLibrary_ stays null and every createFont call returns -1.
    if (FT_Init_FreeType(&l) == 0) ftLibrary_ = l;
#ifndef __EMSCRIPTEN__
    FcInit();
#endif
}

Fonts::~Fonts() {
    // Faces are released before their library: freeing the library first would leave each Font's
    // destructor calling FT_Done_Face on a face already discarded with it.
    fonts_.clear();
    unregisterFontFiles();
    if (ftLibrary_) FT_Done_FreeType(lib(ftLibrary_));
}

#ifdef __EMSCRIPTEN__
// In a browser the faces are the page's font files (in /fonts) and the game's own.
bool Fonts::registerFontFile(const std::string& osPath) {
    // A file is accepted only when the web font listing finds at least one face in it.
    if (web::listFontFaces(ftLibrary_, "", {osPath}).empty()) return false;
    registered_.push_back(osPath);
    return true;
}

void Fonts::unregisterFontFiles() { registered_.clear(); }

#else
bool Fonts::registerFontFile(const std::string& osPath) {
    if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(osPath.c_str())))
        return false;
    registered_.push_back(osPath);
    return true;
}

void Fonts::unregisterFontFiles() {
    // Skips clearing fontconfig's application fonts when this object has registered none.
    if (registered_.empty()) return;
    FcConfigAppFontClear(FcConfigGetCurrent());
    registered_.clear();
}

#endif

// Cached by path, so several handles, or several faces of one collection, share a single mapping.
// Missing, empty or non-regular files give null. The descriptor is closed straight after mmap; the
// mapping stays valid without it.
std::shared_ptr<Fonts::FaceFile> Fonts::loadFaceFile(const std::string& path) {
    auto it = faceFiles_.find(path);
    if (it != faceFiles_.end()) return it->second;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    void* map = MAP_FAILED;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        map = mmap(nullptr, (size_t)st.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return nullptr;
    auto file = std::make_shared<FaceFile>();
    file->data = static_cast<const uint8_t*>(map);
    file->size = (size_t)st.st_size;
    faceFiles_[path] = file;
    return file;
}

#ifdef __EMSCRIPTEN__
bool Fonts::findFace(const std::string& family, std::string* file, int* index, std::string* matched) const {
    const std::string want = foldFamily(family);
    // The first face with any family name that folds equal to the request wins; its first family
    // name is reported as the match.
    for (const web::FontFace& f : web::listFontFaces(ftLibrary_, "/fonts", registered_))
        for (const std::string& name : f.families)
            if (foldFamily(name) == want) {
                *file = f.file;
                *index = f.index;
                *matched = f.families.front();
                return true;
            }
    return false;
}

std::vector<std::string> Fonts::japaneseFamilies() const {
    std::set<std::string> names;
    for (const web::FontFace& f : web::listFontFaces(ftLibrary_, "/fonts", registered_))
        if (f.japanese) names.insert(f.families.front());
    return {names.begin(), names.end()};
}

#else
// fontconfig returns a best match even for an unknown name. The match is therefore accepted only
// when one of its family names folds equal to the request; otherwise this returns false and
// createFont moves on to its next candidate.
bool Fonts::findFace(const std::string& family, std::string* file, int* index, std::string* matched) const {
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* m = FcFontMatch(nullptr, pat, &res);
    FcPatternDestroy(pat);
    bool ok = false;
    if (m) {
        const std::string want = foldFamily(family);
        FcChar8* fam = nullptr;
        for (int i = 0; FcPatternGetString(m, FC_FAMILY, i, &fam) == FcResultMatch; ++i) {
            if (foldFamily(reinterpret_cast<const char*>(fam)) == want) {
                ok = true;
                break;
            }
        }
        FcChar8* path = nullptr;
        int idx = 0;
        if (ok && FcPatternGetString(m, FC_FILE, 0, &path) == FcResultMatch) {
            // The face index within a collection file stays 0 when the match has none.
            FcPatternGetInteger(m, FC_INDEX, 0, &idx);
            *file = reinterpret_cast<const char*>(path);
            *index = idx;
            FcChar8* first = nullptr;
            FcPatternGetString(m, FC_FAMILY, 0, &first);
            *matched = first ? reinterpret_cast<const char*>(first) : family;
        } else {
            ok = false;
        }
        FcPatternDestroy(m);
    }
    return ok;
}

// Lists fonts whose language set covers "ja", taking only the first family name of each; the set
// removes duplicates and sorts.
std::vector<std::string> Fonts::japaneseFamilies() const {
    std::set<std::string> names;
    FcPattern* pat = FcPatternCreate();
    FcLangSet* ls = FcLangSetCreate();
    FcLangSetAdd(ls, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddLangSet(pat, FC_LANG, ls);
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, pat, os);
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* fam = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &fam) == FcResultMatch)
                names.insert(reinterpret_cast<const char*>(fam));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(os);
    FcLangSetDestroy(ls);
    FcPatternDestroy(pat);
    return {names.begin(), names.end()};
}

#endif

int Fonts::createFont(std::string_view faceCp932, int sizePx, int thickness, FontStyle style, int edgeWidth) {
    if (!ftLibrary_) return -1;
    sizePx = std::clamp(sizePx, 1, 512);
    std::string family = cp932ToUtf8(faceCp932);
    std::string file, matched;
    int index = 0;
    std::vector<std::string> tries;
    // For an empty name the direct try is skipped, and no alias matches the empty folded name, so
    // lookup starts at the stock Gothic face. Example: "ＭＳ ゴシック" with no such face installed tries
    // that name, then its alias "IPAGothic", then "IPAGothic" again, then each Japanese family.
    if (!family.empty()) tries.push_back(family);
    auto alias = stockFaceAliases().find(foldFamily(family));
    if (alias != stockFaceAliases().end()) tries.push_back(alias->second);
    tries.push_back(kStockGothic);
    // The Japanese families are listed on every call, even when an earlier candidate succeeds.
    for (const std::string& j : japaneseFamilies()) tries.push_back(j);
    bool found = false;
    for (const std::string& t : tries)
        if ((found = findFace(t, &file, &index, &matched))) break;
    if (!found) return -1;

    auto bytes = loadFaceFile(file);
    if (!bytes) return -1;
    auto font = std::make_unique<Font>();
    // The face reads its tables straight from the mapped bytes; storing `bytes` in the Font keeps
    // them mapped for the face's lifetime.
    if (FT_New_Memory_Face(lib(ftLibrary_), bytes->data, (FT_Long)bytes->size, index, &font->face))
        return -1;
    font->file = bytes;
    font->family = matched;
    font->size = sizePx;
    font->antialias = style == FontStyle::Antialias || style == FontStyle::AntialiasEdge;
    font->edge = (style == FontStyle::Edge || style == FontStyle::AntialiasEdge) ? std::clamp(edgeWidth, 1, 4) : 0;
    // Thickness 7 or more renders bold; the default font passes 6.
    font->bold = thickness >= 7;
    FT_Set_Pixel_Sizes(font->face, 0, (FT_UInt)sizePx);
    // Converts the 26.6 ascender to pixels, rounding to nearest.
    font->ascender = (int)((font->face->size->metrics.ascender + 32) >> 6);
    // Keep the ascender inside the cell so letters start at the given top.
    font->ascender = std::min(font->ascender, sizePx);
    // Handles only ever increase, so the number of a deleted font never names another font.
    int h = nextHandle_++;
    fonts_[h] = std::move(font);
    return h;
}

Font* Fonts::find(int handle) const {
    auto it = fonts_.find(handle);
    return it == fonts_.end() ? nullptr : it->second.get();
}

void Fonts::deleteFont(int handle) { fonts_.erase(handle); }

void Fonts::deleteAllFonts() {
    fonts_.clear();
    // The default handles are dropped together with the fonts, so defaultFont creates fresh ones.
    defaultFonts_.clear();
}

std::string Fonts::familyOf(int handle) const {
    Font* f = find(handle);
    return f ? f->family : std::string();
}

int Fonts::sizeOf(int handle) const {
    Font* f = find(handle);
    return f ? f->size : 0;
}

int Fonts::stringWidth(std::string_view s, int handle) {
    Font* f = find(handle);
    if (!f) return 0;
    int w = 0;
    forEachChar(s, [&](uint16_t c) { w += glyphFor(*f, c).advance; });
    return w;
}

void Fonts::drawText(double x, double y, double sx, double sy, std::string_view s, Rgb colour, Font& f, Rgb edge) {
    // Example: with y = 20, an ascender of 14 and sy = 2, the baseline is at 48; a glyph with top
    // 12 then starts at 48 - 24 = 24.
    const double baseline = y + f.ascender * sy;
    // Outlines first, so that neighbouring letters never cover each other's bodies.
    for (int pass = f.edge > 0 ? 0 : 1; pass < 2; ++pass) {
        // The pen restarts at x on each pass, so the outline and the body of every glyph land at
        // the same pen position.
        double pen = x;
        forEachChar(s, [&](uint16_t c) {
            const Glyph& g = glyphFor(f, c);
            if (pass == 0 && !g.edgeCoverage.empty())
                graphics_.drawCoverage(pen + g.edgeLeft * sx, baseline - g.edgeTop * sy, g.edgeCoverage.data(),
                                       g.edgeW, g.edgeH, g.edgeW, edge, sx, sy);
            else if (pass == 1 && !g.coverage.empty())
                graphics_.drawCoverage(pen + g.left * sx, baseline - g.top * sy, g.coverage.data(), g.w, g.h, g.w,
                                       colour, sx, sy);
            pen += g.advance * sx;
        });
    }
}

void Fonts::drawString(int x, int y, std::string_view s, Rgb colour, int handle, Rgb edge) {
    if (Font* f = find(handle)) drawText(x, y, 1.0, 1.0, s, colour, *f, edge);
}

void Fonts::drawExtendString(double x, double y, double sx, double sy, std::string_view s, Rgb colour, int handle,
                             Rgb edge) {
    if (Font* f = find(handle)) drawText(x, y, sx, sy, s, colour, *f, edge);
}

void Fonts::setDefaultFontFace(std::string_view face) { defaultFace_ = std::string(face); }
void Fonts::setDefaultFontSize(int size) { defaultSize_ = size; }
void Fonts::setDefaultFontStyle(FontStyle style) { defaultStyle_ = style; }

int Fonts::defaultFont() {
    // One handle per face, size and style, so switching sizes back and forth keeps the glyph caches.
    std::string key = defaultFace_ + '\0' + std::to_string(defaultSize_) + '\0' + std::to_string((int)defaultStyle_);
    auto it = defaultFonts_.find(key);
    // The find check also catches handles that were removed through deleteFont.
    if (it != defaultFonts_.end() && find(it->second)) return it->second;
    int h = createFont(defaultFace_, defaultSize_, 6, defaultStyle_);
    // createFont's -1 is reported here as 0.
    if (h <= 0) return 0;
    defaultFonts_[key] = h;
    return h;
}

} // namespace kit
