// The save slots on a real folder: file names, the load checks with their
// messages, single values, the slot-0 rule and saves that are never lost.
#include "core/Session.h"
#include "core/Text.h"
#include "data/MaskedContainer.h"
#include "event/VariableStore.h"
#include "kit/GameFolder.h"
#include "kit/UserFiles.h"
#include "save/SaveFormat.h"
#include "save/SaveManager.h"
#include "support/RecordingErrors.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

using namespace save;
namespace fs = std::filesystem;

namespace {

// Value numbers passed to the slot reads. With the fixture's live data, kVar1 reads
// variableSets[0][1] (11), and kString1 reads stringVariables[1] ("text"). kSnapshotLoaded reads 1
// for a slot that holds a save and 0 for a slot that was never written.
constexpr int32_t kVar1 = 2000001;
constexpr int32_t kString1 = 3000001;
constexpr int32_t kSnapshotLoaded = 9000024;

// The running game as the slots see it: `live` is what a save copies.
class FakeHost final : public SaveHost {
public:
    std::string gameTitle() const override { return title; }
    bool testPlay() const override { return test; }
    uint32_t timeSeed() const override { return 12345; }
    // Only the engine section is reset, from session; every other section keeps what the SaveData
    // already holds.
    void freshSnapshot(SaveData& s) override { s.engine.reset(session); }
    // Copies each section of `live` that a save holds into the snapshot, the changeable types
    // included. The replay section is left as it was.
    void capture(SaveData& s) override {
        s.map = live.map;
        s.engine = live.engine;
        s.variables = live.variables;
        s.party = live.party;
        s.pictures = live.pictures;
        s.changeable.types = live.changeable.types;
    }
    // Records only the variables and the slot. A resumed load sets resumedSlot, and a refused one
    // leaves it at -1, so tests can tell the two apart.
    void resume(const SaveData& s, int slot) override {
        resumed = s.variables;
        resumedSlot = slot;
    }
    // Keeps the log so a replay-only load can be checked with has_value.
    void installReplay(const ReplayRecord& r) override { replay = r; }
    event::VariableStore& snapshotStore() override { return store; }

    std::string title = "Game";
    bool test = false;
    SaveData live;
    VariableRecord resumed;
    int resumedSlot = -1;
    std::optional<ReplayRecord> replay;
    core::Session session{[] { return 1u; }};
    data::Databases dbs;
    core::SilentErrors silent;
    event::GameState liveState;
    // store takes session, dbs, silent and liveState. Members are built in declaration order, so
    // these must stay declared above store.
    event::VariableStore store{session, dbs, silent, liveState};
};

// Each test gets a temporary game folder, user files over it, an error recorder, the fake host and
// a manager. saves is declared last so that everything it is built from already exists.
struct Slots : ::testing::Test {
    testsupport::TempDir dir;
    kit::GameFolder folder{dir.str()};
    kit::UserFiles files{folder};
    testsupport::RecordingErrors errors;
    FakeHost host;
    SaveManager saves{host, files, errors};

    // {0, 11, 22} makes kVar1 read 11, and {"", "text"} makes kString1 read "text". One empty
    // changeable type is present, so a full save carries the changeable database, unlike a slot
    // made by writing a single value.
    Slots() {
        host.live.variables.variableSets = {{0, 11, 22}};
        host.live.variables.stringVariables = {"", "text"};
        host.live.changeable.types = {data::DbType{}};
    }
    fs::path file(const std::string& name) const { return dir.path() / name; }
    std::string bytes(const std::string& name) const {
        std::ifstream f(file(name), std::ios::binary);
        // Reads the whole file in binary mode; a missing file gives an empty string.
        return std::string((std::istreambuf_iterator<char>(f)), {});
    }
    void put(const std::string& name, const std::vector<uint8_t>& b) const {
        dir.write(name, std::string(b.begin(), b.end()));
    }
    // A fresh manager on the same folder, as in the next run of the game.
    int32_t nextRunReads(int slot, int32_t v, const std::string& base = "") {
        // A new manager carries none of the state of `saves`, so what it reads must come from the
        // file on disk.
        SaveManager later(host, files, errors);
        return later.readSavedValue(slot, v, base);
    }
    // The unmasked body of a written save, and a masked file made from a body.
    std::vector<uint8_t> bodyOf(const std::string& name) const {
        const std::string b = bytes(name);
        std::vector<uint8_t> image(b.begin(), b.end());
        // Unmasks the file in place and drops its first 20 bytes. What remains is the body, which
        // fileOf can wrap again into a file that loads.
        data::unmaskBody(data::FileKind::Save, image);
        return std::vector<uint8_t>(image.begin() + 20, image.end());
    }
    static std::vector<uint8_t> fileOf(const std::vector<uint8_t>& body) {
        // Wraps a body back into a save container; 7 is passed as given.
        return data::writeContainer(data::FileKind::Save, body, 7);
    }
};

} // namespace

