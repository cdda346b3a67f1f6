#pragma once
// Japanese texts of the player are written in UTF-8 in the source and used as
// CP932 bytes, like all game text.
#include "kit/Encoding.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace core {

inline std::string sjis(std::string_view utf8) { return kit::utf8ToCp932(utf8); }

// Formats with one CP932 argument in place of the single "%s" of a fixed text.
inline std::string withText(std::string_view utf8Format, std::string_view cp932Arg) {
    std::string f = sjis(utf8Format);
    size_t at = f.find("%s");
    if (at == std::string::npos) return f;
    return f.substr(0, at) + std::string(cp932Arg) + f.substr(at + 2);
}

// One argument of formatText: a number for "%d", CP932 text for "%s".
using TextArg = std::variant<int64_t, std::string_view>;

// Fills the "%d" and "%s" places of a fixed UTF-8 text, in order, and returns
// CP932. The arguments are data and never read as a format; a place without an
// argument stays as it is.
inline std::string formatText(std::string_view utf8Format, std::initializer_list<TextArg> args) {
    std::string out;
    auto next = args.begin();
    size_t from = 0;
    for (size_t at = utf8Format.find('%'); at != std::string_view::npos; at = utf8Format.find('%', at + 1)) {
        if (at + 1 >= utf8Format.size() || next == args.end()) break;
        const char kind = utf8Format[at + 1];
        if (kind != 'd' && kind != 's') continue;
        out += sjis(utf8Format.substr(from, at - from));
        if (const auto* n = std::get_if<int64_t>(&*next)) out += std::to_string(*n);
        else out += std::get<std::string_view>(*next);
        ++next;
        from = at + 2;
        at = from - 1;
    }
    out += sjis(utf8Format.substr(from));
    return out;
}

} // namespace core
