#include "kit/Wildcard.h"

namespace kit {

namespace {

char32_t foldChar(char32_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

} // namespace

bool wildcardMatch(std::u32string_view p, std::u32string_view s) {
    // Greedy with one resumption point: only the last "*" seen ever needs to take
    // more characters, since any earlier one could have taken them as well.
    size_t pi = 0, si = 0;
    size_t star = std::u32string_view::npos, resume = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi] == U'*') {
            star = pi++;
            resume = si;
        } else if (pi < p.size() && (p[pi] == U'?' || foldChar(p[pi]) == foldChar(s[si]))) {
            ++pi;
            ++si;
        } else if (star != std::u32string_view::npos) {
            pi = star + 1;
            si = ++resume;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == U'*') ++pi;
    return pi == p.size();
}

} // namespace kit
