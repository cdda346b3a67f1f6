/*
 * Tests GameInfo, which holds a game's option bytes and texts. The tests check its defaults before
 * any load, the round trip through writeGameDat and parse, and that shorter lists keep the
 * remaining defaults. A damaged image must be refused and leave the defaults in place. A wrong
 * trailing marker is only reported through the out-flag. file() builds the GameInfoFile to write,
 * always with the words {1, 2}.
 */
#include "data/GameInfo.h"

#include "core/Text.h"
#include "data/DataReader.h"
#include "data/MaskedContainer.h"

#include <gtest/gtest.h>

using data::GameInfo;

namespace {

data::GameInfoFile file(std::vector<uint8_t> options, std::vector<std::string> texts) {
    return data::GameInfoFile{std::move(options), std::move(texts), {1, 2}};
}

TEST(GameInfo, DefaultsBeforeLoading) {
    GameInfo g;
    EXPECT_EQ(g.option(GameInfo::ChipSize), 32);
    EXPECT_EQ(g.option(GameInfo::FrameRate), 0);
    EXPECT_EQ(g.option(GameInfo::MessageLineSpacing), 6);
    EXPECT_EQ(g.option(GameInfo::PartySpeedFactor), 4);
    EXPECT_EQ(g.title(), core::sjis("新規ゲーム名"));
    EXPECT_EQ(g.text(1), "0000-0000");
    EXPECT_EQ(g.fontName(0), core::sjis("ＭＳ ゴシック"));
    EXPECT_EQ(g.option(200), 0);
}

TEST(GameInfo, RoundTripsWithTheScatteredKey) {
    GameInfo g;
    // Twenty option bytes and eight texts. LetterSpacing is written as the byte of -2 and read
    // back as -2, so that option is signed. The third text comes back as the archive key, although
    // the writer scatters it in the file.
    auto image = data::writeGameDat(file({16, 8, 4, 0, 2, 1, 0, 5, 0, 0, (uint8_t)-2, 6, 6, 0, 1, 4, 4, 0, 9, 9},
                                         {"Title", "x", "ignored", "F1", "", "", "", "S7"}),
                                    77);
    bool marker = false;
    // The out-flag reports whether the trailing marker matched.
    ASSERT_EQ(g.parse(image, &marker), GameInfo::LoadResult::Ok);
    EXPECT_TRUE(marker);
    EXPECT_EQ(g.options().size(), 20u);
    EXPECT_EQ(g.option(GameInfo::ChipSize), 16);
    EXPECT_EQ(g.option(GameInfo::LetterSpacing), -2);
    EXPECT_EQ(g.option(GameInfo::MidiFlag), 1);  // always set after loading
    EXPECT_EQ(g.title(), "Title");
    EXPECT_EQ(g.archiveKey(), "ignored");  // the key is written scattered and reassembled
    EXPECT_EQ(g.text(GameInfo::FirstSystemString), "S7");
    EXPECT_EQ(g.fontName(1), core::sjis("ＭＳ ゴシック"));
    EXPECT_EQ(g.words(), (std::vector<int16_t>{1, 2}));
}

TEST(GameInfo, ShortListsKeepTheDefaults) {
    GameInfo g;
    // Five options and one text: the options list still has 18 slots, and every text and option
    // not given keeps its default.
    auto image = data::writeGameDat(file({32, 8, 8, 1, 1}, {"T"}), 5);
    ASSERT_EQ(g.parse(image, nullptr), GameInfo::LoadResult::Ok);
    EXPECT_EQ(g.options().size(), 18u);
    EXPECT_EQ(g.option(GameInfo::MessageLineSpacing), 6);
    EXPECT_EQ(g.title(), "T");
    EXPECT_EQ(g.text(1), "0000-0000");
    EXPECT_EQ(g.archiveKey(), "");
}

TEST(GameInfo, DamagedFiles) {
    // Three bad images: four option bytes leave the frame-rate divider at 0, the file is cut to 30
    // bytes, and a 3-byte image. Each must be Damaged and leave ChipSize at its default 32.
    auto good = data::writeGameDat(file({32, 8, 8, 1, 1}, {"T", "", "key"}), 5);
    // Four option bytes leave the frame-rate divider at 0: unusable.
    auto noRate = data::writeGameDat(file({32, 8, 8, 1}, {"T"}), 5);
    auto truncated = good;
    truncated.resize(30);
    struct Case {
        const char* name;
        std::vector<uint8_t> image;
    };
    for (const Case& c : {Case{"no rate", noRate}, Case{"truncated", truncated}, Case{"tiny", {1, 2, 3}}}) {
        GameInfo g;
        EXPECT_EQ(g.parse(c.image, nullptr), GameInfo::LoadResult::Damaged) << c.name;
        EXPECT_EQ(g.option(GameInfo::ChipSize), 32) << c.name;
    }
}

TEST(GameInfo, KeyTablesOutsideTheFileAreDamage) {
    auto image = data::writeGameDat(file({32, 8, 8, 1, 1}, {"T", "", "key"}), 5);
    // The fields are walked in file order past the options, texts, two ints and the words list,
    // reaching P1, the next field.
    data::unmaskBody(data::FileKind::GameDat, image);
    // Find P1 (after the words list) and point it past the end; write unmasked.
    data::DataReader r(image);
    r.seek(10);
    r.byteList();
    int32_t n = r.count(4);
    for (int i = 0; i < n; ++i) r.string();
    r.i32();
    r.i32();
    r.int16List();
    size_t p1At = r.pos();
    // Clearing the three seed bytes marks the image as unmasked, so the patched plain bytes are
    // read as they are.
    image[0] = image[6] = image[8] = 0;  // unmasked file
    uint32_t far = (uint32_t)image.size();
    // P1 is set little-endian to the file size, pointing just past the end.
    for (int i = 0; i < 4; ++i) image[p1At + i] = (uint8_t)(far >> (8 * i));
    GameInfo g;
    EXPECT_EQ(g.parse(image, nullptr), GameInfo::LoadResult::Damaged);
}

TEST(GameInfo, WrongMarkerIsReportedButLoads) {
    // Flipping the last byte spoils only the trailing marker. Parsing succeeds and clears the
    // out-flag.
    auto image = data::writeGameDat(file({32, 8, 8, 1, 1}, {"T"}), 5);
    data::unmaskBody(data::FileKind::GameDat, image);
    image[0] = image[6] = image[8] = 0;
    image.back() ^= 0xFF;  // the marker is the last byte the writer puts down
    GameInfo g;
    bool marker = true;
    EXPECT_EQ(g.parse(image, &marker), GameInfo::LoadResult::Ok);
    EXPECT_FALSE(marker);
}

} // namespace
