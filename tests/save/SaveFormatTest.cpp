// The save body: written and read back byte for byte, texts cut safely, old
// layouts, and damaged files refused without a crash.
#include "core/Text.h"
#include "save/SaveFormat.h"

#include <gtest/gtest.h>

using namespace save;

namespace {

// Builds a character whose fields nearly all differ from their defaults. x is derived from id, so
// id 5 gives x 15 and id -2 gives x 8. Records built from different ids therefore differ, and a
// round trip that dropped, swapped or reordered a field shows up as an unequal record.
CharacterRecord character(int id) {
    CharacterRecord c;
    c.id = id;
    c.x = 10 + id;
    c.y = -3;
    c.heightOffset = 4;
    c.erased = 1;
    c.graphicFile = "CharaChip\\hero.png";
    c.direction = 6;
    c.routeActive = 1;
    c.route.moveType = 1;
    c.route.commands.push_back({3, {1, 2}, "x"});
    c.savedRoute.routeFlags = 5;
    c.moveType = 2;
    c.routeIndex = 7;
    c.onTop = 1;
    c.extra = {1, -1};
    return c;
}

// Fills every section of a save with non-default values and edge cases. These include a negative
// scroll, a name with an inner zero byte, empty strings, a negative picture number and the picture
// number 100000, and a second, empty database type. Any field the writer or reader handles wrongly
// then breaks the round trip.
SaveData sample() {
    SaveData s;
    s.map.number = 4;
    s.map.scrollX = 128;
    s.map.scrollY = -64;
    s.map.hasTiles = true;
    s.map.width = 3;
    s.map.height = 2;
    // Each of the three layers gets width * height = 3 * 2 = 6 values, l * 100 + i, so the tile
    // count matches the declared size. Layer 2, tile 5 holds 205.
    for (int l = 0; l < 3; ++l)
        for (int i = 0; i < 6; ++i) s.map.layers[l].push_back(l * 100 + i);
    s.map.tileImages[0] = "MapChip\\base.png";
    s.map.tileAttributes = {0, 1, 0x100, 0x10};
    s.map.events = {character(0), character(5)};
    s.map.extra = {42};
    s.engine.playTime = 3600;
    s.engine.drawSpeed = 0.34f;
    s.engine.screenTone = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // The length argument 3 is needed: without it the string constructor stops at the zero byte
    // and keeps only "b".
    s.engine.storedPartyGraphics = {"a.png", std::string("b\0c", 3), ""};
    s.engine.followerShadows = {1, 2};
    s.engine.keys.keys[1] = 128;
    s.engine.messagePrefix = core::sjis("「");
    s.engine.masterVolumes = {50, 60, 70};
    s.engine.bgmResume = {"BGM\\town.ogg", 80, 100, 1234};
    s.engine.fogText = "fog";
    s.engine.mouseCursorVisible = 0;
    s.engine.followersActive = 0;
    s.variables.randomState = 123456;
    s.variables.mapSelfVariables = {{}, {{1, 2, 3}, {}}};
    s.variables.variableSets = {{1, 2, 3}, {-4}};
    s.variables.stringVariables = {"", core::sjis("日本語")};
    // One common-event row of 100 integers, all 7.
    s.variables.commonSelfInts = {std::vector<int32_t>(100, 7)};
    s.variables.commonSelfStrings = {{"a", "b", "", "", ""}};
    s.party.hero = character(-2);
    s.party.followers = {character(-3), character(-4)};
    s.party.followMode = 1;
    s.party.history = {2, 4, 6};
    PictureRecord text;
    text.number = -5;
    text.kind = PictureRecordKind::Text;
    text.text = "Hello";
    text.remaining = 10;
    text.total = 20;
    text.mapRelative = 1;
    PictureRecord window;
    // 100000 is far above the other picture numbers, and -5 above is negative, so both ends of the
    // number range are written and read back.
    window.number = 100000;
    window.kind = PictureRecordKind::Window;
    window.source = "Window.png";
    window.splitX = 200;
    window.splitY = 80;
    window.zoomEffect = {1, 2, 3, 4, 5, 6, 7, 8};
    s.pictures = {text, window};
    data::DbType t;
    t.items = {data::DbItem{1000}, data::DbItem{2000}};
    t.entries = {data::DbEntry{{5}, {"five"}}, data::DbEntry{{6}, {"six"}}};
    t.nameMode = 1;
    s.changeable.types = {t, data::DbType{}};
    return s;
}

// Reads a body the way a load does: header, then all sections, then one end-marker byte, and
// nothing may be left after it. EXPECT is used instead of ASSERT, so a failed step still lets the
// rest run and `out` may be partly filled. The read data is then written again under the read
// title, so callers can compare the new bytes with the old.
std::vector<uint8_t> reread(const std::vector<uint8_t>& body, SaveData& out, std::string* title = nullptr) {
    data::DataReader r(body);
    std::string t;
    int version = 0;
    EXPECT_TRUE(readSaveHeader(r, t, version));
    EXPECT_EQ(version, kSaveVersion);
    EXPECT_TRUE(readSaveSections(r, version, out));
    // The byte right after the sections must be kSaveMarker and must also be the last byte of the
    // body.
    EXPECT_EQ(r.u8(), kSaveMarker);
    EXPECT_EQ(r.remaining(), 0u);
    if (title) *title = t;
    return writeSaveBody(out, t);
}

} // namespace

