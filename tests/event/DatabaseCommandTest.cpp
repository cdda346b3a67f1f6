// The database command (250) on small databases (see EventFixture.h):
// changeable type 0 "Flags" (On: int = 3, Note: text) with 10 entries, user
// type 0 "Hero" (Name, HP = 30) with entries Ann (HP 12) and Bob.
#include "CommandHarness.h"

#include <gtest/gtest.h>

#include <climits>

using namespace eventtest;

namespace {

constexpr int32_t kChangeable = 0, kSystem = 1, kUser = 2;
constexpr int32_t kWrite = 0, kRead = 1;
constexpr int32_t kCell = 1100000000;  // changeable database, type 0

int32_t flags(int direction, int selector, int op, int mode, int names = 0) {
    return mode | op << 4 | selector << 8 | direction << 12 | names << 16;
}

data::EventCommand Db(int32_t t, int32_t e, int32_t i, int32_t f, int32_t operand,
                      std::vector<std::string> strings = {}) {
    return C(250, {t, e, i, f, operand}, 0, std::move(strings));
}

struct ArithmeticCase {
    const char* name;
    int op;
    int32_t cur, v, want;
};

class DatabaseArithmetic : public ::testing::TestWithParam<ArithmeticCase> {};

TEST_P(DatabaseArithmetic, WrapsWithoutTrapping) {
    const ArithmeticCase& c = GetParam();
    int32_t out = 12345;
    ASSERT_TRUE(event::databaseArithmetic(c.op, c.cur, c.v, &out));
    EXPECT_EQ(out, c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Operators, DatabaseArithmetic,
    ::testing::Values(ArithmeticCase{"Set", 0, 5, -7, -7}, ArithmeticCase{"AddWraps", 1, INT_MAX, 1, INT_MIN},
                      ArithmeticCase{"SubtractWraps", 2, INT_MIN, 1, INT_MAX},
                      ArithmeticCase{"MultiplyWraps", 3, 65536, 65536, 0},
                      ArithmeticCase{"MultiplyWrapsNegative", 3, INT_MIN, -1, INT_MIN},
                      ArithmeticCase{"DivideTruncates", 4, -7, 2, -3},
                      ArithmeticCase{"MinIntDividedByMinusOneWraps", 4, INT_MIN, -1, INT_MIN},
                      ArithmeticCase{"DivideByZeroIsByOne", 4, 9, 0, 9},
                      ArithmeticCase{"RemainderHasTheSignOfCur", 5, -7, 2, -1},
                      ArithmeticCase{"MinIntRemainderMinusOne", 5, INT_MIN, -1, 0},
                      ArithmeticCase{"RemainderByZeroIsByOne", 5, 9, 0, 0}, ArithmeticCase{"Larger", 6, -3, 2, 2},
                      ArithmeticCase{"Smaller", 7, -3, 2, -3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DatabaseArithmetic, OperatorsEightAndAboveDoNothing) {
    int32_t out = 1;
    EXPECT_FALSE(event::databaseArithmetic(8, 3, 4, &out));
    EXPECT_FALSE(event::databaseArithmetic(15, 3, 4, &out));
    EXPECT_EQ(out, 1);
}

TEST(DatabaseCommand, AddingBeyondTheEntriesGrowsTheTypeFromItsDefaults) {
    CommandHarness h;
    // Selector 2 (user) chooses names only: the write still goes to the changeable database.
    h.run({Db(0, 20, 0, flags(kWrite, kUser, 1, 0), 5)});
    EXPECT_EQ(h.dbs.changeable.entryCount(0), 21);
    EXPECT_EQ(h.store.readInt(kCell + 2000), 8);
    EXPECT_EQ(h.dbs.user.entryCount(0), 2);
    EXPECT_TRUE(h.screens().empty());
}

TEST(DatabaseCommand, WritesFromPlacesAndTexts) {
    CommandHarness h;
    h.setVar(1, 7);
    h.setVar(2, 2000001);  // the address of V1
    h.run({
        Db(0, 1, 0, flags(kWrite, kChangeable, 0, 0), 2000001),     // On = V1
        Db(0, 2, 0, flags(kWrite, kChangeable, 3, 1), 2000002),     // On *= the place V2 names
        Db(0, 0, 1, flags(kWrite, kChangeable, 1, 2), 0, {"+\\v[1]"}),  // Note += text
        Db(0, 3, 0, flags(kWrite, kChangeable, 0, 5), 99),          // mode 5: nothing
    });
    EXPECT_EQ(h.store.readInt(kCell + 100), 7);
    EXPECT_EQ(h.store.readInt(kCell + 200), 21);
    EXPECT_EQ(h.store.readString(kCell + 1), "a+7");
    EXPECT_EQ(h.store.readInt(kCell + 300), 3);
}

TEST(DatabaseCommand, ReadsCellsAndCounts) {
    CommandHarness h;
    h.setVar(5, 100);
    h.run({
        Db(0, 0, 1, flags(kRead, kUser, 0, 0), 2000001),   // V1 = Ann's HP
        Db(0, 1, 0, flags(kRead, kUser, 0, 0), 3000001),   // S1 = Bob's name
        Db(0, -1, 0, flags(kRead, kUser, 0, 0), 2000002),  // V2 = entries of Hero
        Db(0, 0, -1, flags(kRead, kUser, 0, 0), 2000003),  // V3 = items of Hero
        Db(9, -1, -1, flags(kRead, kUser, 0, 0), 2000004), // V4 = items of a missing type
        Db(0, 0, 0, flags(kRead, kChangeable, 1, 0), 2000005),  // V5 += On of entry 0
    });
    EXPECT_EQ(h.var(1), 12);
    EXPECT_EQ(h.str(1), "Bob");
    EXPECT_EQ(h.var(2), 2);
    EXPECT_EQ(h.var(3), 2);
    EXPECT_EQ(h.var(4), -1);
    EXPECT_EQ(h.var(5), 101);
}

TEST(DatabaseCommand, NamesChooseTypeEntryAndItem) {
    CommandHarness h;
    // Type and item by name, the entry by number.
    h.run({Db(5, 1, 5, flags(kRead, kUser, 0, 0, 0x5), 2000001, {"", "Hero", "", "HP"})});
    EXPECT_EQ(h.var(1), 30);
    const int32_t names = 0x7;
    // Name flags with fewer than four texts: the numbers count.
    h.run({Db(0, 0, 1, flags(kRead, kUser, 0, 0, names), 2000002, {"", "Nobody", "x"})});
    EXPECT_EQ(h.var(2), 12);
    EXPECT_TRUE(h.screens().empty());
}

TEST(DatabaseCommand, AMissingNameStopsTheCommandBeforeAnythingIsRead) {
    CommandHarness h;
    h.setVar(1, 55);
    h.run({Db(0, 0, 1, flags(kRead, kUser, 0, 0, 0x1), 2000001, {"", "Villain", "", ""}),
           Db(0, 0, 1, flags(kRead, kUser, 0, 0, 0x6), 2000001, {"", "", "Zed", ""}),
           Db(0, 0, 1, flags(kRead, kUser, 0, 0, 0x4), 2000001, {"", "", "", "MP"})});
    EXPECT_EQ(h.var(1), 55);
    EXPECT_EQ(h.errors.screens(),
              (std::vector<testsupport::ErrorScreenText>{
                  {"【DB操作】 以下のタイプ名は存在しません", "Villain", RecordingErrors::kLocation},
                  {"【DB操作】 タイプ0  には以下のデータ名は存在しません", "Zed", RecordingErrors::kLocation},
                  {"【DB操作】 タイプ0 データ0 には以下の項目名は存在しません", "MP", RecordingErrors::kLocation}}));
}

TEST(DatabaseCommand, WrongKindsAndNegativeNumbersAreReported) {
    CommandHarness h;
    h.setStr(1, "keep");
    h.run({
        Db(0, 0, 1, flags(kRead, kUser, 0, 0), 3000001),       // an integer cell into a text
        Db(-1, -3, -4, flags(kWrite, kChangeable, 0, 0), 1),   // three negative numbers
        Db(0, 0, 0, flags(kWrite, kChangeable, 0, 2), 0, {"x"}),  // a text into an integer cell
        Db(0, 0, 1, flags(kWrite, kChangeable, 0, 1), 2000009),   // mode 1: V9 names no text
    });
    EXPECT_EQ(h.str(1), "keep");
    using E = testsupport::ErrorScreenText;
    const std::string loc = RecordingErrors::kLocation;
    EXPECT_EQ(h.errors.screens(),
              (std::vector<E>{{"DB読込 ERROR3：変数を格納すべき場所に文字列を代入しようとしました",
                               "代入先 1000000001 代入元 3000001", loc},
                              {"DB操作：タイプ番号がマイナスです！", loc, ""},
                              {"DB操作：データ番号がマイナスです！", loc, ""},
                              {"DB操作：内容番号がマイナスです！", loc, ""},
                              {"DB書込 ERROR5：変数を格納すべき場所に文字列を代入しようとしました", loc, ""},
                              {"DB書込 ERROR4：文字列を格納すべき場所に変数を代入しようとしました", loc, ""}}));
}

TEST(DatabaseCommand, ResetsAnEntryOrTheWholeType) {
    CommandHarness h;
    h.run({Db(0, 1, 0, flags(kWrite, kChangeable, 0, 0), 9), Db(0, 2, 0, flags(kWrite, kChangeable, 0, 0), 9),
           Db(0, 1, -2, flags(kWrite, kChangeable, 0, 0), 0)});
    EXPECT_EQ(h.store.readInt(kCell + 100), 3);
    EXPECT_EQ(h.store.readInt(kCell + 200), 9);
    h.run({Db(0, -2, 0, flags(kWrite, kChangeable, 0, 0), 0)});
    EXPECT_EQ(h.store.readInt(kCell + 200), 3);
    EXPECT_EQ(h.store.readString(kCell + 1), "");  // entry 0's note back to its default
    // Entries that do not exist are left alone; a missing type is the database's own report.
    h.run({Db(0, 500, -2, flags(kWrite, kChangeable, 0, 0), 0)});
    EXPECT_TRUE(h.screens().empty());
    h.run({Db(40, -2, 0, flags(kWrite, kChangeable, 0, 0), 0)});
    EXPECT_TRUE(h.screens().empty());  // a type without entries has nothing to reset
    h.run({Db(40, 0, -2, flags(kWrite, kChangeable, 0, 0), 0)});
    EXPECT_EQ(h.screens().size(), 1u);
}

TEST(DatabaseCommand, OtherSelectorsAndDirectionsDoNothing) {
    CommandHarness h;
    h.setVar(1, 4);
    h.run({Db(0, 0, 0, flags(kRead, 3, 0, 0), 2000001), Db(0, 0, 0, flags(2, kChangeable, 0, 0), 2000001),
           Db(-1, 0, 0, flags(kWrite, 15, 0, 0), 1)});
    EXPECT_EQ(h.var(1), 4);
    EXPECT_TRUE(h.screens().empty());
}

TEST(DatabaseCommand, NumbersBeyondACellAddressReachNoOtherPlaceAndTestPlayIsTold) {
    CommandHarness h;
    // Type 200 of the changeable database would read as the system database's type 0.
    h.run({Db(200, 0, 0, flags(kWrite, kChangeable, 0, 0), 1), Db(0, 10000, 0, flags(kRead, kSystem, 0, 0), 2000001),
           Db(0, 0, 100, flags(kRead, kUser, 0, 0), 2000001), Db(99, 9999, 99, flags(kRead, kUser, 0, 0), 2000002)});
    EXPECT_EQ(h.var(1), 0);
    const std::string tail = "は番地にできないため、操作しませんでした（タイプは99まで、データは9999まで、項目は99まで） | " +
                             std::string(RecordingErrors::kLocation);
    EXPECT_EQ(h.errors.notes, (std::vector<std::string>{"【DB操作】 タイプ200 データ0 項目0 " + tail,
                                                        "【DB操作】 タイプ0 データ10000 項目0 " + tail,
                                                        "【DB操作】 タイプ0 データ0 項目100 " + tail}));
    // The last cell has an address; reading it is the database's own error.
    EXPECT_EQ(h.screens().size(), 1u);
}

} // namespace
