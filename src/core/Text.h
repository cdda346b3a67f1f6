#pragma once
// Japanese texts of the player are written in UTF-8 in the source and used as
// CP932 bytes, like all game text.
#include "kit/Encoding.h"

#include <string>
#include <string_view>

namespace core {

inline std::string sjis(std::string_view utf8) { return kit::utf8ToCp932(utf8); }

// Formats with one CP932 argument in place of the single "%s" of a fixed text.
inline std::string withText(std::string_view utf8Format, std::string_view cp932Arg) {
    std::string f = sjis(utf8Format);
    size_t at = f.find("%s");
    if (at == std::string::npos) return f;
    return f.substr(0, at) + std::string(cp932Arg) + f.substr(at + 2);
}

} // namespace core
