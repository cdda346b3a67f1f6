/*
 * These tests check the system-variable table of event::SystemVariables, reading and writing
 * numbered integers and strings against a GameState. The fixture takes the variables and the live
 * state from eventtest::Store and converts strings from CP932 to UTF-8 for comparison. The cases
 * cover fresh defaults and writes that wrap, clamp or are refused. They also cover key-slot swaps,
 * volumes scaled by their master, writes the host feels at once, and scroll limits. Writes into a
 * separate GameState change only that object and never call the host.
 */
#include "event/SystemVariables.h"

#include "event/EventFixture.h"
#include "kit/Encoding.h"

#include <gtest/gtest.h>

namespace {

// The helpers always pass the store's own state, so the host records every write made through
// them.
struct SystemVariables : public ::testing::Test, eventtest::Store {
    event::SystemVariables& sys() { return store.systemVariables(); }
    int32_t read(int i) { return sys().read(state, i); }
    void write(int i, int32_t v) { sys().write(state, i, v); }
    std::string readString(int i) { return kit::cp932ToUtf8(sys().readString(i)); }
};

TEST_F(SystemVariables, FreshValues) {
    struct Case {
        int index;
        int32_t value;
    } cases[] = {
        {0, 0},     {1, -1},    {4, -1},    {5, 320},   {6, 137},   {8, 22},    {9, 120},   {10, 1},
        {11, 1000000}, {12, 0}, {13, 0},    {14, 1},    {15, 16},   {16, 5},    {17, -1},   {20, -1},
        {22, 0},    {23, 4},    {24, 0},    {26, -1},   {27, -1},   {28, 0},    {33, 0},    {34, -1},
        {35, 0},    {37, 2},    {40, 150},  {41, 400},  {43, 0},    {48, 0},    {52, 144},  {53, 145},
        {54, 146},  {55, 301},  {56, 302},  {57, 303},  {61, -1},   {65, 255},  {66, -1},   {71, 10},
        {72, 20},   {74, 1},    {77, 2024}, {78, 2},    {79, 29},   {80, 23},   {81, 59},   {82, 58},
        {84, 1},    {85, 0},    {87, -1},   {91, -1},   {92, -1},   {100, 100}, {102, 100}, {103, -1},
        {104, 0},   {106, -1},  {200, -1},  {-1, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(read(c.index), c.value) << c.index;
}

// 16-bit and byte fields keep the low bits: 70000 − 65536 = 4464, 300 − 256 = 44, and 32768 reads
// back as −32768. Read-only entries and missing indices keep their fresh values.
TEST_F(SystemVariables, WritesThatWrapClampOrRefuse) {
    struct Case {
        int index;
        int32_t written, read;
    } cases[] = {
        {15, 0, 1},      {16, -7, 1},       {15, 30, 30},       // repeat timing: at least 1
        {22, 7, 3},      {22, -4, 0},       {22, 2, 2},         // cursor blend: 0..3
        {5, 70000, 4464}, {6, -1, -1},      {36, 65537, 1},     // 16-bit fields keep the low bits
        {40, 32768, -32768}, {37, 0, 0},
        {14, 300, 44},                                          // a byte
        {100, -5, 0},    {102, -1, 0},      {102, 250, 250},    // masters: never negative
        {12, 1, 0},      {13, 1, 0},        {20, 3, -1},        // read only
        {23, 9, 4},      {24, 1, 0},        {31, 5, 0},
        {32, 5, 0},      {35, 1, 0},        {39, 1, 0},
        {43, 9, 0},      {84, 0, 1},        {85, 1, 0},
        {26, 5, -1},     {200, 5, -1},                          // no variable there
        {28, 9999999, 9999999}, {29, 3600, 3600}, {25, 3, 3},
        {87, -2, -2},    {91, 4, 4},
    };
    // All cases share one fixture in order, so a repeated index sees the earlier write, for
    // example index 22 taking 7 → 3, then −4 → 0, then 2 → 2.
    for (const Case& c : cases) {
        write(c.index, c.written);
        EXPECT_EQ(read(c.index), c.read) << c.index << " <- " << c.written;
    }
}

// A key already held by another slot is swapped rather than shared: 53 gets back the 144 that 52
// gave up. A value that is not a pad button, 400, is refused and 56 keeps 302. The name strings
// follow the new keys.
TEST_F(SystemVariables, KeyConfigurationSwapsTakenKeys) {
    write(52, 145);  // confirm takes X, the cancel key
    EXPECT_EQ(read(52), 145);
    EXPECT_EQ(read(53), 144);
    write(55, 303);  // confirm takes button 3 from sub
    EXPECT_EQ(read(55), 303);
    EXPECT_EQ(read(57), 301);
    write(56, 400);  // not a pad button
    EXPECT_EQ(read(56), 302);
    EXPECT_EQ(readString(1), "X");
    EXPECT_EQ(readString(2), "Z");
    EXPECT_EQ(readString(4), "ボタン3");
    EXPECT_EQ(readString(6), "ボタン1");
    sys().writeString(4, "x");  // names are read only
    EXPECT_EQ(readString(4), "ボタン3");
}

TEST_F(SystemVariables, VolumesFollowTheirMasters) {
    write(100, 50);
    write(95, 80);
    EXPECT_EQ(read(95), 40);  // 80 x 50 / 100
    write(100, 100);
    EXPECT_EQ(read(95), 80);  // 40 x 100 / 50
    write(101, 0);
    write(97, 70);
    EXPECT_EQ(read(97), 0);
    write(101, 50);  // the old master was 0: scaled from the entry's volume (80) instead
    EXPECT_EQ(read(97), 40);
    // Each volume write reports the group it changed: indices 100 and 95 report group 0, and 101
    // and 97 report group 1.
    EXPECT_EQ(host.volumeChanges, (std::vector<int>{0, 0, 0, 1, 1, 1}));
    // A save's copy keeps the values without touching the live sound.
    event::GameState saved;
    // Writing to a copy sets masterVolumes[0] but leaves bgmVolume at 100 and makes no host call.
    sys().write(saved, 100, 10);
    EXPECT_EQ(saved.masterVolumes[0], 10);
    EXPECT_EQ(saved.bgmVolume, 100);
    EXPECT_EQ(host.volumeChanges.size(), 6u);
}

// Frame skip and cursor writes reach the host immediately. 71 and 72 read back unchanged. Writes
// to the saved copy add no cursor or scroll entries.
TEST_F(SystemVariables, WritesThatActOnThePlayerAtOnce) {
    write(33, 2);
    write(74, 0);
    write(71, 300);
    write(72, 200);
    EXPECT_EQ(host.frameSkip, (std::vector<int>{2}));
    EXPECT_EQ(host.cursor, (std::vector<bool>{false}));
    EXPECT_EQ(read(74), 0);
    EXPECT_EQ(read(71), 300);
    EXPECT_EQ(read(72), 200);
    event::GameState saved;
    sys().write(saved, 74, 1);
    sys().write(saved, 104, 100);
    EXPECT_EQ(host.cursor.size(), 1u);
    EXPECT_EQ(host.scrolls[0], 0);
    write(104, 5000);  // a 30-tile map without loop: at most (30 - 20) x 32
    write(105, -9);
    // The host receives four times the clamped scroll value, and the negative write to 105 clamps
    // to 0.
    EXPECT_EQ(host.scrolls[0], 320 * 4);
    EXPECT_EQ(read(104), 320);
    EXPECT_EQ(read(105), 0);
}

// Without looping, x on a 30-wide map with 32-pixel tiles caps at 320 and never goes below 0.
// Looping on that axis widens the range to 640 and −319. A map no larger than the screen stays at
// its corner.
TEST(ScrollLimits, ByLoopAndTileSize) {
    struct Case {
        int axis, value;
        event::MapGeometry map;
        int tileSize, result;
    } cases[] = {
        {0, 5000, {30, 20, false, false}, 32, 320},  {0, -5, {30, 20, false, false}, 32, 0},
        {0, 5000, {30, 20, true, false}, 32, 640},   {0, -5000, {30, 20, true, false}, 32, -319},
        {1, 5000, {30, 20, false, false}, 32, 161},  {1, -5000, {30, 20, false, true}, 32, -241},
        {1, 5000, {30, 20, false, true}, 16, 201},   {1, 5000, {30, 20, false, false}, 16, 81},
        // A map smaller than the screen keeps the camera at its corner.
        {0, 100, {12, 9, false, false}, 32, 0},      {1, 100, {12, 9, false, false}, 32, 0},
        {0, -100, {12, 9, false, false}, 16, 0},     {1, 5000, {20, 15, false, false}, 32, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(event::clampScroll(c.axis, c.value, c.map, c.tileSize), c.result) << c.axis << " " << c.value;
}

// The proxy write goes to the host. Index 30 sets only panoramaTextChanged. 25 and 49 mirror the
// last message and choice 9 and ignore writes, while 33, 10, 0 and 99 read empty.
TEST_F(SystemVariables, SystemStrings) {
    EXPECT_EQ(readString(20), "proxy.example");
    EXPECT_EQ(readString(21), "8080");
    sys().writeString(20, "other");
    EXPECT_EQ(host.proxy[0], "other");
    sys().writeString(26, "<");
    sys().writeString(27, ">");
    EXPECT_EQ(readString(26), "<");
    EXPECT_EQ(readString(27), ">");
    sys().writeString(30, "pano.png");
    EXPECT_EQ(readString(30), "pano.png");
    EXPECT_TRUE(state.panoramaTextChanged);
    EXPECT_FALSE(state.fogTextChanged);
    state.lastMessageText = "hello";
    state.choiceTexts[9] = "ten";
    sys().writeString(25, "x");
    sys().writeString(33, "x");
    EXPECT_EQ(readString(25), "hello");
    EXPECT_EQ(readString(49), "ten");
    EXPECT_EQ(readString(33), "");
    EXPECT_EQ(readString(10), "");  // no hero yet
    EXPECT_EQ(readString(0), "");
    EXPECT_EQ(readString(99), "");
}

} // namespace
