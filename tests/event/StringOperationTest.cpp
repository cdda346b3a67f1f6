// The string operation (122): its operations as a table, the file operations
// inside the game folder, and the text entry with its wait.
#include "CommandHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using namespace eventtest;

namespace {

constexpr int32_t kS1 = 3000001, kS2 = 3000002;
// "ソ" is 0x83 0x5C in CP932: its second byte is the code of "\".
const std::string kSo = "\x83\x5C";

int32_t flags(int op, int source, int32_t extra = 0) { return source | op << 8 | extra; }

data::EventCommand Str(int32_t target, int32_t f, int32_t arg3 = 0, std::vector<std::string> texts = {}) {
    return C(122, {target, f, arg3}, 0, std::move(texts));
}

struct TextCase {
    const char* name;
    std::string target;  // CP932
    std::string source;  // S2 (CP932)
    int op, sourceKind;
    std::string literal, with;
    std::string wantTarget, wantSource;
};

class StringOperations : public ::testing::TestWithParam<TextCase> {};

TEST_P(StringOperations, Combine) {
    const TextCase& c = GetParam();
    CommandHarness h;
    h.store.writeString(kS1, c.target);
    h.store.writeString(kS2, c.source);
    h.run({Str(kS1, flags(c.op, c.sourceKind), kS2, {c.literal, c.with})});
    EXPECT_EQ(h.store.readString(kS1), c.wantTarget);
    EXPECT_EQ(h.store.readString(kS2), c.wantSource);
    EXPECT_TRUE(h.screens().empty());
}

enum { kAssign, kAppend, kFirstLine, kCutLine, kCutChar, kRead, kWrite, kList, kRemove, kReplace };
enum { kLiteral, kPlace, kPlaceOrAddress, kEntry };

INSTANTIATE_TEST_SUITE_P(
    Operations, StringOperations,
    ::testing::Values(
        TextCase{"Assign", "old", "", kAssign, kLiteral, "new", "", "new", ""},
        TextCase{"AppendFromAPlace", "ab", "cd", kAppend, kPlace, "", "", "abcd", "cd"},
        TextCase{"AppendTheValueCodeExpanded", "v=", "", kAppend, kLiteral, "\\v[0]", "", "v=0", ""},
        TextCase{"FirstLineLeavesTheSource", "x", "l1\r\nl2", kFirstLine, kPlace, "", "", "l1", "l1\r\nl2"},
        TextCase{"CutFirstLineDropsCarriageReturns", "x", "l1\r\nl2\r\nl3", kCutLine, kPlace, "", "", "l1", "l2\nl3"},
        TextCase{"CutFirstLineWithoutLineFeedTakesAll", "x", "only", kCutLine, kPlace, "", "", "only", ""},
        TextCase{"CutFirstCharacterTakesBothBytes", "", kSo + "a", kCutChar, kPlace, "", "", kSo, "a"},
        TextCase{"CutFirstCharacterOfNothing", "x", "", kCutChar, kPlace, "", "", "", ""},
        TextCase{"RemoveAllSearchesAgainFromTheStart", "aabbc", "", kRemove, kLiteral, "ab", "", "c", ""},
        TextCase{"RemoveAllNeverCutsACharacter", kSo + "\\" + kSo, "", kRemove, kLiteral, "\\", "", kSo + kSo, ""},
        TextCase{"RemoveNothing", "abc", "", kRemove, kLiteral, "", "", "abc", ""},
        TextCase{"ReplaceAllLeftToRight", "a-b--c", "", kReplace, kLiteral, "-", "+", "a+b++c", ""},
        TextCase{"ReplacementIsNotSearchedAgain", "aa", "", kReplace, kLiteral, "a", "aa", "aaaa", ""},
        TextCase{"ReplaceNeverMatchesATrailByte", kSo + "\\x", "", kReplace, kLiteral, "\\", "/", kSo + "/x", ""},
        TextCase{"ReplaceWithAnEmptySearchChangesNothing", "abc", "", kReplace, kLiteral, "", "z", "abc", ""},
        TextCase{"UnknownSourceIsEmpty", "abc", "", kAppend, 9, "zzz", "", "abc", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StringOperation, SourceKindTwoFollowsAnAddressInAnIntegerPlace) {
    CommandHarness h;
    h.store.writeString(kS2, "far");
    h.setVar(7, kS2);
    h.run({Str(kS1, flags(kCutLine, kPlaceOrAddress), 2000007)});
    EXPECT_EQ(h.str(1), "far");
    EXPECT_EQ(h.str(2), "");  // the rest went back to the place the address names
}

TEST(StringOperation, AnIntegerTargetGetsTheNumberAndTheTargetCanBeAnAddress) {
    CommandHarness h;
    h.run({Str(2000001, flags(kAssign, kLiteral), 0, {"-123abc"})});
    EXPECT_EQ(h.var(1), -123);
    h.setVar(2, kS1);
    h.run({Str(2000002, flags(kAssign, kLiteral, 0x10), 0, {"via"})});
    EXPECT_EQ(h.str(1), "via");
}

TEST(StringOperation, HugeTextsStayLinear) {
    CommandHarness h;
    std::string big;
    for (int i = 0; i < 200000; ++i) big += "ab";
    h.store.writeString(kS1, "a" + big + "b");
    h.run({Str(kS1, flags(kRemove, kLiteral), 0, {"ab"})});
    EXPECT_EQ(h.str(1), "");  // every removal opens the next one
    h.store.writeString(kS1, big);
    h.run({Str(kS1, flags(kReplace, kLiteral), 0, {"a", "xy"})});
    EXPECT_EQ(h.store.readString(kS1).size(), big.size() * 3 / 2);
    // A search that is almost the whole text.
    h.store.writeString(kS1, std::string(300000, 'a'));
    h.run({Str(kS1, flags(kRemove, kLiteral), 0, {std::string(100000, 'a') + "b"})});
    EXPECT_EQ(h.store.readString(kS1).size(), 300000u);
}

std::string fileText(const testsupport::HeadlessKit& k, const std::string& rel) {
    std::ifstream f(k.dir.str() + "/" + rel, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(StringOperation, WritesAndReadsFilesOfTheGameFolder) {
    CommandHarness h;
    h.store.writeString(kS1, "a\nb\r\nc");
    h.run({Str(kS1, flags(kWrite, kLiteral), 0, {"out.txt"})});
    EXPECT_EQ(fileText(h.kit, "out.txt"), "a\r\nb\r\nc");
    h.kit.write("Data/zero.bin", {'a', 'b', 0, 'c'});
    h.run({Str(kS2, flags(kRead, kLiteral), 0, {"OUT.TXT"})});
    EXPECT_EQ(h.store.readString(kS2), "a\r\nb\r\nc");
    h.run({Str(kS2, flags(kRead, kLiteral), 0, {"Data\\zero.bin"})});
    EXPECT_EQ(h.str(2), "ab");
}

TEST(StringOperation, FilesOutsideTheGameFolderAreNeverReached) {
    CommandHarness h;
    for (const char* name : {"..\\secret.txt", "/etc/hostname", "C:\\Windows\\win.ini", "\\\\server\\share\\x", "nope.txt"}) {
        h.run({Str(kS1, flags(kRead, kLiteral), 0, {name})});
        EXPECT_EQ(h.str(1), "<NoFile>") << name;
    }
    h.store.writeString(kS1, "x");
    h.run({Str(kS1, flags(kWrite, kLiteral), 0, {"..\\x.txt"}), Str(kS1, flags(kWrite, kLiteral), 0, {"C:x.txt"}),
           Str(kS1, flags(kWrite, kLiteral), 0, {""})});
    EXPECT_TRUE(h.screens().empty());  // these are reported only in test play
    h.session.testMode = true;
    h.run({Str(kS1, flags(kWrite, kLiteral), 0, {"..\\x.txt"}), Str(kS1, flags(kWrite, kLiteral), 0, {""})});
    using E = testsupport::ErrorScreenText;
    const std::string loc = RecordingErrors::kLocation;
    EXPECT_EQ(h.errors.screens(),
              (std::vector<E>{{"[文字列操作] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。",
                               "ゲームフォルダ外部にはファイル出力できません。", loc},
                              {"[文字列操作] テスト専用エラー:書き込み先が空欄です。ファイル出力しませんでした。", loc, ""}}));
    // Any other way out fails like a folder that refuses the write, in every mode.
    h.session.testMode = false;
    h.errors.clear();
    h.run({Str(kS1, flags(kWrite, kLiteral), 0, {"/tmp/escape.txt"})});
    EXPECT_EQ(h.errors.screens(),
              (std::vector<E>{{"ファイルを出力できませんでした、アクセス制限されている可能性があります",
                               "/tmp/escape.txt", ""}}));
}

TEST(StringOperation, ListsAFolderByPathAndPattern) {
    CommandHarness h;
    h.kit.write("Data/b.png", {1});
    h.kit.write("Data/a.txt", {1});
    h.kit.write("Data/sub/c.txt", {1});
    h.run({Str(kS1, flags(kList, kLiteral), 0, {"Data"}), Str(kS2, flags(kList, kLiteral), 0, {"data\\*.TXT"})});
    EXPECT_EQ(h.str(1), "a.txt\nb.png\nsub");
    EXPECT_EQ(h.str(2), "a.txt");
    // A missing folder lists nothing (never the game folder itself), and nothing outside is listed.
    h.run({Str(kS1, flags(kList, kLiteral), 0, {"Nothing"}), Str(kS2, flags(kList, kLiteral), 0, {".."})});
    EXPECT_EQ(h.str(1), "");
    EXPECT_EQ(h.str(2), "");
}

TEST(StringOperation, FilesAreWrittenAndReadWhereThePlayerWrites) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        bool gameFolderWritable;
        std::function<void(const fs::path& game)> refuse;
    } cases[] = {
        {"a read-only game folder", false, [](const fs::path&) {}},
        // The game folder takes writes, but not this one: the name is taken by a folder.
        {"a game folder that refuses the write", true,
         [](const fs::path& g) { fs::create_directories(g / "Text" / "b.txt"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommandHarness h;
        testsupport::TempDir home;
        h.kit.write("Text/a.txt", {'s', 'h', 'i', 'p', 'p', 'e', 'd'});
        c.refuse(h.kit.dir.path());
        h.kit.kit->userFiles().chooseFor(c.gameFolderWritable, home.str(), "Game", "T");
        const fs::path mine = home.path() / "Game" / "T";
        h.store.writeString(kS1, "mine");
        h.run({Str(kS1, flags(kWrite, kLiteral), 0, {"Text\\b.txt"}), Str(kS2, flags(kRead, kLiteral), 0, {"text\\B.txt"})});
        EXPECT_EQ(h.str(2), "mine");
        EXPECT_TRUE(fs::is_regular_file(mine / "Text" / "b.txt"));
        EXPECT_FALSE(fs::is_regular_file(h.kit.dir.path() / "Text" / "b.txt"));
        // What the game ships is read and listed beside what the player wrote,
        // until the player writes its own.
        h.run({Str(kS2, flags(kRead, kLiteral), 0, {"Text\\a.txt"}), Str(3000003, flags(kList, kLiteral), 0, {"Text"})});
        EXPECT_EQ(h.str(2), "shipped");
        EXPECT_EQ(h.str(3), "a.txt\nb.txt");
        h.run({Str(kS1, flags(kWrite, kLiteral), 0, {"Text\\a.txt"}), Str(kS2, flags(kRead, kLiteral), 0, {"Text\\a.txt"})});
        EXPECT_EQ(h.str(2), "mine");
        EXPECT_EQ(fileText(h.kit, "Text/a.txt"), "shipped");
        // A folder the game does not have is not made for a script.
        h.run({Str(kS1, flags(kWrite, kLiteral), 0, {"Other\\c.txt"})});
        EXPECT_EQ(h.errors.messages,
                  std::vector<std::string>{"ファイルを出力できませんでした、アクセス制限されている可能性があります"});
        EXPECT_FALSE(fs::exists(mine / "Other"));
    }
}

TEST(StringOperation, ListsAFolderInTheOrderWindowsGives) {
    CommandHarness h;
    // Letters fold to upper case ("_" after them, full-width letters too), and
    // the rest compares as UTF-16: "ア" (U+30A2) before "ー" (U+30FC), the other
    // way round in CP932 bytes.
    for (const char* name : {"c.txt", "ー.txt", "_x.txt", "Ｂ.txt", "B.txt", "a.txt", "ａ.txt", "Ab.txt", "ア.txt"})
        h.kit.write(std::string("Order/") + name, {1});
    h.run({Str(kS1, flags(kList, kLiteral), 0, {"Order"})});
    EXPECT_EQ(h.str(1), "a.txt\nAb.txt\nB.txt\nc.txt\n_x.txt\nア.txt\nー.txt\nａ.txt\nＢ.txt");
}

// Typed text and key presses, as the kit hands them to the active entry.
void type(CommandHarness& h, const std::string& utf8, std::vector<uint8_t> keys = {}) {
    kit::DeviceState d;
    d.typed = utf8;
    d.keyPresses = std::move(keys);
    h.kit.kit->textEntries().feed(d);
}

constexpr uint8_t kEnter = 28, kEscape = 1, kBackspace = 14;

TEST(TextEntry, WaitsForTheLineAndDoublesSingleByteBackslashes) {
    CommandHarness h;
    h.run({Str(kS1, flags(kAssign, kEntry), 8), C(121, {2000001, 1, 0, 0xC})});
    EXPECT_EQ(h.state.textEntryState, 1);
    EXPECT_EQ(h.var(1), 0);  // the next command waits
    EXPECT_NE(event::textEntryToDraw(h.engine.main()), 0);
    type(h, "ソa\\b");
    h.frames(1);
    EXPECT_EQ(h.var(1), 0);
    type(h, "", {kBackspace, kEnter});
    h.frames(1);
    EXPECT_EQ(h.state.textEntryState, 0);
    EXPECT_EQ(h.store.readString(kS1), kSo + "a\\\\");  // the trail byte of ソ stays as it is
    EXPECT_EQ(h.var(1), 1);
    EXPECT_EQ(event::textEntryToDraw(h.engine.main()), 0);
}

TEST(TextEntry, CancellingRestoresTheCancelText) {
    CommandHarness h;
    h.setStr(1, "old");
    // Append: the target's text is the cancel text; without 0x1000 Escape does nothing.
    h.run({Str(kS1, flags(kAppend, kEntry), 8)});
    type(h, "x", {kEscape});
    h.frames(1);
    EXPECT_EQ(h.state.textEntryState, 1);
    EXPECT_EQ(h.str(1), "");  // the command stored its own result meanwhile
    type(h, "", {kEnter});
    h.frames(1);
    EXPECT_EQ(h.str(1), "x");
    h.run({Str(kS1, flags(kAppend, kEntry, 0x1000), 8)});
    type(h, "typed", {kEscape});
    h.frames(1);
    EXPECT_EQ(h.state.textEntryState, -1);
    EXPECT_EQ(h.str(1), "x");
}

TEST(TextEntry, LengthIsClampedAndThePresetIsCutAtACharacter) {
    CommandHarness h;
    h.setStr(1, "あいう");  // six bytes
    h.run({Str(kS1, flags(kAssign, kEntry, 0x2000), 5)});
    type(h, "", {kEnter});
    h.frames(1);
    EXPECT_EQ(h.str(1), "あい");
    h.setVar(3, -40);
    h.run({Str(kS1, flags(kAssign, kEntry), 2000003)});
    type(h, "abc", {kEnter});
    h.frames(1);
    EXPECT_EQ(h.str(1), "a");
    h.setVar(3, 5000);
    h.run({Str(kS1, flags(kAssign, kEntry), 2000003)});
    type(h, std::string(2000, 'z'), {kEnter});
    h.frames(1);
    EXPECT_EQ(h.store.readString(kS1).size(), 1024u);
}

TEST(TextEntry, AnEntryThatCannotOpenActsAsCancelled) {
    CommandHarness h;
    kit::TextEntries& entries = h.kit.kit->textEntries();
    for (int i = 0; i < kit::TextEntries::kMaxOpen; ++i) ASSERT_GT(entries.create(4, false, 16), 0);
    h.setStr(1, "kept");
    h.run({Str(kS1, flags(kAppend, kEntry), 8), C(121, {2000001, 1, 0, 0xC})});
    EXPECT_EQ(h.state.textEntryState, -1);
    EXPECT_EQ(h.str(1), "kept");
    EXPECT_EQ(h.var(1), 1);  // no wait
}

TEST(TextEntry, AnInterpreterThatGoesClosesItsEntry) {
    CommandHarness h;
    h.run({Str(kS1, flags(kAssign, kEntry), 8)});
    const int handle = event::textEntryToDraw(h.engine.main());
    ASSERT_GT(handle, 0);
    h.engine.reset();
    EXPECT_EQ(h.kit.kit->textEntries().state(handle), kit::TextEntryState::Missing);
    EXPECT_EQ(h.kit.kit->textEntries().active(), 0);
}

// An interpreter can go while its entry is open; the entry then counts as
// cancelled, and key input (which waits while an entry is open) works again.
struct DropCase {
    const char* name;
    bool mapEvent;                                   // the entry is opened by a map event's parallel page
    bool called;                                     // ... in a common event called from there
    std::function<void(CommandHarness&)> drop;
};

class TextEntryDropped : public ::testing::TestWithParam<DropCase> {};

TEST_P(TextEntryDropped, CountsAsCancelledAndKeyInputWorksAgain) {
    const DropCase& c = GetParam();
    CommandHarness h;
    const data::CommandList entry = {Str(kS1, flags(kAssign, kEntry), 8)};
    // Common event 0 opens the entry; common event 1 calls it.
    h.commons.events.push_back(TestCommon{0, 2000000, 0, entry});
    h.commons.events.push_back(TestCommon{0, 2000000, 0, {C(210, {500000, 0})}});
    const data::CommandList opener = c.called ? h.commons.events[1].commands : entry;
    if (c.mapEvent) {
        h.world.pages[1] = {opener};
        h.world.active[1] = 0;
        h.engine.setMapEventParallel(0, 1, true);
        h.engine.runMapEventParallel(0);
    } else {
        // Parallel while variable 5 = 0.
        h.commons.events.push_back(TestCommon{0x22, 2000005, 0, opener});
        h.engine.buildParallelRunners();
        h.frames(1);
    }
    ASSERT_EQ(h.state.textEntryState, 1);
    ASSERT_NE(h.kit.kit->textEntries().active(), 0);
    c.drop(h);
    EXPECT_EQ(h.state.textEntryState, -1);
    EXPECT_EQ(h.kit.kit->textEntries().active(), 0);
    h.input.confirm.held = h.input.confirm.pressed = true;
    h.run({C(123, {2000001, 0x10}), C(123, {2000002, 0x10 | 0x80})});
    EXPECT_EQ(h.var(1), 10);
    EXPECT_EQ(h.var(2), 10);
}

// What a map set-up does with the runners (the common event's condition no
// longer holds on the new map, or it would open its entry again there).
void mapChange(CommandHarness& h) {
    h.setVar(5, 1);
    h.engine.buildParallelRunners();
    h.engine.clearMapEventRunners();
}
void conditionTurnsFalse(CommandHarness& h) {
    h.setVar(5, 1);
    h.ctx.conditionsDirty = true;
    h.frames(1);
}
void pageChanges(CommandHarness& h) { h.engine.setMapEventParallel(0, 1, false); }

INSTANTIATE_TEST_SUITE_P(
    Ways, TextEntryDropped,
    ::testing::Values(DropCase{"MapChangeDropsAParallelCommonEvent", false, false, mapChange},
                      DropCase{"MapChangeDropsAMapEventsParallelPage", true, false, mapChange},
                      DropCase{"ConditionTurnsFalse", false, false, conditionTurnsFalse},
                      DropCase{"ConditionTurnsFalseUnderACall", false, true, conditionTurnsFalse},
                      DropCase{"PageChanges", true, false, pageChanges},
                      DropCase{"PageChangesUnderACall", true, true, pageChanges}),
    [](const ::testing::TestParamInfo<DropCase>& i) { return std::string(i.param.name); });

} // namespace
