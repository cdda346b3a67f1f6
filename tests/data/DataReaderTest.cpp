/*
 * Round-trips each primitive of the binary format through DataWriter and DataReader, then checks
 * how the reader handles bad input. Strings carry a 4-byte length but end at their first zero
 * byte. A read past the end returns 0, marks the reader damaged, and every later read also returns
 * 0. count checks a claimed element count against the bytes that remain.
 */
#include "data/DataReader.h"

#include <gtest/gtest.h>

namespace {

TEST(DataReader, DecodesThePrimitives) {
    data::DataWriter w;
    w.u8(7);
    w.i16(-2);
    w.i32(-100000);
    w.string("abc");
    w.shortString("xy");
    w.saveString("save");
    w.byteList({1, 2});
    w.int32List({-1, 5});
    std::vector<uint8_t> img = w.take();
    data::DataReader r(img);
    EXPECT_EQ(r.u8(), 7);
    EXPECT_EQ(r.i16(), -2);
    EXPECT_EQ(r.i32(), -100000);
    EXPECT_EQ(r.string(), "abc");
    EXPECT_EQ(r.shortString(), "xy");
    EXPECT_EQ(r.saveString(), "save");
    EXPECT_EQ(r.byteList(), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(r.int32List(), (std::vector<int32_t>{-1, 5}));
    // Every byte written was consumed, with no damage along the way.
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(DataReader, StringsEndAtTheirFirstZeroAndMayBeEmpty) {
    // The first string claims 5 bytes: 'a', 0, 'b', 'c', 0. The text stops at the first zero,
    // giving "a", and all 5 bytes are skipped. The next length is 0, which gives an empty string.
    std::vector<uint8_t> img = {5, 0, 0, 0, 'a', 0, 'b', 'c', 0, 0, 0, 0, 0};
    data::DataReader r(img);
    EXPECT_EQ(r.string(), "a");
    EXPECT_EQ(r.string(), "");
    EXPECT_TRUE(r.ok());
}

TEST(DataReader, ReadsPastTheEndMarkTheImageDamaged) {
    std::vector<uint8_t> img = {1, 0};
    data::DataReader r(img);
    // An i32 needs 4 bytes but only 2 remain, so the read returns 0.
    EXPECT_EQ(r.i32(), 0);
    EXPECT_TRUE(r.damaged());
    EXPECT_EQ(r.u8(), 0);  // and stay so
}

TEST(DataReader, CountsLargerThanTheRestOrNegativeAreDamage) {
    struct Case {
        int32_t count;
        size_t element;
        size_t extra;
        bool ok;
    };
    // count succeeds only when count times element fits in what remains after the count itself. 3
    // x 4 = 12 fits in 12 bytes, while 4 x 4 = 16 does not. A count of -1 fails, and 0x7FFFFFFF x
    // 4 must fail without overflowing. An element size of 0 accepts a count of 2 with nothing
    // left. A failed count returns 0.
    for (Case c : {Case{3, 4, 12, true}, Case{4, 4, 12, false}, Case{-1, 1, 8, false},
                   Case{0x7FFFFFFF, 4, 4, false}, Case{2, 0, 0, true}}) {
        data::DataWriter w;
        w.i32(c.count);
        for (size_t i = 0; i < c.extra; ++i) w.u8(0);
        auto img = w.take();
        data::DataReader r(img);
        int32_t n = r.count(c.element);
        EXPECT_EQ(r.ok(), c.ok) << c.count;
        EXPECT_EQ(n, c.ok ? c.count : 0);
    }
    data::DataWriter w;
    // A string length far beyond the image gives an empty string and marks the reader damaged.
    w.i32(1000000000);  // a string length far beyond the image
    auto img = w.take();
    data::DataReader r(img);
    EXPECT_EQ(r.string(), "");
    EXPECT_TRUE(r.damaged());
}

} // namespace
