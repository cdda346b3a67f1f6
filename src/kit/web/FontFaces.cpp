/*
 * Collects named font faces: each file is asked for its face count, every face is opened in turn,
 * and its family names come from FreeType's family name and from the name table. listFontFaces
 * reads the extra files first, then the folder's entries in sorted path order, with the library it
 * is given or one it creates and frees itself.
 */
#include "kit/web/FontFaces.h"

#include "kit/Encoding.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <algorithm>
#include <dirent.h>

namespace kit::web {

namespace {

// A UTF-16BE name record (Windows and Unicode platforms) as UTF-8.
std::string fromUtf16Be(const FT_Byte* p, FT_UInt len) {
    std::string out;
    // Reads two bytes per unit, so a trailing odd byte is dropped.
    for (FT_UInt i = 0; i + 1 < len; i += 2) {
        char32_t c = (char32_t)(p[i] << 8 | p[i + 1]);
        // A high surrogate with two more bytes after it joins the next unit: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < len) {
            const char32_t lo = (char32_t)(p[i + 2] << 8 | p[i + 3]);
            c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
            i += 2;
        }
        appendUtf8(out, c);
    }
    return out;
}

void addFaces(FT_Library lib, const std::string& path, std::vector<FontFace>& out) {
    FT_Face face = nullptr;
    // Face index -1 only asks FreeType how many faces the file holds; a file FreeType cannot open
    // adds nothing.
    if (FT_New_Face(lib, path.c_str(), -1, &face) != 0) return;
    const FT_Long count = face->num_faces;
    FT_Done_Face(face);
    for (FT_Long i = 0; i < count; ++i) {
        if (FT_New_Face(lib, path.c_str(), i, &face) != 0) continue;
        FontFace f;
        f.file = path;
        f.index = (int)i;
        if (face->family_name) f.families.push_back(face->family_name);
        const FT_UInt names = FT_Get_Sfnt_Name_Count(face);
        for (FT_UInt n = 0; n < names; ++n) {
            FT_SfntName name;
            if (FT_Get_Sfnt_Name(face, n, &name) != 0) continue;
            // Only family and typographic-family names on the Microsoft and Unicode platforms,
            // whose strings are UTF-16BE, are read; repeats and empty names are dropped.
            if (name.name_id != TT_NAME_ID_FONT_FAMILY && name.name_id != TT_NAME_ID_TYPOGRAPHIC_FAMILY) continue;
            if (name.platform_id != TT_PLATFORM_MICROSOFT && name.platform_id != TT_PLATFORM_APPLE_UNICODE) continue;
            std::string family = fromUtf16Be(name.string, name.string_len);
            if (!family.empty() && std::find(f.families.begin(), f.families.end(), family) == f.families.end())
                f.families.push_back(family);
        }
        // A glyph for U+3042, hiragana "a", marks the face as having kana.
        f.japanese = FT_Get_Char_Index(face, 0x3042) != 0;
        FT_Done_Face(face);
        if (!f.families.empty()) out.push_back(std::move(f));
    }
}

} // namespace

std::vector<FontFace> listFontFaces(void* ftLibrary, const std::string& folder,
                                    const std::vector<std::string>& extraFiles) {
    std::vector<FontFace> out;
    FT_Library lib = static_cast<FT_Library>(ftLibrary);
    FT_Library own = nullptr;
    if (!lib && FT_Init_FreeType(&own) == 0) lib = own;
    if (!lib) return out;
    for (const std::string& f : extraFiles) addFaces(lib, f, out);
    std::vector<std::string> files;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') files.push_back(folder + "/" + e->d_name);
        closedir(d);
    }
    // Sorting makes the order of faces independent of the order readdir returns.
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) addFaces(lib, f, out);
    if (own) FT_Done_FreeType(own);
    return out;
}

} // namespace kit::web
