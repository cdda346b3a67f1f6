/*
 * Tests for the text form of replay records: a round trip through formatReplay and parseReplay,
 * and the inputs parseReplay must refuse.
 */
#include "shell/ReplayFile.h"

#include <gtest/gtest.h>

namespace {

TEST(ReplayFile, RoundTrips) {
    shell::ReplayRecords r;
    r.append({250, 240, 3, 250, 1}, {-7, 0, 16, 99, 128});
    std::string error;
    auto back = shell::parseReplay(shell::formatReplay(r), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->codes, r.codes);
    EXPECT_EQ(back->values, r.values);
}

TEST(ReplayFile, RefusesWhatItCannotRead) {
    std::string error;
    // These are refused: empty text, the wrong header, one or three numbers on a line, codes 256
    // or -1, and a value of 9999999999.
    for (const char* bad : {"", "REPLAY 2\n", "REPLAY 1\n1\n", "REPLAY 1\n256 0\n", "REPLAY 1\n1 2 3\n",
                            "REPLAY 1\n-1 0\n", "REPLAY 1\n1 9999999999\n"})
        EXPECT_FALSE(shell::parseReplay(bad, &error)) << bad;
    EXPECT_TRUE(shell::parseReplay("REPLAY 1\n# comment\n\n5 1\r\n", &error));
}

} // namespace