// Slot 3 gives the file SaveData03.sav. A slot that was never written reads kSnapshotLoaded as 0,
// and fileName pads to two digits but keeps all three of 123.
TEST_F(Slots, ASavedSlotIsReadByTheNextRunValueByValue) {
    ASSERT_TRUE(saves.saveGame(3, true));
    EXPECT_TRUE(fs::exists(file("Save/SaveData03.sav")));
    EXPECT_TRUE(saves.upToDate(3));
    EXPECT_EQ(nextRunReads(3, kVar1), 11);
    EXPECT_EQ(nextRunReads(3, kSnapshotLoaded), 1);
    EXPECT_EQ(nextRunReads(4, kSnapshotLoaded), 0);
    SaveManager later(host, files, errors);
    EXPECT_EQ(later.readSavedString(3, kString1, ""), "text");
    // For slot -1 the error text comes back as the string value. Nothing goes to the error
    // recorder, as the last check confirms.
    EXPECT_EQ(later.readSavedString(-1, kString1, ""), core::sjis("ERROR -1番目以下のデータを読みに行っています"));
    EXPECT_EQ(SaveManager::fileName(123, kDefaultSaveBase), "Save\\SaveData123.sav");
    EXPECT_TRUE(errors.messages.empty());
}

// Slot 1 is loaded after the live value changed to 99, and the host receives the saved 11.
// upToDate then turns false for slot 2 as well as the loaded slot.
TEST_F(Slots, ResumingHandsTheSavedGameOverAndClearsEveryFlag) {
    ASSERT_TRUE(saves.saveGame(1, true));
    ASSERT_TRUE(saves.saveGame(2, true));
    host.live.variables.variableSets = {{0, 99}};
    ASSERT_TRUE(saves.loadGame(1, true, false));
    EXPECT_EQ(host.resumedSlot, 1);
    EXPECT_EQ(host.resumed.variableSets[0][1], 11);
    EXPECT_FALSE(saves.upToDate(1));
    EXPECT_FALSE(saves.upToDate(2));
    EXPECT_FALSE(host.replay.has_value());
    // The replay-only load takes the (empty) log and nothing else.
    host.resumedSlot = -1;
    // resume false with replay true installs the slot's log, which is not present because this
    // player writes none, and never calls resume.
    ASSERT_TRUE(saves.loadGame(2, false, true));
    ASSERT_TRUE(host.replay.has_value());
    EXPECT_FALSE(host.replay->present);
    EXPECT_EQ(host.resumedSlot, -1);
}

