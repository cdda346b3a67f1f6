#pragma once
// File-name patterns: "*" any run of characters, "?" any one character, ASCII
// letters matched without regard to case (game folders come from Windows).
#include <string_view>

namespace kit {

// Whether `text` matches `pattern` as a whole. Time grows with the product of
// the two lengths at worst, whatever the pattern: scripts hand patterns in.
bool wildcardMatch(std::u32string_view pattern, std::u32string_view text);

} // namespace kit
