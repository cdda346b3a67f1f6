/*
 * Loads the three databases from a game folder that writeDatabases fills from a JSON description
 * with seed 11. build must run first in every test, because it creates the headless kit over that
 * folder. Each test then damages or removes files and checks the result code of loadDatabases or
 * loadDatabase. Message boxes are collected by the kit, and error screens and the exit status by
 * RecordingErrors. Missing and damaged files only show boxes, while a checksum mismatch sets exit
 * status 1.
 */
#include "authoring/DatabaseWriter.h"
#include "authoring/GameBuilder.h"
#include "data/DataReader.h"
#include "data/DatabaseFile.h"
#include "kit/Kit.h"
#include "support/RecordingErrors.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using testsupport::RecordingErrors;

namespace {

// A game folder with the three databases of a description, and a headless kit on it.
class DatabaseFolder : public ::testing::Test {
protected:
    void build(const nlohmann::json& description) {
        authoring::writeDatabases(description, dir.path(), 11);
        kit::KitOptions o;
        o.gameFolder = dir.str();
        o.headless = true;
        kit = kit::Kit::create(o);
        ASSERT_TRUE(kit);
    }
    std::filesystem::path file(const std::string& name) const { return dir.path() / "Data" / "BasicData" / name; }
    // Joins each box's title and text with "|", the same shape the expected strings use.
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> v;
        for (const auto& b : kit->messageBoxes()) v.push_back(b.title + "|" + b.text);
        return v;
    }

    testsupport::TempDir dir;
    std::unique_ptr<kit::Kit> kit;
    RecordingErrors errors;
    data::Databases dbs;
};

// The user type has one entry, Ann, whose second item HP is 30. The changeable type has two
// entries, and the system BGM type has four.
const nlohmann::json kGame = nlohmann::json::parse(R"({"databases": {
  "user": [{"name": "Hero", "items": ["Name:string", "HP"], "entries": [{"name": "Ann", "values": ["Ann", 30]}]}],
  "changeable": [{"name": "Flags", "items": ["On"], "entries": [[1], [0]]}],
  "system": [{"name": "BGM", "entries": [["a.ogg"], ["b.ogg"], ["c.ogg"], ["d.ogg"]]}]
}})");

TEST_F(DatabaseFolder, LoadsTheThreeAndAddsTemporarySoundsAtEveryLoad) {
    build(kGame);
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(data::loadDatabases(dbs, *kit, errors), data::DbLoad::Ok);
        // The loaded BGM type 1 always holds the 4 described entries plus 10 more, on the second
        // load as well, so the extra entries do not pile up across loads.
        EXPECT_EQ(dbs.system.entryCount(1), 14);  // four real ones and ten temporary ones, every time
        EXPECT_EQ(dbs.user.findEntry(0, "Ann"), 0);
        // Entry 0, item 1 of type 0 is HP.
        EXPECT_EQ(dbs.user.readIntCell(0, 0, 1, errors), 30);
        EXPECT_EQ(dbs.changeable.entryCount(0), 2);
    }
    EXPECT_TRUE(errors.screens().empty());
    EXPECT_TRUE(kit->messageBoxes().empty());
}

TEST_F(DatabaseFolder, MissingFilesNameTheirPath) {
    build(kGame);
    std::filesystem::remove(file("CDataBase.project"));
    // Only the changeable database's project file is missing at this point, so the first load
    // reports just that one path.
    EXPECT_EQ(data::loadDatabases(dbs, *kit, errors), data::DbLoad::Missing);
    std::filesystem::remove(file("DataBase.dat"));
    EXPECT_EQ(data::loadDatabase(dbs.user, data::kUserDatabase, *kit, errors), data::DbLoad::Missing);
    // (The record of a box shows CR LF line ends as LF.)
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                              "読み込みエラー|データベースファイル読み込みに失敗、強制終了します。\n\n\r"
                              "Data\\BasicData\\CDataBase.project\nのファイルがあるか確認してください",
                              "読み込みエラー|データベースファイル読み込みに失敗、強制終了します。\n\n\r"
                              "Data\\BasicData\\DataBase.dat\nのファイルがあるか確認してください",
                          }));
}

TEST_F(DatabaseFolder, DamagedFilesAreReportedAndTheGameGoesOn) {
    build(kGame);
    // A bad end marker, in an unmasked file (all seeds 0): no types, end byte 0x01.
    std::vector<uint8_t> bad(10, 0);
    // After the 10 zero header bytes come the start byte 0xC1, a type count of 0, and the end byte
    // 0x01.
    for (uint8_t b : {0xC1, 0, 0, 0, 0, 0x01}) bad.push_back(b);
    authoring::writeFile(file("DataBase.dat"), bad);
    EXPECT_EQ(data::loadDatabase(dbs.user, data::kUserDatabase, *kit, errors), data::DbLoad::Damaged);
    // A project file cut short.
    std::filesystem::resize_file(file("CDataBase.project"), 6);
    EXPECT_EQ(data::loadDatabase(dbs.changeable, data::kChangeableDatabase, *kit, errors), data::DbLoad::Damaged);
    // Both damaged boxes share this text, with %s replaced by the file's base name.
    const std::string damaged = "MsgBox|データベースファイル\nBasicData\\%sが\n破損しているか、バージョンが古い可能性があります。";
    auto named = [&](const char* base) {
        std::string s = damaged;
        return s.replace(s.find("%s"), 2, base);
    };
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{named("DataBase"), named("CDataBase")}));
    EXPECT_EQ(dbs.changeable.typeCount(), 1);  // the values that were read stay
    EXPECT_EQ(errors.exitStatus, 0);
}

TEST_F(DatabaseFolder, ChecksumMismatchEndsTheProgram) {
    build(kGame);
    std::fstream f(file("SysDataBase.dat"), std::ios::in | std::ios::out | std::ios::binary);
    // Flips one bit at offset 30 of the system database. The load must detect this as a checksum
    // failure, unlike the damage cases above.
    f.seekg(30);
    const char was = (char)f.get();
    f.seekp(30);
    f.put((char)(was ^ 0x40));
    f.close();
    EXPECT_EQ(data::loadDatabases(dbs, *kit, errors), data::DbLoad::ChecksumFailed);
    ASSERT_EQ(errors.screens().size(), 1u);
    EXPECT_NE(errors.messages[0].find("Data\\BasicData\\SysDataBase.dat"), std::string::npos);
    // Unlike damaged or missing files, a checksum failure sets exit status 1.
    EXPECT_EQ(errors.exitStatus, 1);
}

} // namespace
