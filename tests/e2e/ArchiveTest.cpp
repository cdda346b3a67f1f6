// The demo game packed into encrypted archives plays exactly like its loose
// form, and its archive key never shows.
#include "authoring/GameBuilder.h"
#include "authoring/GameDatWriter.h"
#include "authoring/GamePacker.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

nlohmann::json demoDescription() {
    std::ifstream f(DEMO_DESCRIPTION);
    // The last two arguments keep exceptions on and let the description file contain comments.
    return nlohmann::json::parse(f, nullptr, true, true);
}

// Gives the key in the form Game.dat holds it; the second test also checks for the raw UTF-8 text.
std::string demoKey() { return authoring::gameText(demoDescription()["archiveKey"], "archiveKey"); }

// Reads a whole file as bytes. A file that cannot be opened gives an empty string, which the leak
// check counts as no leak.
std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), {});
}

// Runs a copy of a demo folder (the player writes Game.ini into it) through the tour.
testsupport::RunResult tour(const testsupport::TempDir& scratch, const std::string& name,
                            const std::vector<std::string>& extra = {}) {
    // Each run gets its own dump file named after its folder, so several tours in one scratch
    // directory don't overwrite each other's state.
    const std::string dump = scratch.str() + "/" + name + ".json";
    std::vector<std::string> args = {"--headless", "--frames", "200", "--input", DEMO_TOUR, "--dump-state", dump,
                                     "--game", scratch.str() + "/" + name};
    // Extra arguments such as Test_Of_Main go after --game.
    args.insert(args.end(), extra.begin(), extra.end());
    return testsupport::runGame(args, dump);
}

TEST(PackedDemo, PlaysExactlyLikeTheLooseOne) {
    testsupport::TempDir scratch;
    fs::copy(DEMO_GAME_DIR, scratch.path() / "loose", fs::copy_options::recursive);
    fs::copy(DEMO_PACKED_DIR, scratch.path() / "packed", fs::copy_options::recursive);
    fs::copy(DEMO_GAME_DIR, scratch.path() / "folders", fs::copy_options::recursive);
    // Three copies of one game: loose files, the prebuilt packed form, and a form packed here with
    // one archive per folder, which turns Data/BasicData into Data/BasicData.zolt.
    authoring::packGameFolder(scratch.path() / "folders", demoKey(), authoring::PackLayout::ArchivePerFolder);
    // Nothing of Data\ is loose in the packed forms.
    EXPECT_FALSE(fs::exists(scratch.path() / "packed" / "Data"));
    EXPECT_TRUE(fs::exists(scratch.path() / "folders" / "Data" / "BasicData.zolt"));
    EXPECT_FALSE(fs::exists(scratch.path() / "folders" / "Data" / "BasicData"));

    auto loose = tour(scratch, "loose");
    ASSERT_EQ(loose.exitStatus, 0) << loose.stderrText;
    EXPECT_EQ(loose.state["mapData"]["loaded"], true);
    for (const char* packed : {"packed", "folders"}) {
        auto r = tour(scratch, packed);
        EXPECT_EQ(r.exitStatus, 0) << packed << ": " << r.stderrText;
        // Each packed run must end with a state dump equal, field for field, to the loose run's.
        EXPECT_EQ(r.state, loose.state) << packed;
    }
}

TEST(PackedDemo, TheKeyNeverShowsAndAWrongKeyOrBrokenArchiveEndsLikeAMissingFile) {
    const std::string otherKey = "べつの鍵";
    // Both keys, as Game.dat holds them (CP932) and as text (UTF-8).
    const std::vector<std::string> keys = {demoKey(), demoDescription()["archiveKey"], otherKey,
                                           authoring::gameText(otherKey, "key")};
    // A leak is any of the four byte strings anywhere in the text, so a key in either encoding is
    // caught.
    auto leaks = [&](const std::string& s) {
        for (const std::string& k : keys)
            if (s.find(k) != std::string::npos) return true;
        return false;
    };
    testsupport::TempDir scratch;
    // Test play writes the kit's log as well.
    fs::copy(DEMO_PACKED_DIR, scratch.path() / "play", fs::copy_options::recursive);
    auto play = tour(scratch, "play", {"Test_Of_Main"});
    EXPECT_EQ(play.exitStatus, 0) << play.stderrText;
    // The log must exist; otherwise the leak check on it would pass trivially on an empty string.
    EXPECT_TRUE(fs::exists(scratch.path() / "play" / "Log.txt"));
    EXPECT_FALSE(leaks(play.stderrText));
    EXPECT_FALSE(leaks(play.state.dump()));
    for (const char* written : {"Log.txt", "Game.ini"}) EXPECT_FALSE(leaks(slurp(scratch.path() / "play" / written)));

    // Another key in Game.dat, and an archive cut short.
    fs::copy(DEMO_PACKED_DIR, scratch.path() / "wrongkey", fs::copy_options::recursive);
    nlohmann::json other = demoDescription();
    other["archiveKey"] = otherKey;
    // Game.dat is rebuilt from the description with only the key changed, so it no longer matches
    // the archive.
    authoring::writeFile(scratch.path() / "wrongkey" / "Game.dat", authoring::buildGameDat(other, 1));
    fs::copy(DEMO_PACKED_DIR, scratch.path() / "cut", fs::copy_options::recursive);
    // Halving Data.zolt keeps the file present but unreadable.
    fs::resize_file(scratch.path() / "cut" / "Data.zolt", fs::file_size(scratch.path() / "cut" / "Data.zolt") / 2);
    for (const char* name : {"wrongkey", "cut"}) {
        auto r = tour(scratch, name, {"Test_Of_Main"});
        // Both failures must end with exit 1, Data.zolt named on stderr and the same single
        // load-error box shown for a missing database file. No key may appear in the output or the
        // log.
        EXPECT_EQ(r.exitStatus, 1) << name;
        EXPECT_NE(r.stderrText.find("Data.zolt"), std::string::npos) << name << ": " << r.stderrText;
        // The databases' own message for a missing file.
        ASSERT_EQ(r.state["messageBoxes"].size(), 1u) << name;
        EXPECT_EQ(r.state["messageBoxes"][0]["title"], "読み込みエラー") << name;
        EXPECT_FALSE(leaks(r.stderrText)) << name;
        EXPECT_FALSE(leaks(r.state.dump())) << name;
        EXPECT_FALSE(leaks(slurp(scratch.path() / name / "Log.txt"))) << name;
    }
}

} // namespace
