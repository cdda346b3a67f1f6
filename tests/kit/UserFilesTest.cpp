// Files the player writes: replaced whole or not at all, and kept in the user's
// own folder when the game folder cannot be written.
#include "kit/UserFiles.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

using kit::GameFolder;
using kit::UserFiles;
using testsupport::TempDir;

namespace {

std::string text(const std::optional<std::vector<uint8_t>>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

size_t entriesIn(const std::filesystem::path& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

// A write that stops half-way, as on a full disk: the file size limit of the
// process makes the kernel refuse the bytes past it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = old_;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST(AtomicWrite, AWriteThatFailsHalfWayLeavesTheOldFileAsItWas) {
    TempDir dir;
    dir.write("Save/SaveData01.sav", "old save");
    GameFolder folder(dir.str());
    const std::string big(64 * 1024, 'n');
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(folder.writeAll("Save\\SaveData01.sav", big.data(), big.size()));
    }
    EXPECT_EQ(text(folder.readAll("Save\\SaveData01.sav")), "old save");
    EXPECT_EQ(entriesIn(dir.path() / "Save"), 1u);  // no temporary file left behind
    // Without the limit the same write replaces the file whole.
    EXPECT_TRUE(folder.writeAll("Save\\SaveData01.sav", big.data(), big.size()));
    EXPECT_EQ(folder.fileSize("Save\\SaveData01.sav"), (int64_t)big.size());
    EXPECT_EQ(entriesIn(dir.path() / "Save"), 1u);
}

TEST(AtomicWrite, AReplacedFileKeepsItsPermissions) {
    TempDir dir;
    dir.write("Game.ini", "x");
    std::filesystem::permissions(dir.path() / "Game.ini", std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_write |
                                                              std::filesystem::perms::group_read);
    GameFolder folder(dir.str());
    ASSERT_TRUE(folder.writeAll("Game.ini", "yy", 2));
    EXPECT_EQ(std::filesystem::status(dir.path() / "Game.ini").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
}

TEST(UserFiles, AWritableGameFolderKeepsEverything) {
    TempDir game, home;
    GameFolder folder(game.str());
    UserFiles files(folder);
    EXPECT_EQ(files.chooseFor(true, home.str(), "Game", "T"), "");
    EXPECT_FALSE(files.usingFallback());
    EXPECT_TRUE(files.writeAll("Game.ini", "a", 1));
    EXPECT_TRUE(std::filesystem::exists(game.path() / "Game.ini"));
    EXPECT_EQ(entriesIn(home.path()), 0u);
}

TEST(UserFiles, AReadOnlyGameFolderWritesIntoTheUsersFolderAndReadsItFirst) {
    TempDir game, home;
    game.write("Game.ini", "shipped");
    game.write("Save/SaveData02.sav", "shipped save");
    GameFolder folder(game.str());
    UserFiles files(folder);
    // "夜/明け" in CP932: the slash may not become a folder.
    const std::string line = files.chooseFor(false, home.str(), "Game", "\x96\xe9/\x96\xbe\x82\xaf");
    ASSERT_TRUE(files.usingFallback());
    const auto mine = home.path() / "Game" / "夜_明け";
    EXPECT_EQ(line, "Game: the game folder " + folder.root() +
                        " cannot be written; saves, Game.ini and screenshots go to " + mine.string());
    EXPECT_EQ(files.writable().root(), mine.string());
    // Until the player writes its own, what the game ships is read.
    EXPECT_EQ(text(files.readAll("Game.ini")), "shipped");
    ASSERT_TRUE(files.writeAll("Game.ini", "mine", 4));
    EXPECT_EQ(text(files.readAll("Game.ini")), "mine");
    EXPECT_EQ(text(folder.readAll("Game.ini")), "shipped");
    EXPECT_TRUE(files.writable().makeFolder("Save"));
    EXPECT_TRUE(files.writeAll("Save\\SaveData01.sav", "s1", 2));
    EXPECT_TRUE(std::filesystem::exists(mine / "Save" / "SaveData01.sav"));
    EXPECT_TRUE(files.exists("Save\\SaveData02.sav"));
    EXPECT_EQ(text(files.readAll("Save\\SaveData02.sav")), "shipped save");
    // Script-given names never leave either folder.
    EXPECT_FALSE(files.writeAll("..\\escape.sav", "x", 1));
    EXPECT_FALSE(files.readAll("..\\..\\Game.ini"));
}

TEST(UserFiles, TheUsersFolderIsStillReadWhenTheGameFolderCanBeWritten) {
    // Saves of a read-only install, and the install copied to a writable place.
    TempDir game, home;
    game.write("Save/SaveData01.sav", "game's 1");
    home.write("Game/T/Save/SaveData01.sav", "user's 1");
    home.write("Game/T/Save/SaveData03.sav", "user's 3");
    GameFolder folder(game.str());
    UserFiles files(folder);
    EXPECT_EQ(files.chooseFor(true, home.str(), "Game", "T"), "");
    EXPECT_FALSE(files.usingFallback());
    // The game folder's own first, then the user's folder.
    EXPECT_EQ(text(files.readAll("Save\\SaveData01.sav")), "game's 1");
    EXPECT_EQ(text(files.readAll("save\\savedata03.SAV")), "user's 3");
    EXPECT_TRUE(files.exists("Save\\SaveData03.sav"));
    std::vector<std::string> names;
    for (const GameFolder::Entry& e : files.list("Save", "*.sav")) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"SaveData01.sav", "SaveData03.sav"}));
    // Another game's folder is not read, and no folder is made for reading.
    UserFiles other(folder);
    EXPECT_EQ(other.chooseFor(true, home.str(), "Game", "Other"), "");
    EXPECT_FALSE(other.exists("Save\\SaveData03.sav"));
    EXPECT_FALSE(std::filesystem::exists(home.path() / "Game" / "Other"));
    // Writes still go to the game folder, which is read first.
    ASSERT_TRUE(files.writeAll("Save\\SaveData03.sav", "game's 3", 8));
    EXPECT_EQ(text(folder.readAll("Save\\SaveData03.sav")), "game's 3");
    EXPECT_EQ(text(files.readAll("Save\\SaveData03.sav")), "game's 3");
}

TEST(UserFiles, TitlesBecomeSafeFolderNames) {
    EXPECT_EQ(UserFiles::folderName(".."), "_..");
    EXPECT_EQ(UserFiles::folderName(""), "_");
    EXPECT_EQ(UserFiles::folderName("a/b\x01"), "a_b_");
}

TEST(UserFiles, AFolderWithoutWritePermissionIsNotWritable) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not hold back the superuser";
    TempDir game;
    std::filesystem::permissions(game.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    GameFolder folder(game.str());
    EXPECT_FALSE(folder.writable());
    std::filesystem::permissions(game.path(), std::filesystem::perms::owner_all);
    EXPECT_TRUE(GameFolder(game.str()).writable());
}

} // namespace