// Each case puts a damaged file in slot 2 and loads it with a fresh manager. The load fails, marks
// the slot broken and reports one message, and the game goes on. A good file then replaces it, yet
// the same manager reads 0 and refuses without a new message, so the broken mark holds for the
// life of the manager.
TEST_F(Slots, DamagedFilesAreBrokenSlotsWithTheirMessage) {
    ASSERT_TRUE(saves.saveGame(1, true));
    const std::vector<uint8_t> body = bodyOf("Save/SaveData01.sav");
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"wrong start marker", [&] { auto b = body; b[0] = 0x18; return fileOf(b); }()},
        {"cut inside the sections", fileOf(std::vector<uint8_t>(body.begin(), body.begin() + (long)body.size() / 2))},
        {"no end marker", fileOf(std::vector<uint8_t>(body.begin(), body.end() - 1))},
        {"wrong end marker", [&] { auto b = body; b.back() = 0; return fileOf(b); }()},
        {"200 bytes after the end marker", [&] { auto b = body; b.resize(b.size() + 200); return fileOf(b); }()},
        {"shorter than a header", {1, 2, 3}},
        // Changed after masking: every section still reads, the checksum disagrees.
        {"changed checksum byte", [&] { auto f = fileOf(body); f[2] ^= 0x40; return f; }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put("Save/SaveData02.sav", c.file);
        SaveManager fresh(host, files, errors);
        errors.messages.clear();
        EXPECT_FALSE(fresh.loadGame(2, false, false));
        EXPECT_TRUE(fresh.broken(2));
        // The message carries the slot as two digits, 02.
        EXPECT_EQ(errors.messages, std::vector<std::string>{"セーブデータ02が破損しています 0秒"});
        EXPECT_EQ(errors.exitStatus, 0);  // the game goes on
        // A broken slot is not read again: values are 0 and resuming it fails at once.
        put("Save/SaveData02.sav", fileOf(body));
        errors.messages.clear();
        EXPECT_EQ(fresh.readSavedValue(2, kVar1, ""), 0);
        EXPECT_FALSE(fresh.loadGame(2, true, false));
        EXPECT_TRUE(errors.messages.empty());
        EXPECT_EQ(host.resumedSlot, -1);
    }
    // Up to 199 bytes after the end marker are fine.
    auto padded = body;
    // 199 trailing bytes load, while the case above with 200 breaks the slot, so 199 is the
    // largest accepted tail.
    padded.resize(body.size() + 199);
    put("Save/SaveData02.sav", fileOf(padded));
    SaveManager fresh(host, files, errors);
    EXPECT_EQ(fresh.readSavedValue(2, kVar1, ""), 11);
}

// The title stored in the save differs from the running game's. Loading shows an error screen
// naming the other game, and the host is not resumed. The slot is not marked broken, because the
// file itself reads correctly.
TEST_F(Slots, ASaveOfAnotherGameIsRefusedAndTheRunningGameStays) {
    host.title = "Other";
    ASSERT_TRUE(saves.saveGame(1, true));
    host.title = "Game";
    SaveManager fresh(host, files, errors);
    EXPECT_FALSE(fresh.loadGame(1, true, false));
    EXPECT_EQ(host.resumedSlot, -1);
    ASSERT_EQ(errors.screens().size(), 1u);
    EXPECT_EQ(errors.screens()[0].message, "セーブエラー");
    EXPECT_EQ(errors.screens()[0].location, "異なるゲーム「Other」のセーブデータをロードしようとしました");
    EXPECT_FALSE(fresh.broken(1));
}

// Writing one value into a missing slot creates a file. Resuming it fails with an error screen
// because no changeable database was saved, but reading the single value back still works.
TEST_F(Slots, ASlotMadeByWritingOneValueIsNotResumed) {
    // The slot holds a fresh game state without the changeable database.
    saves.writeSavedValue(7, kVar1, 5, "");
    ASSERT_TRUE(fs::exists(file("Save/SaveData07.sav")));
    EXPECT_FALSE(saves.loadGame(7, true, false));
    EXPECT_EQ(host.resumedSlot, -1);  // the running game stays
    EXPECT_EQ(errors.screens(), (std::vector<testsupport::ErrorScreenText>{
                                    {"可変DB情報が保存されていないセーブデータを読み込みました、ロード処理中断",
                                     testsupport::RecordingErrors::kLocation, ""}}));
    EXPECT_EQ(saves.readSavedValue(7, kVar1, ""), 5);
}

// A missing numbered slot and a missing slot-0 name both give false or 0, with no message.
TEST_F(Slots, AMissingFileFailsSilently) {
    EXPECT_FALSE(saves.loadGame(9, true, false));
    EXPECT_EQ(saves.readSavedValue(9, kVar1, ""), 0);
    EXPECT_EQ(saves.readSavedValue(0, kVar1, "Save\\none.sav"), 0);
    EXPECT_TRUE(errors.messages.empty());
}

