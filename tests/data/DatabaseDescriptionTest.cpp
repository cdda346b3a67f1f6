// The "databases" part of a game description, as gamebuild reads it.
#include "authoring/DatabaseWriter.h"
#include "authoring/GameBuilder.h"
#include "core/Text.h"

#include <gtest/gtest.h>

using authoring::DatabaseKind;
using nlohmann::json;

namespace {

// Puts the types array under databases.user and builds it as a user database.
data::Database user(const std::string& types) {
    return authoring::buildDatabase(json{{"databases", {{"user", json::parse(types)}}}}, DatabaseKind::User);
}

TEST(DatabaseDescription, ItemFormsAndEntryForms) {
    // Items may be written as "Name", "Name:kind", "Name=default" or as objects, and entries as a
    // value array in item order, as an object with a name and values by item name, or as a name
    // alone.
    data::Database db = user(R"([{"name": "T", "items": ["A", "B:string", "C:int=-4", "D=7",
                                 {"name": "E", "kind": "text"}, {"name": "F", "default": 2}],
                                 "entries": [[1, "b"], {"name": "two", "values": {"E": "e", "A": 9}}, {"name": "three"}],
                                 "nameMode": "firstString", "memo": "メモ"}])");
    ASSERT_EQ(db.typeCount(), 1);
    std::vector<int32_t> codes;
    for (const auto& i : db.types[0].items) codes.push_back(i.code);
    // Integer items are numbered from 1000 and string items from 2000, each in the order they
    // appear: A 1000, B 2000, C 1001, D 1002, E (text) 2001, F 1003.
    EXPECT_EQ(codes, (std::vector<int32_t>{1000, 2000, 1001, 1002, 2001, 1003}));
    EXPECT_EQ(db.definitions[0].itemDefaults, (std::vector<int32_t>{0, 0, -4, 7, 0, 2}));
    EXPECT_EQ(db.definitions[0].entryNames, (std::vector<std::string>{"", "two", "three"}));
    // Entry values are split by kind. The array [1, "b"] fills A and B, and the integer items C, D
    // and F keep their defaults, giving {1, -4, 7, 2}.
    EXPECT_EQ(db.types[0].entries[0].ints, (std::vector<int32_t>{1, -4, 7, 2}));
    EXPECT_EQ(db.types[0].entries[0].strings, (std::vector<std::string>{"b", ""}));
    EXPECT_EQ(db.types[0].entries[1].ints, (std::vector<int32_t>{9, -4, 7, 2}));
    EXPECT_EQ(db.types[0].entries[1].strings, (std::vector<std::string>{"", "e"}));
    EXPECT_EQ(db.types[0].nameMode, 1);
    // The memo is stored as Shift-JIS.
    EXPECT_EQ(db.definitions[0].memo, core::sjis("メモ"));
}

TEST(DatabaseDescription, TypeNumbersAndTheSystemLayout) {
    // "Third" takes type 3, the unnumbered "Fourth" follows at 4, and "Zero" takes 0. Types 1 and
    // 2 exist without names, making five in all.
    data::Database db = user(R"([{"type": 3, "name": "Third"}, {"name": "Fourth"}, {"type": 0, "name": "Zero"}])");
    ASSERT_EQ(db.typeCount(), 5);
    EXPECT_EQ(db.typeName(0), "Zero");
    EXPECT_EQ(db.typeName(1), "");
    EXPECT_EQ(db.typeName(3), "Third");
    EXPECT_EQ(db.typeName(4), "Fourth");
    data::Database sys = authoring::buildDatabase(
        json::parse(R"({"databases": {"system": {"version": "old", "types": [
            {"name": "BGM", "entries": [["a.ogg", 50]]},
            {"type": 12, "items": ["Grey"], "entries": [[128]]},
            {"name": "Extra", "items": ["X"]}]}}})"),
        DatabaseKind::System);
    EXPECT_EQ(sys.versionMarker, data::kDbMarkerOld);
    // With the system layout, the unnumbered "Extra" becomes type 24 and the type count is 25.
    EXPECT_EQ(sys.typeCount(), 25);
    EXPECT_EQ(sys.typeName(24), "Extra");
    EXPECT_EQ(sys.itemCount(1), 4);  // the layout's items, the description's entries
    // The described values are 50 for the second item. The missing item values take the layout's
    // defaults, 100 and 0.
    EXPECT_EQ(sys.types[1].entries[0].ints, (std::vector<int32_t>{50, 100, 0}));
    EXPECT_EQ(sys.typeName(12), "Text colours");  // items replaced, name kept
    EXPECT_EQ(sys.itemName(12, 0), "Grey");
    EXPECT_EQ(sys.entryCount(7), 1);  // the start position exists even when not described
}

TEST(DatabaseDescription, MistakesAreExplained) {
    // In order: an unknown item kind, a default that is not a number, text in an integer item, a
    // number in a string item, too many values, a value for an unknown item, an entry that is
    // neither an array nor an object, a type number that is out of range, an unknown nameMode, a
    // type that is not an object, and an unknown version. Each must throw DescriptionError.
    const char* bad[] = {
        R"([{"items": ["A:float"]}])",
        R"([{"items": ["A=x"]}])",
        R"([{"items": ["A"], "entries": [["text"]]}])",
        R"([{"items": ["A:string"], "entries": [[5]]}])",
        R"([{"items": ["A"], "entries": [[1, 2]]}])",
        R"([{"items": ["A"], "entries": [{"values": {"B": 1}}]}])",
        R"([{"items": ["A"], "entries": [5]}])",
        R"([{"type": 100}])",
        R"([{"nameMode": "sometimes"}])",
        R"([5])",
        R"({"types": [], "version": "newest"})",
    };
    for (const char* types : bad) EXPECT_THROW(user(types), authoring::DescriptionError) << types;
    // A misspelt database key, "users", is refused as well, not ignored.
    EXPECT_THROW(authoring::buildDatabase(json::parse(R"({"databases": {"users": []}})"), DatabaseKind::User),
                 authoring::DescriptionError);
}

} // namespace
