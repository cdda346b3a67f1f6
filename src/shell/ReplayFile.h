#pragma once
// Replay logs on disk, for authors who record a play session and play it back
// (--record-replay / --replay). A text file:
//
//   REPLAY 1
//   250 1234567      <- seed record: the random generator at a play-cycle start
//   240 0            <- 240 frames without input
//   3 16             <- 3 frames with confirm held
//
// one record per line, "code value"; the input byte bits are up, down, left,
// right, confirm, cancel, sub, fourth (bit 0 .. 7).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shell {

struct ReplayRecords {
    std::vector<uint8_t> codes;
    std::vector<int32_t> values;
    void append(const std::vector<uint8_t>& c, const std::vector<int32_t>& v) {
        codes.insert(codes.end(), c.begin(), c.end());
        values.insert(values.end(), v.begin(), v.end());
    }
};

std::string formatReplay(const ReplayRecords& r);
// Nothing (and `error` set) for a malformed file.
std::optional<ReplayRecords> parseReplay(const std::string& text, std::string* error);

} // namespace shell