// Slot 0 with a name writes exactly that file and no numbered one. Its reads go to disk every
// time: after another manager rewrites the file, the first manager reads 33, and after the file is
// deleted it reads 0.
TEST_F(Slots, SlotZeroWritesExactlyTheNamedFileAndIsReadAgainEveryTime) {
    ASSERT_TRUE(saves.saveGame(0, true, "Save\\mine.sav"));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(file("Save"))) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"mine.sav"});
    EXPECT_EQ(saves.readSavedValue(0, kVar1, "Save\\mine.sav"), 11);
    // Another run writes the file: slot 0 sees the new value at once.
    host.live.variables.variableSets = {{0, 33}};
    SaveManager other(host, files, errors);
    ASSERT_TRUE(other.saveGame(0, true, "Save\\mine.sav"));
    EXPECT_EQ(saves.readSavedValue(0, kVar1, "Save\\mine.sav"), 33);
    fs::remove(file("Save/mine.sav"));
    EXPECT_EQ(saves.readSavedValue(0, kVar1, "Save\\mine.sav"), 0);
}

// Into a missing slot, the value lands in a fresh save. Into an existing save, only the written
// value changes: kVar1 stays 11 while 2000002 becomes -8.
TEST_F(Slots, WritingIntoAMissingSlotMakesAFreshSaveHoldingTheValue) {
    saves.writeSavedValue(7, kVar1, 5, "");
    saves.writeSavedString(7, kString1, "note", "");
    EXPECT_TRUE(fs::exists(file("Save/SaveData07.sav")));
    EXPECT_EQ(nextRunReads(7, kVar1), 5);
    SaveManager later(host, files, errors);
    EXPECT_EQ(later.readSavedString(7, kString1, ""), "note");
    // An existing save keeps everything else.
    ASSERT_TRUE(saves.saveGame(1, true));
    SaveManager another(host, files, errors);
    another.writeSavedValue(1, 2000002, -8, "");
    EXPECT_EQ(nextRunReads(1, kVar1), 11);
    EXPECT_EQ(nextRunReads(1, 2000002), -8);
}

TEST_F(Slots, NamesThatLeaveTheGameFolderAreRefused) {
    // A parent-relative name, an absolute path and a name that climbs out through Save. Each is
    // refused by the save and by both kinds of read.
    for (const char* base : {"..\\outside.sav", "/tmp/outside.sav", "Save\\..\\..\\outside.sav"}) {
        SCOPED_TRACE(base);
        EXPECT_FALSE(saves.saveGame(0, true, base));
        EXPECT_EQ(saves.readSavedValue(0, kVar1, base), 0);
        EXPECT_EQ(saves.readSavedString(0, kString1, base), "");
    }
    // Nothing appears beside the temporary folder, so no refused name wrote outside it.
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "outside.sav"));
}

// Two 30000-byte strings make the new save much larger than the old file, while the file-size
// limit allows only 100 bytes more. The write therefore fails part way. After that, the old bytes
// must be unchanged, Save must hold no other file, and the next run must still read 11.
TEST_F(Slots, ASaveThatFailsHalfWayLeavesThePreviousSaveAsItWas) {
    ASSERT_TRUE(saves.saveGame(1, true));
    const std::string before = bytes("Save/SaveData01.sav");
    host.live.variables.stringVariables = {std::string(30000, 'x'), std::string(30000, 'y')};
    {
        // A full disk: the kernel refuses the bytes past this size.
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        // Ignoring SIGXFSZ makes a write past the limit return an error instead of killing the
        // test process.
        auto handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = before.size() + 100;
        setrlimit(RLIMIT_FSIZE, &small);
        const bool saved = saves.saveGame(1, true);
        // The limit and the handler are restored before anything is checked, so a failing
        // expectation cannot leave them in place for later tests.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, handler);
        EXPECT_FALSE(saved);
    }
    EXPECT_EQ(bytes("Save/SaveData01.sav"), before);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(file("Save"))) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"SaveData01.sav"});
    EXPECT_EQ(nextRunReads(1, kVar1), 11);
}

