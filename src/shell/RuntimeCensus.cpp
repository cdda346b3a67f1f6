/*
 * Lists loaded sound entries' file names, BGM then BGS then SE; empty while no sound player
 * exists.
 */
#include "shell/RuntimeCensus.h"

#include "audio/SoundPlayer.h"

namespace shell {

std::vector<std::string> RuntimeCensus::loadedSounds() const {
    std::vector<std::string> names;
    if (!sound_) return names;
    for (int channel : {audio::kBgm, audio::kBgs, audio::kSe})
        for (int number : sound_->loadedEntries(channel)) names.push_back(sound_->entryFile(channel, number));
    return names;
}

} // namespace shell
