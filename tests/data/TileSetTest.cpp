/*
 * Checks the tile set codec and loader. writeTileSets builds a byte image, parseTileSets reads it
 * back as a status, a format and the sets, and loadTileSets reads Data/BasicData/TileSetData.dat
 * through a headless kit, reporting failures as message boxes or errors. The tests damage single
 * bytes of a written image (byte 10, a record marker, the last byte, a letter of a name) and check
 * how each damage is classified.
 */
#include "data/TileSet.h"

#include "data/MaskedContainer.h"
#include "support/HeadlessKit.h"

#include <gtest/gtest.h>

using data::TileSet;
using S = data::TileSetParse::Status;

namespace {

// The first set tests the codec's edge cases: empty image names among the eight, a repeated tag 9,
// and an attribute 0x10F that needs more than one byte. The second set keeps its default name and
// has empty lists.
std::vector<TileSet> sample() {
    std::vector<TileSet> sets(2);
    sets[0].name = "field";
    sets[0].images = {"base.png", "water.png", "", "", "", "", "", "grass.png"};
    sets[0].tags = {0, 1, 2, 3, 4, 5, 6, 7, 9, 9};
    sets[0].attributes = {0, 0x0F, 0, 0, 0, 0, 0, 0, 0x10, 0x100 | 0x0F};
    sets[1].tags = {};
    sets[1].attributes = {};
    return sets;
}

TEST(TileSetFile, RoundTripInBothFormats) {
    for (uint8_t format : {data::kTileSetsWordAttributes, data::kTileSetsByteAttributes}) {
        auto p = data::parseTileSets(data::writeTileSets(sample(), 4, format));
        ASSERT_EQ(p.status, S::Ok);
        EXPECT_EQ(p.format, format == data::kTileSetsByteAttributes ? 1 : 2);
        ASSERT_EQ(p.sets.size(), 2u);
        EXPECT_EQ(p.sets[0].name, "field");
        EXPECT_EQ(p.sets[0].images, sample()[0].images);
        EXPECT_EQ(p.sets[0].tags, sample()[0].tags);
        // One-byte attributes keep the low byte only: 0x10F becomes 0x0F, never 0x100.
        const int32_t last = format == data::kTileSetsByteAttributes ? 0x0F : 0x10F;
        EXPECT_EQ(p.sets[0].attributes, (std::vector<int32_t>{0, 0x0F, 0, 0, 0, 0, 0, 0, 0x10, last}));
        // No tags and no attributes leave both lists empty.
        EXPECT_TRUE(p.sets[1].tags.empty());
        EXPECT_TRUE(p.sets[1].attributes.empty());
    }
}

// Bytes of 0x80 and above must come back as 144 and 255, not as negative numbers from a signed
// read.
TEST(TileSetFile, ByteAttributesAreUnsigned) {
    std::vector<TileSet> sets(1);
    sets[0].attributes = {0x90, 0xFF};
    auto p = data::parseTileSets(data::writeTileSets(sets, 4, data::kTileSetsByteAttributes));
    ASSERT_EQ(p.status, S::Ok);
    EXPECT_EQ(p.sets[0].attributes, (std::vector<int32_t>{0x90, 0xFF}));
}

TEST(TileSetFile, Markers) {
    auto plain = data::writeTileSets(sample(), 4, data::kTileSetsWordAttributes, false);
    auto withEnd = [&](uint8_t end) {
        auto image = plain;
        image.back() = end;
        return image;
    };
    auto badFormat = plain;
    badFormat[10] = 0xCE;
    auto badRecord = plain;
    // The record marker of the first set follows its name and eight image names.
    const size_t recordMarker = 10 + 1 + 4 + (4 + 6) + (4 + 9) + (4 + 10) + 5 * (4 + 1) + (4 + 10);
    ASSERT_EQ(badRecord[recordMarker], 0xFF);
    badRecord[recordMarker] = 0;
    auto truncated = plain;
    truncated.resize(truncated.size() - 9);
    EXPECT_EQ(data::parseTileSets(withEnd(0xD0)).status, S::BadEnd);  // 0xD0 files end with 0xCF too
    EXPECT_EQ(data::parseTileSets(badFormat).status, S::BadFormat);
    auto p = data::parseTileSets(badRecord);
    // A wrong record marker is counted, not treated as fatal, so the parse still succeeds.
    EXPECT_EQ(p.status, S::Ok);
    EXPECT_EQ(p.recordMarkerFaults, 1);
    // Cutting nine bytes off the end gives Damaged rather than BadEnd.
    EXPECT_EQ(data::parseTileSets(truncated).status, S::Damaged);
}

struct Loader : testsupport::HeadlessKit {
    // Starts with one empty set and format 0, so the tests can see whether a failed load left its
    // outputs untouched.
    std::vector<TileSet> sets{TileSet{}};
    int format = 0;
    bool load() { return data::loadTileSets(*kit, errors, sets, format); }
};

TEST(LoadTileSets, MissingAndBadFormatFailSilently) {
    Loader f;
    EXPECT_FALSE(f.load());
    auto bad = data::writeTileSets(sample(), 4, data::kTileSetsWordAttributes, false);
    bad[10] = 0;
    f.write("Data/BasicData/TileSetData.dat", bad);
    EXPECT_FALSE(f.load());
    EXPECT_TRUE(f.boxes().empty());
    // Neither a missing file nor a bad byte 10 shows a message box or changes sets and format.
    EXPECT_EQ(f.sets.size(), 1u);
    EXPECT_EQ(f.format, 0);
}

TEST(LoadTileSets, EndMarkerFailureIsReported) {
    Loader f;
    auto image = data::writeTileSets(sample(), 4, data::kTileSetsWordAttributes, false);
    image.back() = 0xD0;
    f.write("Data/BasicData/TileSetData.dat", image);
    EXPECT_FALSE(f.load());
    EXPECT_EQ(f.boxes(), std::vector<std::string>{"ファイル読み込みエラー|タイルセットデータの読み込みに失敗しました"});
    // The format is already set to 2 although the end marker failed, unlike the case of a bad byte
    // 10.
    EXPECT_EQ(f.format, 2);
}

TEST(LoadTileSets, GoodFileAndChecksum) {
    Loader f;
    auto good = data::writeTileSets(sample(), 4);
    f.write("Data/BasicData/TileSetData.dat", good);
    EXPECT_TRUE(f.load());
    EXPECT_EQ(f.sets.size(), 2u);
    auto tampered = good;
    // The first name's length starts at byte 15 and its letters at 19, so byte 20 is inside
    // "field". The image still parses, and only the checksum of this write catches the change.
    tampered[20] ^= 0x40;  // a letter of the first name
    f.write("Data/BasicData/TileSetData.dat", tampered);
    EXPECT_FALSE(f.load());
    ASSERT_EQ(f.errors.messages.size(), 1u);
    EXPECT_EQ(f.errors.exitStatus, 1);
}

} // namespace
