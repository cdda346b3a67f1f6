/*
 * Parses a Standard MIDI File only far enough to build a tempo map: the header's timing division,
 * each tempo meta event with its absolute tick from all tracks, and the last tick any track
 * reaches. midiTickAtMs then walks that map to turn a play time in milliseconds into a tick.
 * Malformed data gives no map at all rather than a partial one.
 */
#include "kit/audio/MidiFile.h"

#include <algorithm>
#include <cstring>

namespace kit {
namespace {

constexpr int kDefaultTempo = 500000;  // microseconds per quarter note (120 bpm)

// Reading past the end returns zero and clears ok instead of stopping, so callers check ok after a
// run of reads.
struct Reader {
    const uint8_t* p;
    size_t n, at = 0;
    bool ok = true;
    uint8_t byte() {
        if (at >= n) {
            ok = false;
            return 0;
        }
        return p[at++];
    }
    uint32_t be(int bytes) {
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v = v << 8 | byte();
        return v;
    }
    // A variable-length quantity: at most four bytes.
    uint32_t vlq() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const uint8_t b = byte();
            v = v << 7 | (b & 0x7F);
            if (!(b & 0x80)) return v;
        }
        ok = false;
        return 0;
    }
    void skip(size_t k) {
        // Compared as k > n - at so that at + k cannot overflow.
        if (k > n - std::min(at, n)) ok = false;
        else at += k;
    }
};

bool readTrack(const uint8_t* p, size_t n, MidiTempoMap& map) {
    Reader r{p, n};
    int64_t tick = 0;
    uint8_t running = 0;
    while (r.ok && r.at < n) {
        tick += r.vlq();
        uint8_t status = r.byte();
        if (!r.ok) return false;
        if (status < 0x80) {
            if (!running) return false;  // data without a status
            status = running;
            // Under running status the byte just read is the first data byte, so stepping back
            // lets the skip below count it.
            --r.at;
        }
        if (status == 0xFF) {
            const uint8_t type = r.byte();
            const uint32_t len = r.vlq();
            if (!r.ok || len > n - r.at) return false;
            if (type == 0x51 && len == 3) {
                // Three big-endian bytes give microseconds per quarter note; a zero tempo is
                // dropped.
                const int tempo = (int)(p[r.at] << 16 | p[r.at + 1] << 8 | p[r.at + 2]);
                if (tempo > 0) map.changes.push_back({tick, tempo});
            }
            r.skip(len);
            if (type == 0x2F) break;  // end of track
            // Meta and system exclusive events cancel running status.
            running = 0;
        } else if (status == 0xF0 || status == 0xF7) {
            r.skip(r.vlq());
            running = 0;
        } else if (status >= 0xF0) {
            return false;  // real-time and common messages have no place in a file
        } else {
            const int type = status >> 4;
            // Program change and channel pressure carry one data byte; other channel messages
            // carry two.
            r.skip(type == 0xC || type == 0xD ? 1 : 2);
            running = status;
        }
        map.lastTick = std::max(map.lastTick, tick);
    }
    return r.ok;
}

} // namespace

std::optional<MidiTempoMap> readMidiFile(const uint8_t* data, size_t size) {
    Reader r{data, size};
    if (size < 14 || std::memcmp(data, "MThd", 4) != 0) return std::nullopt;
    r.at = 4;
    const uint32_t headerLength = r.be(4);
    if (headerLength < 6 || headerLength > size - 8) return std::nullopt;
    const uint32_t format = r.be(2);
    const uint32_t tracks = r.be(2);
    const uint32_t division = r.be(2);
    if (format > 2 || tracks == 0) return std::nullopt;
    MidiTempoMap map;
    if (division & 0x8000) {
        // The high byte is minus the frame rate: 0xE7 is -25, so 25 fps; with 40 ticks per frame
        // that is 1000 ticks per second.
        const int fps = -(int8_t)(division >> 8);
        const int perFrame = division & 0xFF;
        if (fps <= 0 || perFrame == 0) return std::nullopt;
        map.ticksPerSecond = fps * perFrame;
    } else {
        if (division == 0) return std::nullopt;
        map.ticksPerQuarter = (int)division;
    }
    r.at = 8 + headerLength;
    uint32_t found = 0;
    // Chunks with other ids are skipped, and the loop stops when no full chunk header fits.
    while (r.at + 8 <= size) {
        const uint8_t* id = data + r.at;
        r.at += 4;
        const uint32_t length = r.be(4);
        if (length > size - r.at) return std::nullopt;  // a chunk cut short
        if (std::memcmp(id, "MTrk", 4) == 0) {
            if (!readTrack(data + r.at, length, map)) return std::nullopt;
            ++found;
        }
        r.at += length;
    }
    if (found == 0) return std::nullopt;
    // Stable, so tempo changes at the same tick keep their track order.
    std::stable_sort(map.changes.begin(), map.changes.end(),
                     [](const MidiTempoMap::Change& a, const MidiTempoMap::Change& b) { return a.tick < b.tick; });
    return map;
}

int64_t midiTickAtMs(const MidiTempoMap& map, int64_t ms) {
    if (ms <= 0) return 0;
    if (map.ticksPerSecond > 0) return ms * map.ticksPerSecond / 1000;
    const double target = (double)ms * 1000.0;  // microseconds
    double us = 0;
    int64_t tick = 0;
    int tempo = kDefaultTempo;
    for (const auto& c : map.changes) {
        // Example: at 480 ticks per quarter and no changes, 1000 ms is 1000000 µs, which gives
        // 1000000 × 480 / 500000 = 960 ticks.
        const double span = (double)(c.tick - tick) * tempo / map.ticksPerQuarter;
        if (us + span >= target) break;
        us += span;
        tick = c.tick;
        tempo = c.usPerQuarter;
    }
    return tick + (int64_t)((target - us) * map.ticksPerQuarter / tempo);
}

} // namespace kit
