/*
 * Drops carriage returns from a sound text, then splits it into lines. The first line becomes a
 * path under Data\, and up to three further lines replace the caller's volume, frequency and loop
 * start, in that order.
 */
#include "audio/SoundText.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace audio {
namespace {

// A decimal number at the start of a line (sign, digits); 0 when there is none.
int numberOf(std::string_view s) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    int64_t v = 0;
    // Values are capped at INT_MAX, so "99999999999" reads as INT_MAX and "-5" reads as -5.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = std::min<int64_t>(v * 10 + (s[i] - '0'), INT_MAX);
    return (int)(negative ? -v : v);
}

} // namespace

SoundText readSoundText(std::string_view in, int volume, int frequency, int loopStart) {
    std::string text;
    for (char ch : in)
        if (ch != '\r') text += ch;
    SoundText t;
    const size_t lf = text.find('\n');
    // A first line of zero or one character names nothing, so every field keeps its default.
    if (text.empty() || lf == 0 || lf == 1) return t;
    t.names = true;
    t.path = "Data\\" + text.substr(0, lf);
    t.volume = volume;
    t.frequency = frequency;
    t.loopStart = loopStart;
    if (lf == std::string::npos) return t;
    const std::string rest = text.substr(lf + 1);
    const size_t lf2 = rest.find('\n');
    // A line break right after the path leaves an empty volume line, which reads as 0.
    t.volume = numberOf(rest.substr(0, lf2));
    if (lf2 == std::string::npos) return t;
    const std::string rest2 = rest.substr(lf2 + 1);
    const size_t lf3 = rest2.find('\n');
    t.frequency = numberOf(rest2.substr(0, lf3));
    if (lf3 != std::string::npos) t.loopStart = numberOf(rest2.substr(lf3 + 1));
    return t;
}

} // namespace audio
