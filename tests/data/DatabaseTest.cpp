/*
 * Tests the database model: building user databases from JSON descriptions, round-tripping them
 * through the ".dat" and project files, refusing damaged images, and the name, count, cell, resize
 * and reset operations. Most tests start from shop(), which builds the database and its name
 * index. reparse writes both files and reads them back into one fresh Database, the ".dat" file
 * first and the project file on top of it. Failures are checked through RecordingErrors, whose
 * screens and messages are compared with exact texts, and through the database's errorFlag.
 */
#include "data/Database.h"

#include "authoring/DatabaseWriter.h"
#include "core/Text.h"
#include "data/DataReader.h"
#include "data/DatabaseFile.h"
#include "data/MaskedContainer.h"
#include "support/RecordingErrors.h"

#include <gtest/gtest.h>

using data::Database;
using testsupport::RecordingErrors;

namespace {

// A user database from a few readable lines of description.
Database userDb(const nlohmann::json& types) {
    // The description goes under databases.user and is built as the User kind. The name index is
    // built here, so findType, findEntry and findItem work on every database these helpers return.
    Database db = authoring::buildDatabase(nlohmann::json{{"databases", {{"user", types}}}},
                                           authoring::DatabaseKind::User);
    db.buildNameIndex();
    return db;
}

// Items (Name: string, Price: int default 10, Tag: string, Weight: int default 7),
// three entries, the second and third named alike.
Database shop() {
    // The second entry names only Name, so Price and Weight keep their defaults 10 and 7. The
    // third gives just the first value. "Empty" has one item and no entries, so reading its entry
    // 0 reports a missing data number. The repeated "Items" record has no items, so itemKind(2, 0)
    // is -1 and findType("Items") must pick 0.
    return userDb(nlohmann::json::parse(R"([
      {"name": "Items", "items": ["Name:string", "Price:int=10", "Tag:string", "Weight:int=7"],
       "entries": [{"name": "Potion", "values": ["ポーション", 50, "p", 1]},
                   {"name": "Ether", "values": {"Name": "エーテル"}},
                   {"name": "Ether", "values": ["Copy"]}]},
      {"name": "Empty", "items": ["A"]},
      {"name": "Items"}
    ])"));
}

// EXPECT rather than ASSERT, so a failed parse still returns whatever was read and the caller's
// comparisons report too. Both files land in the same object, so the result holds the types from
// the ".dat" file and the definitions from the project file.
Database reparse(const Database& db, uint32_t seed = 9) {
    Database back;
    EXPECT_EQ(data::parseDatabaseDat(back, data::writeDatabaseDat(db, seed)), data::DatParse::Ok);
    EXPECT_TRUE(data::parseDatabaseProject(back, data::writeDatabaseProject(db)));
    return back;
}

// The name mode, memo, per-item lists and item bytes are set away from their defaults, so the
// comparison covers the project file's extra fields. With no marker set on shop(), the marker read
// back is kDbMarkerNew.
TEST(Database, RoundTripsThroughItsTwoFiles) {
    Database db = shop();
    db.types[0].nameMode = 1;
    db.definitions[0].memo = core::sjis("メモ");
    db.definitions[0].itemStringLists[1] = {"a", "b"};
    db.definitions[0].itemIntLists[2] = {1, -2};
    db.definitions[0].itemBytes = {1, 2, 3, 4};
    Database back = reparse(db);
    EXPECT_EQ(back.types, db.types);
    EXPECT_EQ(back.definitions, db.definitions);
    EXPECT_EQ(back.versionMarker, data::kDbMarkerNew);
}

// With kDbMarkerOld the types survive unchanged, but the definitions come back without extras. The
// shop's item defaults 10 and 7 are not kept, so all four read back as 0. The four item strings
// and the entry names are still there.
TEST(Database, OldVersionHasNoExtrasAndZeroDefaults) {
    Database db = shop();
    db.versionMarker = data::kDbMarkerOld;
    Database back = reparse(db);
    EXPECT_EQ(back.versionMarker, data::kDbMarkerOld);
    EXPECT_EQ(back.types, db.types);
    ASSERT_EQ(back.definitions.size(), 3u);
    EXPECT_EQ(back.definitions[0].itemDefaults, (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(back.definitions[0].itemStrings.size(), 4u);
    EXPECT_TRUE(back.definitions[0].itemBytes.empty());
    EXPECT_EQ(back.definitions[0].entryNames, db.definitions[0].entryNames);
}

// A ".dat" image from a hand-written body (type records as the file has them).
std::vector<uint8_t> datImage(const std::function<void(data::DataWriter&)>& types, int typeCount,
                              uint8_t first = 0xC1, uint8_t end = 0xC1) {
    // Image layout: first marker byte, type count, the type records the callback writes, end
    // marker. writeContainer then wraps it as a Database file with seed 3. The defaults 0xC1 for
    // both markers give a well-formed image, and the damage tests pass other bytes.
    data::DataWriter w;
    w.u8(first);
    w.i32(typeCount);
    types(w);
    w.u8(end);
    return data::writeContainer(data::FileKind::Database, w.take(), 3);
}

TEST(Database, TypeRecordHeaderForms) {
    // The first int of a type record picks its header form. A plain count (2) is the item count
    // and gives formatMode -2 and nameMode 0. -1 is followed by the item count. -3 is followed by
    // a name mode and then the item count. After the header come the item codes, the entry count
    // and each entry's values. In the first record that is entry count 1, int 42 and string "s".
    auto image = datImage(
        [](data::DataWriter& w) {
            // X = 2: two items, nothing else.
            w.i32(2), w.i32(1000), w.i32(2000), w.i32(1), w.i32(42), w.string("s");
            // X = -1: format mode -1, then the item count.
            w.i32(-1), w.i32(1), w.i32(1000), w.i32(0);
            // X = -3: name mode, then the item count.
            w.i32(-3), w.i32(2), w.i32(1), w.i32(2000), w.i32(1), w.string("only");
        },
        3);
    Database db;
    ASSERT_EQ(data::parseDatabaseDat(db, image), data::DatParse::Ok);
    ASSERT_EQ(db.typeCount(), 3);
    // A record that opened with a plain item count is stored as formatMode -2.
    EXPECT_EQ(db.types[0].formatMode, -2);
    EXPECT_EQ(db.types[0].nameMode, 0);
    EXPECT_EQ(db.types[0].entries[0].ints, (std::vector<int32_t>{42}));
    EXPECT_EQ(db.types[0].entries[0].strings, (std::vector<std::string>{"s"}));
    EXPECT_EQ(db.types[1].formatMode, -1);
    EXPECT_EQ(db.entryCount(1), -1);  // no entries counts as -1
    EXPECT_EQ(db.types[2].formatMode, -3);
    EXPECT_EQ(db.types[2].nameMode, 2);
}

// Every proper prefix of a good image must fail without throwing. Hand-made images then exercise
// each failure status separately.
TEST(Database, DamagedDatImagesAreReportedNeverRead) {
    RecordingErrors errors;
    Database good = shop();
    const auto image = data::writeDatabaseDat(good, 5);
    // Every truncation fails cleanly.
    for (size_t n = 0; n < image.size(); ++n) {
        Database db;
        const auto r = data::parseDatabaseDat(db, std::vector<uint8_t>(image.begin(), image.begin() + n));
        EXPECT_NE(r, data::DatParse::Ok) << n;
    }
    Database db;
    EXPECT_EQ(data::parseDatabaseDat(db, datImage([](auto&) {}, 0, 0x55)), data::DatParse::BadFirstMarker);
    // A refused first marker leaves the database with the old version marker.
    EXPECT_EQ(db.versionMarker, data::kDbMarkerOld);
    // First marker 0xC0 is not reported as BadFirstMarker here. The zero end byte makes the image
    // Damaged instead.
    EXPECT_EQ(data::parseDatabaseDat(db, datImage([](auto&) {}, 0, 0xC0, 0x00)), data::DatParse::Damaged);
    // Counts larger than the file: a type count, and entries of a type without items.
    EXPECT_EQ(data::parseDatabaseDat(db, datImage([](auto&) {}, 0x7FFFFFFF)), data::DatParse::Damaged);
    // A type with 0 items claims 0x7FFFFFFF entries. Such entries take almost no bytes each, so
    // the count still has to be checked against the file.
    EXPECT_EQ(data::parseDatabaseDat(db, datImage([](data::DataWriter& w) { w.i32(0), w.i32(0x7FFFFFFF); }, 1)),
              data::DatParse::Damaged);
    // A record that opens with the -2 form and later holds -5 is also Damaged.
    EXPECT_EQ(data::parseDatabaseDat(db, datImage([](data::DataWriter& w) { w.i32(-2), w.i32(0), w.i32(-5); }, 1)),
              data::DatParse::Damaged);
    // A changed byte inside the body fails the checksum; one after the end marker does not.
    auto changed = image;
    // Byte 20 lies inside the masked body, so unmasking succeeds but the byte sum no longer
    // matches: ChecksumFailed, not Damaged.
    changed[20] ^= 0x40;
    EXPECT_EQ(data::parseDatabaseDat(db, changed), data::DatParse::ChecksumFailed);
    auto longer = image;
    // Bytes after the end marker are neither read nor checksummed, so a trailing byte still parses
    // Ok.
    longer.push_back(0x77);
    EXPECT_EQ(data::parseDatabaseDat(db, longer), data::DatParse::Ok);
}

// Each proper prefix of a project image must make parseDatabaseProject return false.
TEST(Database, TruncatedProjectImagesFail) {
    Database good = shop();
    const auto image = data::writeDatabaseProject(good);
    for (size_t n = 0; n < image.size(); ++n) {
        Database db;
        EXPECT_FALSE(data::parseDatabaseProject(db, std::vector<uint8_t>(image.begin(), image.begin() + n))) << n;
    }
}

TEST(Database, EntryNamesByNameMode) {
    // Type 0 uses its own entry names. "First" takes each entry's first string value and ignores
    // the entry name. "Follow" names its entries like the type before it. Mode 2 acts the same
    // way. 10003 and 5 give empty names.
    Database db = userDb(nlohmann::json::parse(R"([
      {"name": "Own", "items": ["Name:string"], "entries": [{"name": "n0", "values": ["s0"]}, {"name": "n1"}]},
      {"name": "First", "items": ["X", "Name:string"], "nameMode": "firstString",
       "entries": [{"name": "ignored", "values": [1, "first"]}, {"name": "x"}]},
      {"name": "Follow", "items": ["X"], "nameMode": "previousType", "entries": [{"name": "a"}, {"name": "b"}]},
      {"name": "Follow2", "items": ["X"], "nameMode": 2, "entries": [{"name": "a"}, {"name": "b"}, {"name": "c"}]},
      {"name": "Linked", "items": ["X"], "nameMode": 10003, "entries": [{"name": "a"}]},
      {"name": "Odd", "items": ["X"], "nameMode": 5, "entries": [{"name": "a"}]}
    ])"));
    // Names are held in the stored encoding, so the no-data text is converted with core::sjis
    // before comparing.
    const std::string noData = core::sjis("×NoData");
    struct Case {
        int type, entry;
        std::string name;
    } cases[] = {
        {0, 0, "n0"}, {0, 1, "n1"}, {0, 2, noData}, {0, -1, noData},
        {1, 0, "first"}, {1, 1, ""},             // first string, empty in the second entry
        {2, 0, "first"}, {2, 1, ""},             // named like type 1
        {3, 0, "first"}, {3, 2, noData},         // steps over type 2; type 1 has two names
        {4, 0, ""}, {5, 0, ""}, {6, 0, noData},  // links and other modes are empty; no type 6
    };
    for (const Case& c : cases) EXPECT_EQ(db.entryName(c.type, c.entry), c.name) << c.type << "," << c.entry;
    // With type 0 following an earlier type and no type before it, the result is the no-data text.
    db.types[0].nameMode = 2;  // no earlier type to follow
    EXPECT_EQ(db.entryName(0, 0), noData);
}

// Lookups return the lowest index of a repeated name: "Items" is at 0 and 2, "Ether" at entries 1
// and 2. Any miss, including an out-of-range type 7, gives -1.
TEST(Database, NameIndexFindsTheLowestNumberOfARepeatedName) {
    Database db = shop();
    EXPECT_EQ(db.findType("Items"), 0);
    EXPECT_EQ(db.findType("Empty"), 1);
    EXPECT_EQ(db.findType("None"), -1);
    EXPECT_EQ(db.findEntry(0, "Ether"), 1);
    EXPECT_EQ(db.findEntry(0, "Potion"), 0);
    EXPECT_EQ(db.findItem(0, "Price"), 1);
    EXPECT_EQ(db.findItem(0, "Nothing"), -1);
    EXPECT_EQ(db.findEntry(7, "Ether"), -1);
}

// Silent cases: a string item reads 0, a negative entry or an item out of range reads -1. A
// missing type shows a screen with the location. An entry one past the last (3 of 3) shows a
// screen with an empty location and still returns the item's default: 10 for Price, 7 for Weight,
// 0 for item -2.
TEST(Database, IntegerCellReads) {
    Database db = shop();
    const std::string loc = RecordingErrors::kLocation;
    struct Case {
        int type, entry, item;
        int32_t value;
        std::vector<testsupport::ErrorScreenText> screens;
    } cases[] = {
        {0, 0, 1, 50, {}},
        {0, 1, 1, 10, {}},  // the default of a new entry
        {0, 0, 3, 1, {}},
        {0, 0, 0, 0, {}},   // a string item
        {0, -1, 1, -1, {}},
        {0, 0, 4, -1, {}},
        {0, 0, -1, -1, {}},
        {3, 0, 0, 0, {{"エラー：存在しないタイプ番号 3 を読みに行っています", loc, ""}}},
        {-1, 0, 0, 0, {{"エラー：存在しないタイプ番号 -1 を読みに行っています", loc, ""}}},
        // One past the last entry: the item's default, not 0.
        {0, 3, 1, 10, {{"エラー：タイプ 0 に存在しないデータ番号 3 を読みに行っています", "", ""}}},
        {0, 3, 3, 7, {{"エラー：タイプ 0 に存在しないデータ番号 3 を読みに行っています", "", ""}}},
        {0, 3, -2, 0, {{"エラー：タイプ 0 に存在しないデータ番号 3 を読みに行っています", "", ""}}},
        // A type without entries has none to read.
        {1, 0, 0, 0, {{"エラー：タイプ 1 に存在しないデータ番号 0 を読みに行っています", "", ""}}},
    };
    for (const Case& c : cases) {
        RecordingErrors errors;
        // Cleared before each read, so the flag reflects only that case. It is set exactly when a
        // screen was shown.
        db.errorFlag = false;
        EXPECT_EQ(db.readIntCell(c.type, c.entry, c.item, errors), c.value) << c.type << "," << c.entry << "," << c.item;
        EXPECT_EQ(errors.screens(), c.screens) << c.type << "," << c.entry << "," << c.item;
        EXPECT_EQ(db.errorFlag, !c.screens.empty());
    }
    RecordingErrors errors;
    // Only the definitions are cut to one while three types remain. Reading type 2 then returns 0.
    db.definitions.resize(1);
    EXPECT_EQ(db.readIntCell(2, 5, 0, errors), 0);  // values half longer than the definitions
    // The optional out-pointer receives the stored int's address, so writing 77 through it changes
    // the cell. For a string item it is set to null.
    int32_t* cell = nullptr;
    EXPECT_EQ(db.readIntCell(0, 0, 1, errors, &cell), 50);
    ASSERT_NE(cell, nullptr);
    *cell = 77;
    EXPECT_EQ(db.readIntCell(0, 0, 1, errors), 77);
    EXPECT_EQ(db.readIntCell(0, 0, 0, errors, &cell), 0);
    EXPECT_EQ(cell, nullptr);
}

// Every failure returns "<<ERROR>>". Only a missing type, an entry past the end or an item past
// the end shows a screen. The item message names the type, entry and item and prints Max4, the
// item count. Results come back in CP932 and are converted to UTF-8 for comparison.
TEST(Database, StringCellReads) {
    Database db = shop();
    const std::string loc = RecordingErrors::kLocation;
    struct Case {
        int type, entry, item;
        std::string value;  // UTF-8
        std::vector<testsupport::ErrorScreenText> screens;
    } cases[] = {
        {0, 0, 0, "ポーション", {}},
        {0, 0, 2, "p", {}},
        {0, 0, 1, "<<ERROR>>", {}},  // an integer item: no message
        {0, -1, 0, "<<ERROR>>", {}},
        {0, 0, -1, "<<ERROR>>", {}},
        {5, 0, 0, "<<ERROR>>", {{"エラー：存在しないタイプ番号を読みに行っています", "", ""}}},
        {0, 3, 0, "<<ERROR>>", {{"エラー：存在しないデータ番号を読みに行っています", loc, ""}}},
        {0, 0, 4, "<<ERROR>>", {{"エラー：存在しない内容番号を読みに行っています", "Type0 ﾃﾞｰﾀ番号0 内容4(Max4)", loc}}},
    };
    for (const Case& c : cases) {
        RecordingErrors errors;
        EXPECT_EQ(kit::cp932ToUtf8(db.readStringCell(c.type, c.entry, c.item, errors)), c.value)
            << c.type << "," << c.entry << "," << c.item;
        EXPECT_EQ(errors.screens(), c.screens);
    }
}

// Item indices count all items, but values are stored per kind. Item 3 (Weight) is ints[1] and
// item 2 (Tag) is strings[1]. Writes return false on a kind mismatch, a missing entry (3 or -1),
// an item out of range or a missing type.
TEST(Database, CellWritesCheckPlaceAndKind) {
    Database db = shop();
    EXPECT_TRUE(db.writeIntCell(0, 2, 3, -4));
    EXPECT_EQ(db.types[0].entries[2].ints[1], -4);
    EXPECT_TRUE(db.writeStringCell(0, 2, 2, "t"));
    EXPECT_EQ(db.types[0].entries[2].strings[1], "t");
    for (auto [t, e, i] : {std::tuple{0, 0, 0}, {0, 3, 1}, {0, -1, 1}, {0, 0, 9}, {0, 0, -1}, {9, 0, 1}, {-1, 0, 1}})
        EXPECT_FALSE(db.writeIntCell(t, e, i, 1)) << t << "," << e << "," << i;
    EXPECT_FALSE(db.writeStringCell(0, 0, 1, "x"));
    EXPECT_FALSE(db.writeStringCell(4, 0, 0, "x"));
    // A corrupt item code whose slot lies outside the entry's list.
    db.types[0].items[3].code = 1009;
    EXPECT_FALSE(db.writeIntCell(0, 0, 3, 1));
    RecordingErrors errors;
    EXPECT_EQ(db.readIntCell(0, 0, 3, errors), 0);
}

// Growing fills new entries with the item defaults, ints {10, 7} and empty strings, and leaves
// existing values alone. Entry names grow with the entries, and the new names are empty.
TEST(Database, EntryCountGrowsWithDefaultsAndNames) {
    Database db = shop();
    RecordingErrors errors;
    db.writeIntCell(0, 0, 1, 99);
    db.setEntryCount(0, 5, errors);
    ASSERT_EQ(db.entryCount(0), 5);
    EXPECT_EQ(db.types[0].entries[4].ints, (std::vector<int32_t>{10, 7}));
    EXPECT_EQ(db.types[0].entries[4].strings, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(db.types[0].entries[0].ints[0], 99);  // existing entries keep their values
    EXPECT_EQ(db.definitions[0].entryNames.size(), 5u);
    EXPECT_EQ(db.entryName(0, 4), "");
    db.setEntryCount(0, 1, errors);
    EXPECT_EQ(db.entryCount(0), 1);
    EXPECT_EQ(db.definitions[0].entryNames.size(), 1u);
    // A negative count empties the type, which then reports -1 entries.
    db.setEntryCount(0, -3, errors);
    EXPECT_EQ(db.entryCount(0), -1);
    // With keepsNames off, resizing leaves no entry names at all.
    db.keepsNames = false;
    db.setEntryCount(0, 2, errors);
    EXPECT_EQ(db.definitions[0].entryNames.size(), 0u);
    // Oversized counts are clamped to kMaxEntries without any screen. A missing type gives a
    // message rather than a screen.
    db.setEntryCount(0, 2000000000, errors);
    EXPECT_EQ(db.entryCount(0), Database::kMaxEntries);
    EXPECT_TRUE(errors.screens().empty());
    db.setEntryCount(4, 1, errors);
    EXPECT_EQ(errors.messages,
              (std::vector<std::string>{"このDBにタイプ4は存在しません、対象DBを間違えていないかご確認下さい"}));
}

// Resetting restores the item defaults and empty strings. Entries -1 and 3 (one past the last) are
// ignored silently. Only a missing type adds a message.
TEST(Database, ResetEntryRestoresDefaults) {
    Database db = shop();
    RecordingErrors errors;
    db.resetEntry(0, 0, errors);
    EXPECT_EQ(db.types[0].entries[0].ints, (std::vector<int32_t>{10, 7}));
    EXPECT_EQ(db.types[0].entries[0].strings, (std::vector<std::string>{"", ""}));
    db.resetEntry(0, -1, errors);
    db.resetEntry(0, 3, errors);
    EXPECT_TRUE(errors.screens().empty());
    db.resetEntry(3, 0, errors);
    EXPECT_EQ(errors.messages, (std::vector<std::string>{"DB初期化:初期化しようとしたタイプ番号3がありません"}));
}

// Missing types and items give -1 counts and kinds, and the no-data text for names.
TEST(Database, CountsAndKindsOfMissingPlaces) {
    Database db = shop();
    EXPECT_EQ(db.itemCount(0), 4);
    EXPECT_EQ(db.itemCount(3), -1);
    EXPECT_EQ(db.itemCount(-1), -1);
    EXPECT_EQ(db.entryCount(-1), -1);
    EXPECT_EQ(db.itemKind(0, 0), data::kDbString);
    EXPECT_EQ(db.itemKind(0, 1), data::kDbInteger);
    EXPECT_EQ(db.itemKind(0, 4), -1);
    EXPECT_EQ(db.itemKind(2, 0), -1);  // a type whose record has no items
    EXPECT_EQ(db.typeName(9), core::sjis("×NoData"));
    EXPECT_EQ(db.itemName(0, 9), core::sjis("×NoData"));
}

// Type 1 starts with four entries and gains ten, giving 14. Types 2 and 3 have no described
// entries and end with ten each. Added entries carry the item defaults {100, 100, 0}, and no
// screen is shown.
TEST(Database, TemporarySoundEntries) {
    RecordingErrors errors;
    Database sys = authoring::buildDatabase(
        nlohmann::json::parse(R"({"databases": {"system": [{"type": 1, "entries": [["a"], ["b"], ["c"], ["d"]]}]}})"),
        authoring::DatabaseKind::System);
    data::addTemporarySoundEntries(sys, errors);
    EXPECT_EQ(sys.entryCount(1), 14);
    EXPECT_EQ(sys.entryCount(2), 10);  // an empty list gets ten, not nine
    EXPECT_EQ(sys.entryCount(3), 10);
    EXPECT_EQ(sys.types[1].entries[13].ints, (std::vector<int32_t>{100, 100, 0}));  // item defaults
    EXPECT_TRUE(errors.screens().empty());
}

} // namespace
