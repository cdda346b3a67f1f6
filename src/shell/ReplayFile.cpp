/*
 * Writes and reads the text replay log: a header line, then one "code value" pair per line;
 * parsing stops with a message at the first malformed line.
 */
#include "shell/ReplayFile.h"

#include <sstream>

namespace shell {

std::string formatReplay(const ReplayRecords& r) {
    std::string out = "REPLAY 1\n";
    // Only pairs present in both vectors are written; surplus entries of the longer one are
    // dropped.
    for (size_t i = 0; i < r.codes.size() && i < r.values.size(); ++i)
        out += std::to_string(r.codes[i]) + " " + std::to_string(r.values[i]) + "\n";
    return out;
}

std::optional<ReplayRecords> parseReplay(const std::string& text, std::string* error) {
    std::istringstream in(text);
    std::string line;
    // rfind at position 0 is a prefix test, so a header with trailing text still passes.
    if (!std::getline(in, line) || line.rfind("REPLAY 1", 0) != 0) {
        if (error) *error = "not a replay file (the first line must be \"REPLAY 1\")";
        return std::nullopt;
    }
    ReplayRecords r;
    int lineNo = 1;
    while (std::getline(in, line)) {
        ++lineNo;
        // Skipped lines still count toward lineNo, so error messages give the file's real line.
        if (line.empty() || line == "\r" || line[0] == '#') continue;
        std::istringstream ls(line);
        // Read as long long so values beyond int32 can be range-checked; a trailing CR is
        // whitespace, while an extra token like "3 16 x" or a code of 256 fails.
        long long code = -1, value = 0;
        std::string rest;
        if (!(ls >> code >> value) || (ls >> rest) || code < 0 || code > 255 || value < INT32_MIN ||
            value > INT32_MAX) {
            if (error) *error = "line " + std::to_string(lineNo) + ": expected \"CODE VALUE\"";
            return std::nullopt;
        }
        r.codes.push_back((uint8_t)code);
        r.values.push_back((int32_t)value);
    }
    return r;
}

} // namespace shell
