#pragma once
// Font faces without fontconfig (the web build): the font files the page put
// in /fonts and the files the game registered, named by their own name tables.
#include <string>
#include <vector>

namespace kit::web {

struct FontFace {
    std::string file;
    int index = 0;
    std::vector<std::string> families;  // UTF-8, the face's first family name first
    bool japanese = false;              // has kana
};

// Every face in `extraFiles`, then in the files of `folder` (by name), read
// with the FreeType library `ftLibrary` (null: a library of its own). Files
// that are no fonts are passed over.
std::vector<FontFace> listFontFaces(void* ftLibrary, const std::string& folder,
                                    const std::vector<std::string>& extraFiles);

} // namespace kit::web
