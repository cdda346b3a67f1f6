/*
 * Runs one game description through the real player and checks its databases. A clean run dumps
 * what was declared; three more runs each damage one database file in a fresh copy. A missing
 * DataBase.project ends play with a load-error box naming the file. A shortened CDataBase.dat
 * shows a MsgBox while play still reaches frame 5. A changed letter in DataBase.dat still reads,
 * but fails its checksum and ends play with one error.
 */
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using testsupport::GameFolderFixture;

namespace {

// The system types are listed without slots; the dump finds Start position at index 7 and the
// sounds at index 1.
const nlohmann::json kGame = nlohmann::json::parse(R"({
  "title": "DB",
  "firstSystemString": "はじめ",
  "maps": [{"number": 3, "width": 20, "height": 15}],
  "databases": {
    "user": [
      {"name": "Items", "items": ["Name:string", "Price:int=10"],
       "entries": [{"name": "Potion", "values": {"Name": "ポーション", "Price": 50}}, ["Ether"]]}
    ],
    "changeable": [{"name": "Flags", "items": ["On"], "entries": [[1], [0], [1]]}],
    "system": [
      {"name": "Start position", "entries": [[3, 5, 6]]},
      {"name": "BGM", "entries": [["town.ogg"], ["field.ogg"]]}
    ]
  }
})");

TEST(Databases, TheDumpShowsWhatTheDescriptionDeclared) {
    GameFolderFixture game(kGame);
    auto r = game.run({"--frames", "5"});
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    EXPECT_EQ(r.state["errors"].size(), 0u) << r.state["errors"].dump();
    // The start comes from the Start position entry (3, 5, 6), whose first value matches map 3 of
    // the maps list.
    EXPECT_EQ(r.state["start"], nlohmann::json::array({3, 5, 6}));
    const auto& user = r.state["databases"]["user"];
    ASSERT_EQ(user.size(), 1u);
    EXPECT_EQ(user[0], nlohmann::json({{"name", "Items"}, {"items", 2}, {"entries", 2}}));
    EXPECT_EQ(r.state["databases"]["changeable"][0]["entries"], 3);
    EXPECT_EQ(r.state["databases"]["system"][1]["entries"], 12);  // two sounds and ten temporary entries
    EXPECT_EQ(r.state["databases"]["system"][7]["name"], "Start position");
    // Fresh system variables and strings, the game's first text in string variable 0.
    const auto& sv = r.state["systemVariables"];
    EXPECT_EQ(sv[15], 16);
    EXPECT_EQ(sv[16], 5);
    EXPECT_EQ(sv[28], 5);  // the frame counter
    EXPECT_EQ(sv[84], 1);
    EXPECT_EQ(sv[26], -1);
    EXPECT_EQ(r.state["systemStrings"][1], "Z");
    EXPECT_EQ(r.state["strings"], nlohmann::json::array({"はじめ"}));
    // No variables are declared, so that list is empty, and the strings hold only the first system
    // string.
    EXPECT_EQ(r.state["variables"], nlohmann::json::array());
    EXPECT_EQ(r.state["spareVariables"].size(), 9u);
}

TEST(Databases, AMissingFileEndsTheProgramWithItsMessage) {
    GameFolderFixture game(kGame);
    std::filesystem::remove(game.path() + "/Data/BasicData/DataBase.project");
    auto r = game.run({"--frames", "5"});
    EXPECT_EQ(r.exitStatus, 1);
    ASSERT_FALSE(r.state["messageBoxes"].empty());
    const auto& box = r.state["messageBoxes"].back();
    EXPECT_EQ(box["title"], "読み込みエラー");
    EXPECT_NE(box["text"].get<std::string>().find("Data\\BasicData\\DataBase.project"), std::string::npos);
}

TEST(Databases, ADamagedFileIsReportedAndPlayGoesOn) {
    GameFolderFixture game(kGame);
    // Twenty bytes keep the file present but too short to read.
    std::filesystem::resize_file(game.path() + "/Data/BasicData/CDataBase.dat", 20);
    auto r = game.run({"--frames", "5"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.state["frame"], 5);
    ASSERT_FALSE(r.state["messageBoxes"].empty());
    EXPECT_EQ(r.state["messageBoxes"].back()["title"], "MsgBox");
}

TEST(Databases, ATamperedFileEndsTheProgramAfterTheErrorScreen) {
    GameFolderFixture game(kGame);
    const std::string path = game.path() + "/Data/BasicData/DataBase.dat";
    // A letter of the last entry's text: the file still reads, its checksum fails.
    const auto at = (std::streamoff)std::filesystem::file_size(path) - 3;
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(at);
    const char was = (char)f.get();
    f.seekp(at);
    f.put((char)(was ^ 0x20));
    f.close();
    auto r = game.run({"--frames", "5"});
    EXPECT_EQ(r.exitStatus, 1);
    ASSERT_EQ(r.state["errors"].size(), 1u);
    EXPECT_NE(r.state["errors"][0]["message"].get<std::string>().find("DataBase.dat"), std::string::npos);
}

} // namespace
