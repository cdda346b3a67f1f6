/*
 * Tests event::decodeVarId and event::VariableStore, which map a numeric id onto literals,
 * variable sets, string variables, self variables, character coordinates, system values and
 * database cells. The fixture mixes eventtest::Store into each test. That gives the test the store
 * along with its session, characters, databases, game state and an error recorder, whose screens
 * and messages the tests compare. Ids that name nothing read as 0 or "<<ERROR>>". Depending on the
 * range, a write grows the storage, is dropped silently, or is reported.
 */
#include "event/VariableStore.h"

#include "core/Text.h"
#include "event/EventFixture.h"

#include <gtest/gtest.h>

#include <climits>

using event::VarRange;
using testsupport::ErrorScreenText;

namespace {

// Location text that the recorder attaches to most reports; some reports carry an empty location
// instead.
const std::string kLoc = testsupport::RecordingErrors::kLocation;

// One decoding expectation: id v, the range it falls in, and the parts a, b and c that the range
// splits the rest of the id into.
struct DecodeCase {
    int32_t v;
    VarRange range;
    int32_t a, b, c;
};

// Parts that are not given default to 0, so short table rows need only the range.
DecodeCase D(int32_t v, VarRange range, int32_t a = 0, int32_t b = 0, int32_t c = 0) { return {v, range, a, b, c}; }

class VarIdDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(VarIdDecoding, EveryRangeBoundary) {
    const DecodeCase& c = GetParam();
    const event::VarAddress got = event::decodeVarId(c.v);
    EXPECT_EQ(got.range, c.range) << c.v;
    // The parts are compared only for ranges other than Unaddressed and OldCommonSelf.
    if (c.range != VarRange::Unaddressed && c.range != VarRange::OldCommonSelf) {
        EXPECT_EQ(got.a, c.a) << c.v;
        EXPECT_EQ(got.b, c.b) << c.v;
        EXPECT_EQ(got.c, c.c) << c.v;
    }
}

// Each range is probed at both ends, and the parts follow the decimal digits. 1000123 is map self
// event 12, slot 3; 2300005 is variable set 3, index 5; 15000107 is common event 1, slot 7;
// 1102000512 is database type 2, entry 5, item 12. The band from 1200000 to 1499999 decodes as
// MapSelf too. Gaps such as 1700000 to 1999999 and 4000000 to 7999999 are Unaddressed.
INSTANTIATE_TEST_SUITE_P(
    Table, VarIdDecoding,
    ::testing::Values(
        D(INT_MIN, VarRange::Literal, INT_MIN), D(-5, VarRange::Literal, -5),
        D(999999, VarRange::Literal, 999999), D(1000000, VarRange::MapSelf, 0, 0),
        D(1000123, VarRange::MapSelf, 12, 3), D(1099999, VarRange::MapSelf, 9999, 9),
        D(1100000, VarRange::RunningMapSelf, 0, 0), D(1199999, VarRange::RunningMapSelf, 9999, 9),
        D(1200000, VarRange::MapSelf, 0, 0), D(1499999, VarRange::MapSelf, 9999, 9),
        D(1500000, VarRange::OldCommonSelf), D(1599999, VarRange::OldCommonSelf),
        D(1600000, VarRange::RunningCommonSelf, 0, 0), D(1699999, VarRange::RunningCommonSelf, 0, 99),
        D(1700000, VarRange::Unaddressed), D(1999999, VarRange::Unaddressed),
        D(2000000, VarRange::Variable, 0, 0), D(2099999, VarRange::Variable, 0, 99999),
        D(2100000, VarRange::Variable, 1, 0), D(2300005, VarRange::Variable, 3, 5),
        D(2999999, VarRange::Variable, 9, 99999), D(3000000, VarRange::StringVariable, 0),
        D(3999999, VarRange::StringVariable, 999999), D(4000000, VarRange::Unaddressed),
        D(7999999, VarRange::Unaddressed), D(8000000, VarRange::Random, 0),
        D(8999999, VarRange::Random, 999999), D(9000000, VarRange::SystemVariable, 0),
        D(9099999, VarRange::SystemVariable, 99999), D(9100000, VarRange::EventCoord, 0, 0),
        D(9100034, VarRange::EventCoord, 3, 4), D(9179999, VarRange::EventCoord, 7999, 9),
        D(9180000, VarRange::HeroCoord, 0, 0), D(9189999, VarRange::HeroCoord, 0, 9),
        D(9190000, VarRange::RunningEventCoord, 0, 0), D(9199999, VarRange::RunningEventCoord, 0, 9),
        D(9200000, VarRange::Unaddressed), D(9899999, VarRange::Unaddressed),
        D(9900000, VarRange::SystemString, 0), D(9999999, VarRange::SystemString, 99999),
        D(10000000, VarRange::Unaddressed), D(14999999, VarRange::Unaddressed),
        D(15000000, VarRange::CommonSelf, 0, 0), D(15000107, VarRange::CommonSelf, 1, 7),
        D(15999999, VarRange::CommonSelf, 9999, 99), D(16000000, VarRange::Unaddressed),
        D(999999999, VarRange::Unaddressed), D(1000000000, VarRange::UserDb, 0, 0, 0),
        D(1099999999, VarRange::UserDb, 99, 9999, 99),
        D(1100000000, VarRange::ChangeableDb, 0, 0, 0),
        D(1102000512, VarRange::ChangeableDb, 2, 5, 12),
        D(1199999999, VarRange::ChangeableDb, 99, 9999, 99),
        D(1200000000, VarRange::Unaddressed), D(1299999999, VarRange::Unaddressed),
        D(1300000000, VarRange::SystemDb, 0, 0, 0), D(1399999999, VarRange::SystemDb, 99, 9999, 99),
        D(1400000000, VarRange::Unaddressed), D(INT_MAX, VarRange::Unaddressed)));

// Deriving from both the gtest Test and eventtest::Store gives each test the store and its
// collaborators as members.
struct VariableStore : public ::testing::Test, eventtest::Store {};

TEST_F(VariableStore, LiteralsAndUnaddressedNumbers) {
    EXPECT_EQ(store.readInt(-5), -5);
    EXPECT_EQ(store.readInt(999999), 999999);
    // Unaddressed ids read 0. So do the running forms 1600003 and 9190001 when no interpreter
    // scope is given.
    for (int32_t v : {1700000, 4000000, 9200000, 12000000, 16000000, 1600003, 9190001})
        EXPECT_EQ(store.readInt(v), 0) << v;
    // readString returns "<<ERROR>>" for any id that is not a string place.
    for (int32_t v : {-5, 0, 999999, 2000000, 9000000, 16000000, 1600003})
        EXPECT_EQ(store.readString(v), "<<ERROR>>") << v;
    store.writeInt(4000000, 1);  // unaddressed and below the database ranges: ignored
    store.writeInt(1000000500, 1);  // the user database is read-only, silently
    EXPECT_TRUE(errors.screens().empty());
    // Of these writes, only those below 1000000 are reported, each with the offending id.
    store.writeInt(999999, 1);
    store.writeInt(-2, 1);
    EXPECT_EQ(errors.screens(), (std::vector<ErrorScreenText>{{"格納先IDが1000000未満です => 999999", kLoc, ""},
                                                            {"格納先IDが1000000未満です => -2", kLoc, ""}}));
}

TEST_F(VariableStore, NormalAndSpareVariablesGrowOnlyOnWrite) {
    // A read past the end gives 0 without allocating.
    EXPECT_EQ(store.readInt(2000123), 0);
    EXPECT_TRUE(store.variableSets.empty());
    store.writeInt(2000123, 7);
    ASSERT_EQ(store.variableSets.size(), 1u);
    // Writing index 123 sizes set 0 to exactly 124 entries.
    EXPECT_EQ(store.variableSets[0].size(), 124u);
    EXPECT_EQ(store.readInt(2000123), 7);
    store.writeInt(2300005, -9);
    // Writing set 3 also creates the empty sets 1 and 2 and sizes set 3 to six entries.
    ASSERT_EQ(store.variableSets.size(), 4u);
    EXPECT_EQ(store.variableSets[3], (std::vector<int32_t>{0, 0, 0, 0, 0, -9}));
    EXPECT_EQ(store.readInt(2300005), -9);
    EXPECT_EQ(store.readInt(2300006), 0);
    EXPECT_EQ(store.readInt(2900000), 0);
    EXPECT_TRUE(errors.screens().empty());
}

TEST_F(VariableStore, StringVariables) {
    store.writeString(3000002, "abc");
    // Writing index 2 grows the list to three entries, with the lower ones empty; reads past the
    // end give "".
    EXPECT_EQ(store.stringVariables, (std::vector<std::string>{"", "", "abc"}));
    EXPECT_EQ(store.readString(3000002), "abc");
    EXPECT_EQ(store.readString(3000009), "");
    store.writeString(3000000 + event::VariableStore::kMaxStringVariables, "far");  // beyond the cap: not stored
    EXPECT_EQ(store.stringVariables.size(), 3u);
    // Reading a string variable as an integer gives -1 and adds the first report below.
    EXPECT_EQ(store.readInt(3000002), -1);
    store.writeString(2000001, "x");
    store.writeString(-7, "y");
    EXPECT_EQ(errors.screens(),
              (std::vector<ErrorScreenText>{
                  {"「変数」呼び出し時の呼び出しIDが不適切です => ID 3000002", kLoc, ""},
                  {"格納先 2000001 代入値「x」  文字列操作：「文字列」を格納すべき場所に「変数」を代入しようとしました", kLoc, ""},
                  {"格納先 -7 代入値「y」  文字列操作：「文字列」を格納すべき場所に「変数」を代入しようとしました", kLoc, ""}}));
}

TEST_F(VariableStore, CommonEventSelfVariables) {
    // In common self ids the last two digits are the slot. Slots 5 to 9 hold strings, and reading
    // one as an integer gives 0.
    EXPECT_EQ(store.readInt(15000107), 0);  // a string slot reads 0 silently
    EXPECT_TRUE(errors.screens().empty());
    store.writeInt(15000103, 5);
    EXPECT_EQ(store.commonSelfInts[1][3], 5);
    EXPECT_EQ(store.readInt(15000103), 5);
    // Integer blocks exist only for the fixture's two common events and are not grown by writes.
    // The write to string slot 7 of event 5 does grow the string blocks, to six.
    store.writeInt(15000503, 5);  // common event 5 does not exist: ignored, never grown
    EXPECT_EQ(store.commonSelfInts.size(), 2u);
    store.writeString(15000507, "seven");  // strings grow
    ASSERT_EQ(store.commonSelfStrings.size(), 6u);
    EXPECT_EQ(store.readString(15000507), "seven");
    EXPECT_EQ(store.readString(15000105), "");
    // Slot 10 is an integer slot, so reading it as text gives "<<ERROR>>"; event 99 has no block
    // and reads "".
    EXPECT_EQ(store.readString(15000110), "<<ERROR>>");
    EXPECT_EQ(store.readString(15009905), "");
    store.writeInt(15000107, 1);
    store.writeString(15000110, "x");
    // The two wrong-kind writes are reported differently: the integer one has no location, and the
    // string one has kLoc with the target id as detail.
    EXPECT_EQ(errors.screens(),
              (std::vector<ErrorScreenText>{{"整数をコモンセルフの文字列域に代入しようとしました", "", ""},
                                            {"文字列をコモンセルフの整数域に代入しようとしました", kLoc, "格納先 15000110"}}));
}

TEST_F(VariableStore, CommonSelfBlocksArePaddedNeverCut) {
    // A loaded game holds blocks for four common events; the game has two now.
    store.commonSelfInts = {{1}, {2}, {3, 30}, {4}};
    store.commonSelfStrings = {{"a"}, {"b"}, {"c"}, {"d"}};
    // Shrinking keeps every existing block, so data beyond the current count stays readable, as
    // 15000201 reading 30 shows.
    store.resizeCommonSelf(2);
    EXPECT_EQ(store.commonSelfInts, (std::vector<std::vector<int32_t>>{{1}, {2}, {3, 30}, {4}}));
    EXPECT_EQ(store.commonSelfStrings.size(), 4u);
    EXPECT_EQ(store.readInt(15000201), 30);
    // More common events than blocks: new blocks of 100 zeros and 5 empty texts.
    store.resizeCommonSelf(6);
    ASSERT_EQ(store.commonSelfInts.size(), 6u);
    EXPECT_EQ(store.commonSelfInts[5], std::vector<int32_t>(100, 0));
    EXPECT_EQ(store.commonSelfStrings[5], std::vector<std::string>(5));
    EXPECT_EQ(store.commonSelfInts[3], std::vector<int32_t>{4});
}

TEST_F(VariableStore, OldStyleCommonSelfVariablesAreRefused) {
    // The old range 1500000 to 1599999 is refused by all four accessors, and each call adds its
    // own report.
    EXPECT_EQ(store.readInt(1500003), 0);
    EXPECT_EQ(store.readString(1500003), "<<ERROR>>");
    store.writeInt(1500003, 1);
    store.writeString(1500003, "x");
    EXPECT_EQ(errors.messages, (std::vector<std::string>{
                                     "読込先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]です、読み込めません",
                                     "読込先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]です、読み込めません",
                                     "格納先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数指定]です、格納できません",
                                     "格納先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数指定]です､格納できません"}));
}

TEST_F(VariableStore, MapSelfVariablesLiveSeparatelyPerMap) {
    // The fixture's session is on map 4, so this write grows the map list to five entries and
    // stores at map 4, event 12, slot 3.
    store.writeInt(1000123, 9);  // current map 4, event 12, slot 3
    ASSERT_EQ(store.mapSelfVariables.size(), 5u);
    EXPECT_EQ(store.mapSelfVariables[4][12][3], 9);
    // mapSelector points one integer access at another map and is then set back to -1, so the next
    // read sees map 4 again.
    store.mapSelector = 2;
    store.writeInt(1000123, 1);
    EXPECT_EQ(store.mapSelector, -1);  // one access only
    EXPECT_EQ(store.mapSelfVariables[2][12][3], 1);
    EXPECT_EQ(store.readInt(1000123), 9);
    store.mapSelector = 2;
    // 1200123 names the same place as 1000123: here map 2, event 12, slot 3.
    EXPECT_EQ(store.readInt(1200123), 1);  // the 1200000 form names the same place
    store.mapSelector = 3;
    store.readString(1000123);
    EXPECT_EQ(store.mapSelector, 3);  // string reads leave it
    // Database ids are decoded before the selector is consumed, so it lasts until the next map
    // self read, which reads map 3 and gets 0.
    store.readInt(1000000000);
    EXPECT_EQ(store.mapSelector, 3);  // database cells are taken before the map is
    EXPECT_EQ(store.readInt(1000123), 0);
    // With no current map, the write is dropped and the read gives 0.
    session.currentMap = -1;  // no map yet: nothing to store into
    store.writeInt(1000001, 5);
    EXPECT_EQ(store.readInt(1000001), 0);
    EXPECT_TRUE(errors.screens().empty());
}

TEST_F(VariableStore, RandomNumbersComeFromTheGameGenerator) {
    // A generator made from the same seed function repeats the store's draws, so each read of
    // 8000006 must equal next() % 7, a value from 0 to 6.
    core::GameRandom twin([] { return 12345u; });
    for (int i = 0; i < 50; ++i) {
        const int32_t n = store.readInt(8000006);
        EXPECT_EQ(n, (int32_t)(twin.next() % 7));
        EXPECT_GE(n, 0);
        EXPECT_LE(n, 6);
    }
    // A bound of 0 reads 0.
    EXPECT_EQ(store.readInt(8000000), 0);
    store.writeInt(8000006, 1);  // read only: ignored
    EXPECT_TRUE(errors.screens().empty());
}

TEST_F(VariableStore, CharacterCoordinates) {
    // Coordinate reads give 0 before any character exists.
    EXPECT_EQ(store.readInt(9100034), 0);  // no characters yet
    store.writeInt(9180000, 5);
    characters.chars[3] = {-3, 8, 6};
    characters.chars[event::CharacterQuery::kHero] = {4, 4, 0};
    // Item 0 is x in tiles, made from half tiles: -3 / 2 truncates to -1. Item 1 is y in tiles, 8
    // / 2 = 4. Item 2 is the raw x in half tiles, item 4 is the height offset, and item 5 reads 0.
    EXPECT_EQ(store.readInt(9100030), -1);  // -3 half tiles: -1 tile, truncated toward zero
    EXPECT_EQ(store.readInt(9100031), 4);
    EXPECT_EQ(store.readInt(9100032), -3);
    EXPECT_EQ(store.readInt(9100034), 6);
    EXPECT_EQ(store.readInt(9100035), 0);
    EXPECT_EQ(store.readInt(9100044), 0);  // event 4 is absent
    // Writing 5 to the hero's tile x stores 10 half tiles.
    store.writeInt(9180000, 5);
    EXPECT_EQ(characters.chars[-2].x, 10);
    // Item 3 writes the raw y and item 4 the height offset; item 5 takes a write without any
    // report.
    store.writeInt(9100033, 7);
    store.writeInt(9100034, -2);
    store.writeInt(9100035, 99);
    EXPECT_EQ(characters.chars[3].y, 7);
    EXPECT_EQ(characters.chars[3].heightOffset, -2);
    EXPECT_TRUE(errors.screens().empty());
}

TEST_F(VariableStore, DatabaseCells) {
    // User database ids split into type, entry and item, so 1000000101 is type 0, entry 1, item 1.
    EXPECT_EQ(store.readInt(1000000001), 12);       // user type 0 entry 0 item 1
    EXPECT_EQ(store.readString(1000000100), "Bob");
    EXPECT_EQ(store.readInt(1000000101), 30);       // the default
    // Writes to the user database are dropped silently, so the cell still reads 12.
    store.writeInt(1000000001, 99);                  // read-only from scripts
    EXPECT_EQ(store.readInt(1000000001), 12);
    // 1307000000 is system database type 7, entry 0, item 0.
    EXPECT_EQ(store.readInt(1307000000), 0);         // system start position
    store.writeInt(1307000000, 5);
    store.writeInt(1200000000, 5);
    store.writeString(1307000000, "s");
    store.writeString(1000000000, "u");
    // The reports come in call order: the system database write, the unaddressed write, then the
    // two strings into an integer cell and into a user database cell.
    EXPECT_EQ(errors.screens(),
              (std::vector<ErrorScreenText>{
                  {"格納先 1307000000 代入値 5  変数処理:エラー、代入できません", kLoc, ""},
                  {"格納先 1200000000 代入値 5  変数処理:エラー、代入できません", kLoc, ""},
                  {"格納先 1307000000 代入値「s」  文字列操作：「文字列」を格納すべき場所に「変数」を代入しようとしました", kLoc, ""},
                  {"格納先 1000000000 代入値「u」  文字列操作：「文字列」を格納すべき場所に「変数」を代入しようとしました", kLoc, ""}}));
}

TEST_F(VariableStore, ChangeableDatabaseGrowsOnAccess) {
    ASSERT_EQ(dbs.changeable.entryCount(0), 10);
    // Reading entry 50 of a type with 10 entries grows it to 51 and gives the new entry's default
    // of 3; writing entry 60 grows it to 61.
    EXPECT_EQ(store.readInt(1100005000), 3);  // entry 50: grown to 51, the new entry has the default
    EXPECT_EQ(dbs.changeable.entryCount(0), 51);
    store.writeString(1100006001, "n");
    EXPECT_EQ(dbs.changeable.entryCount(0), 61);
    EXPECT_EQ(store.readString(1100006001), "n");
    store.writeInt(1100007000, 4);
    EXPECT_EQ(store.readInt(1100007000), 4);
    EXPECT_TRUE(errors.screens().empty());
    // The other kind of cell.
    store.writeInt(1100000001, 1);
    store.writeString(1100000000, "x");
    // The reported mismatches show that item 1 of a changeable entry is a string cell and item 0
    // an integer cell.
    EXPECT_EQ(errors.screens(),
              (std::vector<ErrorScreenText>{
                  {"可変DBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました", kLoc, "格納先 1100000001"},
                  {"DBの「文字列」を格納すべき場所に「変数」を代入しようとしました", kLoc, "格納先 1100000000"}}));
    // A type that does not exist cannot grow: the growth reports it, the write is skipped.
    errors.clear();
    // Type 5 does not exist, so the only report is the one from the growth.
    store.writeInt(1105000000, 1);
    EXPECT_EQ(errors.messages,
              (std::vector<std::string>{"このDBにタイプ5は存在しません、対象DBを間違えていないかご確認下さい"}));
}

TEST_F(VariableStore, ExplicitDatabaseReplacesTheChangeableOneWithoutGrowth) {
    data::Database copy = dbs.changeable;
    copy.writeIntCell(0, 0, 0, 42);
    // When a database pointer is given, reads and writes use it instead of the changeable
    // database, which still holds 1 in the same cell.
    EXPECT_EQ(store.readInt(1100000000, &copy), 42);
    EXPECT_EQ(store.readInt(1100000000), 1);
    store.writeString(1100000000, "x", &copy);
    EXPECT_EQ(store.readInt(1100005000, &copy), 3);  // one past the end: the default, with its report
    // The explicit database keeps its ten entries.
    EXPECT_EQ(copy.entryCount(0), 10);
    EXPECT_EQ(errors.messages,
              (std::vector<std::string>{"可変DBの「文字列」を格納すべき場所に「変数」を代入しようとしました",
                                        "エラー：タイプ 0 に存在しないデータ番号 50 を読みに行っています"}));
}

// isIntegerId sorts ids into integer and string places. For database cells the kind depends on the
// cell: item 0 of user type 0 is a string and item 1 an integer, and the changeable database has
// the reverse.
TEST_F(VariableStore, IntegerOrStringPlaces) {
    struct Case {
        int32_t v;
        bool integer;
    } cases[] = {
        {-1, true},         {999999, true},      {1600004, true},     {1600005, false},    {1600009, false},
        {1600010, true},    {2999999, true},     {3000000, false},    {3999999, false},    {4000000, true},
        {9000000, true},    {9900000, false},    {9999999, false},    {15000105, false},   {15000109, false},
        {15000110, true},   {16000000, true},    {1000000000, false}, {1000000001, true},  {1100000001, false},
        {1100000000, true}, {1307000000, true},  {1300000000, false}, {1009000000, false}, {1200000000, true},
    };
    for (const Case& c : cases) EXPECT_EQ(store.isIntegerId(c.v), c.integer) << c.v;
}

TEST_F(VariableStore, InterpreterRelativeForms) {
    // A common event not started from a map event: its map event form falls below 1000000.
    const event::EventScope common{-1, 1, 3};
    EXPECT_EQ(store.readInt(common, 1100003), 999993);
    store.writeInt(common, 1100003, 1);
    EXPECT_EQ(errors.messages, (std::vector<std::string>{"格納先IDが1000000未満です => 999993"}));
    // The running common self form uses common event 1, so 1600004 lands in slot 4 of block 1 and
    // 1600006 in string index 1, since the string slots start at 5.
    store.writeInt(common, 1600004, 8);
    EXPECT_EQ(store.commonSelfInts[1][4], 8);
    store.writeString(common, 1600006, "six");
    EXPECT_EQ(store.readString(common, 1600006), "six");
    EXPECT_EQ(store.commonSelfStrings[1][1], "six");
    // A map event: its common event form lands on 14999903, which reads 0 and ignores writes.
    errors.clear();
    // For a map event the common event is -1, so 1600003 becomes 15000000 - 100 + 3 = 14999903.
    const event::EventScope mapEvent{7, -1, 3};
    EXPECT_EQ(store.readInt(mapEvent, 1600003), 0);
    store.writeInt(mapEvent, 1600003, 5);
    EXPECT_TRUE(errors.screens().empty());
    // The map self form uses the scope's map 3, so the plain id 1000073 on current map 4 reads 0.
    store.writeInt(mapEvent, 1100003, 6);  // the start map, not the current one
    EXPECT_EQ(store.mapSelfVariables.at(3).at(7).at(3), 6);
    EXPECT_EQ(store.readInt(mapEvent, 1100003), 6);
    EXPECT_EQ(store.readInt(1000073), 0);  // map 4 has none
    characters.chars[7] = {2, 2, 9};
    // 9190004 becomes item 4 of event 7, its height offset of 9.
    EXPECT_EQ(store.readInt(mapEvent, 9190004), 9);
    store.mapSelector = 5;
    EXPECT_EQ(store.readInt(mapEvent, 17), 17);
    EXPECT_EQ(store.mapSelector, 5);  // literals are returned before the selector is set
}

TEST_F(VariableStore, SystemVariablesFollowTheLink) {
    // 9000015 reads the key repeat delay of 16 from the store's own state, and writing 0 to it
    // stores 1.
    EXPECT_EQ(store.readInt(9000015), 16);
    store.writeInt(9000015, 0);
    EXPECT_EQ(state.keys.repeatDelay, 1);
    event::GameState saved;
    saved.snapshotLoaded = 1;
    // setLink points reads and writes of system variables at another GameState until
    // setLink(nullptr) brings back the store's own, as 9000024 reading 1 and then 0 shows.
    store.setLink(&saved);
    EXPECT_EQ(store.readInt(9000024), 1);
    store.writeInt(9000015, 40);
    EXPECT_EQ(saved.keys.repeatDelay, 40);
    EXPECT_EQ(state.keys.repeatDelay, 1);
    store.setLink(nullptr);
    EXPECT_EQ(store.readInt(9000024), 0);
    EXPECT_EQ(store.readString(9900001), "Z");
    // reset clears the common self blocks.
    store.reset();
    EXPECT_TRUE(store.commonSelfInts.empty());
}

} // namespace
