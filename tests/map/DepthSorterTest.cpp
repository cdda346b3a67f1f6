#include "map/DepthSorter.h"

#include <gtest/gtest.h>

using map::SortEntry;
using map::SortItem;

namespace {

std::vector<int> rowsOf(const std::vector<SortItem>& items) {
    std::vector<int> rows;
    for (const SortItem& i : items)
        if (i.isRow) rows.push_back(i.value);
    return rows;
}

std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

struct RowCase {
    int tileSize, height, cameraY;  // camera in map pixels
    int firstRow, lastRow;
    int firstSlot;  // the slot the first request comes before
};

class RowRequests : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowRequests, FollowTheCameraInsideItsTile) {
    const RowCase& c = GetParam();
    map::DepthSorter sorter;
    const auto& items = sorter.sort({}, {c.tileSize, c.height, c.cameraY * 4, false});
    EXPECT_EQ(rowsOf(items), range(c.firstRow, c.lastRow));
    // Each request comes at the slot where g mod q = u: with an event in every
    // slot, the first request is preceded by exactly firstSlot events (slots 0 .. firstSlot - 1).
    std::vector<SortEntry> events;
    const int q = c.tileSize / 8;
    for (int slot = 0; slot < 3 * q; ++slot) {
        SortEntry e;
        e.y = (c.cameraY + slot * 8 - 8 - c.tileSize) * 4;  // bucket = slot - 1
        e.cellHeight = c.tileSize;
        events.push_back(e);
    }
    const auto& mixed = sorter.sort(events, {c.tileSize, c.height, c.cameraY * 4, false});
    int before = 0;
    for (const SortItem& i : mixed) {
        if (i.isRow) break;
        ++before;
    }
    EXPECT_EQ(before, c.firstSlot);
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, RowRequests,
    ::testing::Values(
        // A camera on a tile boundary of a 32-pixel game: requests at slots 2, 6, 10, ...
        RowCase{32, 15, 0, -1, 15, 2}, RowCase{32, 15, 64, 1, 17, 2},
        RowCase{32, 15, 8, -1, 15, 1},    // inside the upper half: u = 1
        RowCase{32, 15, 20, 0, 16, 4},    // lower half: u = 0
        RowCase{32, 15, 28, 0, 16, 2},    // the last quarter: u = 2, one tile further
        RowCase{32, 15, -8, -1, 15, 3},   // above the map: u = 3
        RowCase{32, 15, -4, -1, 15, 2},   // u = 2
        RowCase{32, 15, -20, -2, 14, 1},  // w mod T >= T/2: u = 1
        RowCase{16, 15, 0, -1, 15, 2}, RowCase{16, 15, 4, -1, 15, 1}, RowCase{16, 15, 12, 0, 16, 2},
        // Requests stop at the last bucket: a small map has few of them.
        RowCase{32, 20, 0, -1, 15, 2}, RowCase{32, 3, 0, -1, 1, 2}));

SortEntry at(SortEntry::Kind kind, int tileRow, bool passThrough = false, bool onTop = false) {
    SortEntry e;
    e.kind = kind;
    e.y = tileRow * 32 * 4;
    e.cellHeight = 32;
    e.passThrough = passThrough;
    e.onTop = onTop;
    return e;
}

TEST(DepthSort, CharactersBetweenTheRowsTheyStandOn) {
    using K = SortEntry::Kind;
    const std::vector<SortEntry> entries = {
        at(K::MapEvent, 5),               // 0: an event on row 5
        at(K::MapEvent, 2, true),         // 1: pass-through: before every row
        at(K::MapEvent, 9, false, true),  // 2: always on top: after every row
        at(K::Hero, 5),                   // 3
        at(K::Follower, 6),               // 4
        at(K::MapEvent, 7),               // 5
    };
    map::DepthSorter sorter;
    const auto& items = sorter.sort(entries, {32, 15, 0, false});
    std::vector<std::string> order;
    for (const SortItem& i : items)
        order.push_back(i.isRow ? "r" + std::to_string(i.value) : "c" + std::to_string(i.value));
    const std::vector<std::string> expected = {"c1",  "r-1", "r0",  "r1", "r2", "r3", "r4", "c0", "c3",
                                               "r5",  "c4",  "r6",  "c5", "r7", "r8", "r9", "r10", "r11",
                                               "r12", "r13", "r14", "r15", "c2"};
    EXPECT_EQ(order, expected);
}

TEST(DepthSort, LoopingMapsRaiseKeysAboveTheTop) {
    SortEntry e = at(SortEntry::Kind::MapEvent, 0);
    e.y = -5 * 32 * 4;  // five rows above the camera, one row of graphics: key -128
    map::DepthSorter sorter;
    auto count = [&](bool loop) {
        int n = 0;
        for (const SortItem& i : sorter.sort({e}, {32, 15, 0, loop})) n += !i.isRow;
        return n;
    };
    EXPECT_EQ(count(false), 0);  // bucket -16: not drawn
    EXPECT_EQ(count(true), 1);   // key raised by 15 x 32 to 352: drawn
}

// After a transfer the whole party stands on the hero's square: each member is
// drawn over those who walk behind it, the hero over everyone. Events of the
// slot still come first; a follower a row lower is still drawn later.
TEST(DepthSort, ThePartyOnOneSquareShowsTheHeroOnTop) {
    using K = SortEntry::Kind;
    const std::vector<SortEntry> entries = {
        at(K::MapEvent, 5),  // 0
        at(K::Hero, 5),      // 1
        at(K::Follower, 5),  // 2: the first follower
        at(K::Follower, 5),  // 3
        at(K::Follower, 6),  // 4: a row lower
        at(K::Follower, 5),  // 5
    };
    map::DepthSorter sorter;
    std::vector<int> order;
    for (const SortItem& i : sorter.sort(entries, {32, 15, 0, false}))
        if (!i.isRow) order.push_back(i.value);
    EXPECT_EQ(order, (std::vector<int>{0, 5, 3, 2, 1, 4}));
}

} // namespace