// A folder takes the slot file's name, so the write fails. Both play modes print the message with
// the game folder's root to stderr, and only test play also shows an error screen. A single-value
// write goes through the same save and prints the same message.
TEST_F(Slots, ASaveThatCannotBeWrittenIsSaid) {
    // The slot's name is taken by a folder, and no user's folder to turn to.
    fs::create_directories(file("Save/SaveData01.sav"));
    for (const bool test : {false, true}) {
        SCOPED_TRACE(test ? "test play" : "play");
        host.test = test;
        errors.clear();
        // Capture starts before the call so its stderr text can be searched afterwards.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(saves.saveGame(1, true));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("the game was not saved: Save\\SaveData01.sav could not be written in " + folder.root()),
                  std::string::npos)
            << said;
        if (test)
            EXPECT_EQ(errors.screens(), (std::vector<testsupport::ErrorScreenText>{
                                            {"セーブデータを書き込めませんでした", "Save\\SaveData01.sav", folder.root()}}));
        else
            EXPECT_TRUE(errors.screens().empty());
    }
    // Writing one value into the slot saves it too.
    testing::internal::CaptureStderr();
    saves.writeSavedValue(1, kVar1, 3, "");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("the game was not saved"), std::string::npos);
}

// Each case makes the game folder refuse a save in a different way. The save must still succeed,
// in home/Game/Game/Save, and stderr must name that folder. The symlink's target must stay empty,
// so nothing was written through the link. A next run with fresh user files must find the save
// there.
TEST_F(Slots, AGameFolderThatRefusesTheSaveSendsItToTheUsersFolder) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& game, const fs::path& elsewhere)> refuse;
        bool needsPermissions = false;
    } cases[] = {
        {"Save is a file", [](const fs::path& g, const fs::path&) { std::ofstream(g / "Save") << "x"; }},
        {"Save leads out of the game folder",
         [](const fs::path& g, const fs::path& out) { fs::create_directory_symlink(out, g / "Save"); }},
        {"the slot's name is taken by a folder",
         [](const fs::path& g, const fs::path&) { fs::create_directories(g / "Save" / "SaveData01.sav"); }},
        {"Save cannot be written",
         [](const fs::path& g, const fs::path&) {
             fs::create_directories(g / "Save");
             fs::permissions(g / "Save", fs::perms::owner_read | fs::perms::owner_exec);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The superuser is not held back by permission bits, so the read-only Save case would not
        // refuse the save.
        if (c.needsPermissions && geteuid() == 0) continue;  // permissions do not hold back the superuser
        testsupport::TempDir game, home, elsewhere;
        c.refuse(game.path(), elsewhere.path());
        kit::GameFolder gameFolder(game.str());
        kit::UserFiles userFiles(gameFolder);
        // An empty result from chooseFor is what this setup returns before any save is attempted.
        ASSERT_EQ(userFiles.chooseFor(true, home.str(), "Game", "Game"), "");
        SaveManager run(host, userFiles, errors);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(run.saveGame(1, true));
        const std::string said = testing::internal::GetCapturedStderr();
        const fs::path mine = home.path() / "Game" / "Game";
        EXPECT_NE(said.find("saves, Game.ini and screenshots go to " + mine.string()), std::string::npos) << said;
        EXPECT_TRUE(fs::is_regular_file(mine / "Save" / "SaveData01.sav"));
        // The folder the Save link pointed to stays empty, so the save did not follow the link.
        EXPECT_TRUE(fs::is_empty(elsewhere.path()));
        // The next run finds the game folder writable, and the save where it was kept.
        kit::UserFiles nextFiles(gameFolder);
        nextFiles.chooseFor(true, home.str(), "Game", "Game");
        SaveManager next(host, nextFiles, errors);
        EXPECT_EQ(next.readSavedValue(1, kVar1, ""), 11);
        EXPECT_TRUE(errors.messages.empty());
        // Gives the owner full rights again; until then the folder has no write permission.
        if (c.needsPermissions) fs::permissions(game.path() / "Save", fs::perms::owner_all);
    }
}
