#pragma once
// Whether a sound file would play all through, and why not, for a report made
// without a sound device: MIDI files are read as the synthesiser reads them,
// sampled ones are opened with the player's decoders and read at their start
// and at their end.
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct SoundFileReport {
    bool midi = false;    // a Standard MIDI File (played by the MIDI synthesiser)
    std::string problem;  // in words for a report; empty when it decodes
};

SoundFileReport soundFileProblem(std::vector<uint8_t> bytes);

} // namespace kit