// Byte equality shows that the writer and reader agree on every field's layout. The per-section
// comparisons after it show which part differs when they do not.
TEST(SaveFormat, ABodyReadBackWritesTheSameBytes) {
    const SaveData s = sample();
    const std::vector<uint8_t> body = writeSaveBody(s, "Title");
    SaveData back;
    std::string title;
    EXPECT_EQ(reread(body, back, &title), body);
    EXPECT_EQ(title, "Title");
    EXPECT_EQ(back.map, s.map);
    EXPECT_EQ(back.variables, s.variables);
    EXPECT_EQ(back.party, s.party);
    EXPECT_EQ(back.pictures, s.pictures);
    EXPECT_EQ(back.changeable.types, s.changeable.types);
    // Names kept by the party command come back exactly, inner zero bytes included.
    EXPECT_EQ(back.engine.storedPartyGraphics, s.engine.storedPartyGraphics);
    // An exact float comparison: it holds only if the four bytes of the float are stored and
    // restored unchanged.
    EXPECT_EQ(back.engine.drawSpeed, 0.34f);
    EXPECT_EQ(back.engine.bgmResume.loopStart, 1234);
    EXPECT_EQ(back.engine.followersActive, 0);
    // This player never writes a replay log.
    EXPECT_EQ(body[body.size() - 2], 0);
    EXPECT_FALSE(back.replay.present);
}

// Builds a body with a replay section holding data. The usual body is written, its one-byte empty
// replay section and end marker are cut off, a section from writeReplaySection is appended, and
// the end marker is added back.
TEST(SaveFormat, AReplayLogFromAnotherToolIsRead) {
    SaveData s = sample();
    std::vector<uint8_t> body = writeSaveBody(s, "T");
    data::DataWriter w;
    ReplayRecord replay{true, {250, 3, 251, 0}, {99, 16, -7, 0}};
    writeReplaySection(w, replay);
    body.resize(body.size() - 2);  // replace the empty replay section and the end marker
    body.insert(body.end(), w.buffer().begin(), w.buffer().end());
    // The marker goes back after the new section so the body keeps its usual ending.
    body.push_back(kSaveMarker);
    data::DataReader r(body);
    std::string title;
    int version;
    SaveData back;
    ASSERT_TRUE(readSaveHeader(r, title, version));
    ASSERT_TRUE(readSaveSections(r, version, back));
    EXPECT_EQ(back.replay, replay);
}

