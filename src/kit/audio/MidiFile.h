#pragma once
// Standard MIDI Files: checked before the synthesiser sees them (a damaged or
// hostile file is refused whole), and their tempo map, which turns a position
// in milliseconds into ticks.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kit {

struct MidiTempoMap {
    int ticksPerQuarter = 480;  // when not SMPTE
    int ticksPerSecond = 0;     // SMPTE time division: frames per second x ticks per frame
    struct Change {
        int64_t tick;
        int usPerQuarter;
    };
    std::vector<Change> changes;  // sorted by tick
    int64_t lastTick = 0;         // the latest event of any track
};

// The tempo map of a well-formed file; nothing for a damaged one.
std::optional<MidiTempoMap> readMidiFile(const uint8_t* data, size_t size);

// The tick at `ms` milliseconds from the start (at the file's own tempo).
int64_t midiTickAtMs(const MidiTempoMap& map, int64_t ms);

} // namespace kit
