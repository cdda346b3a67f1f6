#pragma once
// Whether a sound file would play, and why not, without a sound device: the
// decoders the player uses are opened on it and read at its start and its end.
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct SoundFileCheck {
    bool midi = false;    // a Standard MIDI File (played by the MIDI synthesiser)
    std::string problem;  // in words for a report; empty when it decodes
};

SoundFileCheck checkSoundFile(std::vector<uint8_t> bytes);

} // namespace kit
