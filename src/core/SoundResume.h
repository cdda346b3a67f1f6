#pragma once
// What is needed to play a music or background sound again after a return to
// title or a loaded save: the sound player fills it as the sound starts, the
// game state shows it to scripts (system strings 33, 34) and a save keeps it.
#include <cstdint>
#include <string>

namespace core {

struct SoundResume {
    std::string fileName;  // under the data folder; empty when nothing plays
    int32_t volume = 100;
    int32_t frequency = 100;
    int32_t loopStart = 0;
};

} // namespace core