TEST(SaveFormat, TextsBeyondTheLengthLimitAreCutAtACharacterBoundary) {
    const std::string kanji = core::sjis("漢");
    struct Case {
        std::string text;
        size_t kept;
    } cases[] = {
        {std::string(kMaxSaveText, 'a'), kMaxSaveText},
        {std::string(40000, 'a'), kMaxSaveText},
        {[&] { std::string s; while (s.size() < 40000) s += kanji; return s; }(), kMaxSaveText},
        // One single byte first: the double-byte character that would straddle the limit goes.
        {[&] { std::string s = "a"; while (s.size() < 40000) s += kanji; return s; }(), kMaxSaveText - 1},
    };
    // Each text is written alone and read back. cutTexts is 1 for the three texts longer than
    // kMaxSaveText. It is 0 for the text exactly kMaxSaveText long, so a text at the limit is kept
    // whole and counted as uncut.
    for (const Case& c : cases) {
        SaveData s;
        s.variables.stringVariables = {c.text};
        SaveWriteReport report;
        // The writer fills the report while it builds the body.
        const std::vector<uint8_t> body = writeSaveBody(s, "T", &report);
        SaveData back;
        reread(body, back);
        ASSERT_EQ(back.variables.stringVariables.size(), 1u);
        EXPECT_EQ(back.variables.stringVariables[0], c.text.substr(0, c.kept));
        EXPECT_EQ(report.cutTexts, c.text.size() > kMaxSaveText ? 1 : 0);
    }
}

// With kMaxSavedPictures + 3 pictures numbered 0 upward, the writer keeps the first
// kMaxSavedPictures in their order and reports 3 dropped. The last kept number, kMaxSavedPictures
// - 1, shows the excess was taken from the end.
TEST(SaveFormat, MorePicturesThanTheCountHoldsAreDroppedAndReported) {
    SaveData s;
    s.pictures.resize(kMaxSavedPictures + 3);
    for (size_t i = 0; i < s.pictures.size(); ++i) s.pictures[i].number = (int32_t)i;
    SaveWriteReport report;
    SaveData back;
    reread(writeSaveBody(s, "T", &report), back);
    EXPECT_EQ(report.droppedPictures, 3);
    ASSERT_EQ(back.pictures.size(), kMaxSavedPictures);
    EXPECT_EQ(back.pictures.back().number, (int32_t)kMaxSavedPictures - 1);
}

// Builds a version-99 map section by hand. It holds number 7, scroll 32 and 64, eight tile-image
// names, an attribute count of 3 followed by one byte per attribute, then zero events and zero
// extras. There is no width, height or layer data.
TEST(SaveFormat, AVersion99MapHasByteAttributesAndNoTiles) {
    data::DataWriter w;
    for (int32_t v : {7, 32, 64}) w.i32(v);
    for (int i = 0; i < 8; ++i) w.string(i == 0 ? "base.png" : "");
    w.i32(3);
    for (uint8_t a : {0x00, 0x0F, 0x80}) w.u8(a);
    w.i32(0);  // events
    w.i32(0);  // extras
    data::DataReader r(w.buffer());
    MapRecord m;
    ASSERT_TRUE(readMapSection(r, 99, m));
    // Nothing is left over, so at version 99 the reader took exactly this layout and looked for no
    // tile data.
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_EQ(m.number, 7);
    EXPECT_FALSE(m.hasTiles);
    EXPECT_EQ(m.tileImages[0], "base.png");
    // The bytes widen to int32 without sign extension: 0x80 becomes 128, not -128.
    EXPECT_EQ(m.tileAttributes, (std::vector<int32_t>{0, 15, 128}));
}

