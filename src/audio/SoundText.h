#pragma once
// The text that names a sound by file: the file name under the data folder,
// then optionally, each on its own line, the volume, the frequency (or tempo)
// and the loop start, which replace the values the command gives.
#include <string>
#include <string_view>

namespace audio {

struct SoundText {
    bool names = false;  // false: an empty text, or one whose first line break is at 0 or 1
    std::string path;    // "Data\" + the first line
    int volume = 0, frequency = 0, loopStart = 0;
};

// Carriage returns are dropped; a line that is not a number reads as 0.
SoundText readSoundText(std::string_view text, int volume, int frequency, int loopStart);

} // namespace audio
