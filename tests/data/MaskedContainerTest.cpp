/*
 * Tests the masking layer under the data files. maskRegion XORs a byte range in three passes
 * seeded from given bytes, stepping 1, 2 and 5 bytes. Applying it twice restores the range, only
 * the low three bits change, and all-zero seeds change nothing. The checksum is the byte sum of
 * the plain body, computed or verified in the same call. For each file kind, writeContainer,
 * unmaskBody and verifyBody must agree on the header layout and the seed positions.
 */
#include "data/MaskedContainer.h"

#include "core/GameRandom.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

std::vector<uint8_t> sample(size_t n) {
    std::vector<uint8_t> v(n);
    // Varied but repeatable bytes, so every range holds different values.
    for (size_t i = 0; i < n; ++i) v[i] = (uint8_t)(i * 37 + 11);
    return v;
}

TEST(MaskRegion, MaskingTwiceRestoresAnyRange) {
    const uint8_t seeds[3] = {3, 200, 17};
    for (size_t start : {0u, 1u, 3u, 10u})
        for (size_t end : {start, start + 1, start + 7, start + 13, start + 101}) {
            auto original = sample(120);
            auto buf = original;
            data::maskRegion(buf, start, end, seeds, 3, data::ChecksumMode::None, nullptr);
            // A change is only required for ranges longer than four bytes.
            if (end - start > 4) EXPECT_NE(buf, original) << start << ".." << end;
            data::maskRegion(buf, start, end, seeds, 3, data::ChecksumMode::None, nullptr);
            EXPECT_EQ(buf, original) << start << ".." << end;
        }
}

TEST(MaskRegion, PassesFollowTheRuntimeGeneratorByteForByte) {
    // The plain definition: pass p XORs every (1, 2, 5)-th byte with rand() >> 12 after srand(seed p).
    for (size_t start : {0u, 3u})
        for (size_t length : {0u, 1u, 7u, 8u, 9u, 40u, 41u, 1003u}) {
            // The first pass's seed follows the length, so runs of different lengths use different
            // streams.
            const uint8_t seeds[3] = {(uint8_t)(length + 1), 77, 255};
            auto expected = sample(start + length + 5);
            auto buf = expected;
            const size_t steps[3] = {1, 2, 5};
            for (int pass = 0; pass < 3; ++pass) {
                core::MsRand rand(seeds[pass]);
                for (size_t i = start; i < start + length; i += steps[pass]) expected[i] ^= (uint8_t)(rand.next() >> 12);
            }
            data::maskRegion(buf, start, start + length, seeds, 3, data::ChecksumMode::None, nullptr);
            EXPECT_EQ(buf, expected) << start << " + " << length;
        }
}

TEST(MaskRegion, OnlyTheLowThreeBitsChange) {
    const uint8_t seeds[3] = {9, 9, 9};
    auto buf = sample(64);
    auto original = buf;
    data::maskRegion(buf, 0, buf.size(), seeds, 3, data::ChecksumMode::None, nullptr);
    // The top five bits of every byte must come through unchanged.
    for (size_t i = 0; i < buf.size(); ++i) EXPECT_EQ(buf[i] & 0xF8, original[i] & 0xF8);
}

TEST(MaskRegion, AllZeroSeedsDoNothingEvenWithABadChecksum) {
    const uint8_t zero[3] = {0, 0, 0};
    auto buf = sample(20);
    uint8_t slot = 99;
    // With all seeds zero nothing is masked and Verify reports true, even though slot 99 is not
    // the sum.
    EXPECT_TRUE(data::maskRegion(buf, 0, 20, zero, 3, data::ChecksumMode::Verify, &slot));
    EXPECT_EQ(buf, sample(20));
}

TEST(MaskRegion, ChecksumIsTheByteSumOfThePlainBody) {
    const uint8_t seeds[3] = {1, 2, 3};
    auto buf = sample(50);
    // The expected checksum is the low byte of the sum of bytes 5..49 before masking.
    uint8_t sum = (uint8_t)std::accumulate(buf.begin() + 5, buf.end(), 0u);
    uint8_t slot = 0;
    data::maskRegion(buf, 5, 50, seeds, 3, data::ChecksumMode::Compute, &slot);
    EXPECT_EQ(slot, sum);
    // Seed count 0 with verify: only the comparison runs.
    data::maskRegion(buf, 5, 50, seeds, 3, data::ChecksumMode::None, nullptr);
    EXPECT_TRUE(data::maskRegion(buf, 5, 50, nullptr, 0, data::ChecksumMode::Verify, &slot));
    buf[20] ^= 1;
    // One flipped bit in the range changes the sum, so Verify now fails.
    EXPECT_FALSE(data::maskRegion(buf, 5, 50, nullptr, 0, data::ChecksumMode::Verify, &slot));
}

TEST(Container, WrittenFilesUnmaskAndVerify) {
    for (data::FileKind kind : {data::FileKind::Database, data::FileKind::Map, data::FileKind::Save}) {
        auto body = sample(300);
        // The file is the body plus headerLength bytes, with bytes 6 and 8 left zero.
        auto file = data::writeContainer(kind, body, 1234);
        const auto& layout = data::containerLayout(kind);
        ASSERT_EQ(file.size(), body.size() + layout.headerLength);
        EXPECT_TRUE(data::containerIsMasked(kind, file));
        EXPECT_EQ(file[6], 0);  // unused slot bytes
        EXPECT_EQ(file[8], 0);
        data::unmaskBody(kind, file);
        EXPECT_TRUE(std::equal(body.begin(), body.end(), file.begin() + layout.headerLength));
        // verifyBody covers the body only up to the length it is given.
        EXPECT_TRUE(data::verifyBody(kind, file, file.size()));
        // A change inside the decoded range fails; one after it goes unnoticed.
        auto changed = file;
        changed[layout.headerLength + 10] ^= 4;
        EXPECT_FALSE(data::verifyBody(kind, changed, changed.size()));
        auto tail = file;
        tail.push_back(0x55);  // bytes after the decoded end are not covered
        EXPECT_TRUE(data::verifyBody(kind, tail, file.size()));
    }
}

TEST(Container, GameDatSeedsAreTakenAtZeroEightSix) {
    auto body = sample(100);
    const uint8_t forced[3] = {11, 22, 33};
    // Forced seeds are written at offsets 0, 8 and 6 in that order, and the body starts at 10.
    auto file = data::writeContainer(data::FileKind::GameDat, body, 1, forced);
    EXPECT_EQ(file[0], 11);
    EXPECT_EQ(file[8], 22);
    EXPECT_EQ(file[6], 33);
    auto wrongOrder = file;
    const uint8_t swapped[3] = {11, 33, 22};
    // The same seeds taken in a different order do not restore the body.
    data::maskRegion(wrongOrder, 10, wrongOrder.size(), swapped, 3, data::ChecksumMode::None, nullptr);
    EXPECT_FALSE(std::equal(body.begin(), body.end(), wrongOrder.begin() + 10));
    data::unmaskBody(data::FileKind::GameDat, file);
    EXPECT_TRUE(std::equal(body.begin(), body.end(), file.begin() + 10));
}

} // namespace