// Writes a current engine section and trims what the version-105 layout lacks: 12 + 15 + 15 + 3 +
// 3 + 1 + 1 = 50 bytes. Read at version 105, the rest must be used exactly. frameCounter comes
// through as 77, while the volumes take the fresh value of 100 each instead of the written 1, 2,
// 3.
TEST(SaveFormat, FieldsNewerThanTheFileKeepTheirFreshValues) {
    // The engine section of a version-105 file ends before the master volumes.
    event::GameState written;
    written.masterVolumes = {1, 2, 3};
    written.frameCounter = 77;
    data::DataWriter w;
    SaveWriteReport report;
    writeEngineSection(w, written, report);
    // Cut what versions 106 and later added: the master volumes (12 bytes), two
    // resume records with empty names (15 each), two empty texts (3 each) and two flags.
    std::vector<uint8_t> bytes = w.take();
    bytes.resize(bytes.size() - (12 + 15 + 15 + 3 + 3 + 1 + 1));
    data::DataReader r(bytes);
    event::GameState read;
    ASSERT_TRUE(readEngineSection(r, 105, read));
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_EQ(read.frameCounter, 77);
    EXPECT_EQ(read.masterVolumes, (std::array<int32_t, 3>{100, 100, 100}));
}

TEST(SaveFormat, EveryCutOfABodyIsRefusedWithoutACrash) {
    const std::vector<uint8_t> body = writeSaveBody(sample(), "T");
    // n stops at size - 2, so even the longest cut has lost both the end marker and the replay
    // byte before it.
    for (size_t n = 0; n + 1 < body.size(); ++n) {
        std::vector<uint8_t> cut(body.begin(), body.begin() + (long)n);
        data::DataReader r(cut);
        std::string title;
        int version;
        SaveData out;
        // A cut inside the header is skipped: refusing the header is already a valid outcome
        // there.
        if (!readSaveHeader(r, title, version)) continue;
        const bool read = readSaveSections(r, version, out);
        // A cut may read successfully only if its sections used every byte it holds. The test
        // passes as long as nothing crashes and no success leaves bytes unread.
        EXPECT_TRUE(!read || r.remaining() == 0) << "cut at " << n;
        EXPECT_FALSE(read && r.remaining() > 0);
    }
}

// Each case is the int32s of a variable section, ending on the count its name gives. Reading must
// fail, though only a few bytes follow, whether the count is negative or far larger than the data.
TEST(SaveFormat, NegativeAndOversizedCountsFailTheirSection) {
    struct Case {
        const char* what;
        std::vector<int32_t> ints;
    } cases[] = {
        {"negative map count", {0, -1}},
        {"huge map count", {0, 0x7FFFFFFF}},
        {"negative set count", {0, 0, -5}},
        {"huge string count", {0, 0, 0, 0x40000000}},
    };
    for (const Case& c : cases) {
        data::DataWriter w;
        for (int32_t v : c.ints) w.i32(v);
        data::DataReader r(w.buffer());
        VariableRecord v;
        EXPECT_FALSE(readVariableSection(r, v)) << c.what;
    }
}

// Each width and height pair is negative or needs more tiles than follow. 1000 x 1000 needs a
// million per layer, and 0x7FFFFFFF squared overflows int32. The map section must be refused in
// each case.
TEST(SaveFormat, MapSizesWhoseTilesCannotFitFailTheMapSection) {
    // Number, scroll x and y, then width and height.
    const std::vector<std::vector<int32_t>> sizes = {{-1, 10}, {10, -1}, {0x7FFFFFFF, 0x7FFFFFFF}, {1000, 1000}};
    for (const auto& wh : sizes) {
        data::DataWriter w;
        for (int32_t v : {1, 0, 0, wh[0], wh[1]}) w.i32(v);
        // Only 12 zero ints follow, far fewer than any of the listed sizes needs.
        for (int i = 0; i < 12; ++i) w.i32(0);
        data::DataReader r(w.buffer());
        MapRecord m;
        EXPECT_FALSE(readMapSection(r, 105, m)) << wh[0] << " x " << wh[1];
    }
}
