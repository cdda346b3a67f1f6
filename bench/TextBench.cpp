// A full message window (four lines of thirty double-byte letters with colour
// codes and a variable) laid out and drawn each frame once its letters are
// cached, the same through the whole message system, and the expansion of its text.
#include "core/InputState.h"
#include "core/Session.h"
#include "core/ErrorReporter.h"
#include "data/EventCommand.h"
#include "data/GameInfo.h"
#include "kit/Encoding.h"
#include "kit/Kit.h"
#include "text/ColourTable.h"
#include "text/FontTable.h"
#include "text/IconTable.h"
#include "text/MessageSystem.h"
#include "text/TextBlock.h"
#include "data/Database.h"
#include "text/TextValues.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>

namespace {

// The default system variables, a colour table and one variable.
class BenchValues final : public text::TextValues, public text::SystemDatabaseCells {
public:
    // Presets a few variable ids in ints; any id left unset reads as 0.
    BenchValues() {
        for (int i : {1, 2, 3, 4, 17, 18, 19}) ints[9000000 + i] = -1;
        ints[9000005] = 320;
        ints[9000006] = 137;
        ints[9000008] = 22;
        ints[9000009] = 120;
        ints[9000010] = 1;
        ints[9000011] = 1000000;
        ints[9000014] = 1;
        ints[2000001] = 123456;
    }
    int32_t readInt(int32_t id) override {
        auto it = ints.find(id);
        return it == ints.end() ? 0 : it->second;
    }
    void writeInt(int32_t id, int32_t v) override { ints[id] = v; }
    // Ids from 3000000 up to but not including 10000000 read as empty; all others read as
    // data::kNoStringText.
    std::string readString(int32_t id) override { return id >= 3000000 && id < 10000000 ? "" : std::string(data::kNoStringText); }
    void selectMap(int) override {}
    // Only type 12 has entries, four of them. cellInt serves their first three items from
    // kColours; for example, type 12, entry 1, item 1 gives 80.
    int entryCount(int type) override { return type == 12 ? 4 : 0; }
    int32_t cellInt(int type, int entry, int item) override {
        static constexpr int32_t kColours[4][3] = {{255, 255, 255}, {255, 80, 80}, {80, 255, 80}, {80, 160, 255}};
        return type == 12 && entry < 4 && item < 3 ? kColours[entry][item] : 0;
    }
    std::string cellString(int, int, int) override { return {}; }
    std::map<int32_t, int32_t> ints;
};

// Four lines of thirty double-byte letters, a colour code in each line and a variable.
std::string fullMessage() {
    // Thirty double-byte letters, 60 bytes after conversion.
    const std::string letters = kit::utf8ToCp932("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほ");
    std::string s;
    for (int line = 0; line < 4; ++line) {
        if (line) s += "\n";
        // substr(0, 40) is the first 20 letters, which are drawn in colour line % 4; the last 10
        // letters go back to colour 0.
        s += "\\c[" + std::to_string(line % 4) + "]" + letters.substr(0, 40) + "\\c[0]" + letters.substr(40);
    }
    // The variable code comes once, at the end of the fourth line.
    return s + "\\v[1]";
}

// Builds the fonts, colour table and expanded block once; the benchmarks below reuse them.
struct Layout {
    kit::Graphics graphics;
    kit::Fonts fonts{graphics};
    core::SilentErrors errors;
    text::FontTable table{fonts, errors};
    text::ColourTable colours;
    text::IconTable icons;
    BenchValues values;
    text::TextBlock block;

    Layout() {
        table.rebuild({"", "", "", ""}, true);
        // The colour table reads its values from the type-12 cells that BenchValues provides.
        colours.build(values);
        // The text is expanded once here, so later layouts work on text with its variable already
        // filled in.
        block.source = text::expandText(fullMessage(), {}, text::ExpandEnv{values, errors, false});
        block.showAllAtOnce = true;
        block.originX = 16;
        block.originY = 304;
        auto e = env();
        // Measuring before drawing.
        text::layoutText(block, text::LayoutMode::Measure, e);
        text::layoutText(block, text::LayoutMode::Draw, e);  // letters rendered and cached
    }
    // Each call builds a new environment with a line spacing of 6.
    text::TextEnv env() {
        text::TextEnv e{graphics, fonts, table, colours, icons, nullptr};
        e.lineSpacing = 6;
        return e;
    }
};

void FullMessageLaidOutAndDrawn(benchmark::State& state) {
    Layout l;
    auto e = l.env();
    // The block is drawn again each time without a reset.
    for (auto _ : state) text::layoutText(l.block, text::LayoutMode::Draw, e);
}
BENCHMARK(FullMessageLaidOutAndDrawn)->Unit(benchmark::kMicrosecond);

void FullMessageMeasured(benchmark::State& state) {
    Layout l;
    auto e = l.env();
    for (auto _ : state) {
        // Reset first, so each measurement lays the text out from scratch.
        l.block.reset();
        text::layoutText(l.block, text::LayoutMode::Measure, e);
    }
}
BENCHMARK(FullMessageMeasured)->Unit(benchmark::kMicrosecond);

void FullMessageExpanded(benchmark::State& state) {
    BenchValues values;
    core::SilentErrors errors;
    const std::string source = fullMessage();
    // The raw source is expanded again on each iteration.
    for (auto _ : state) benchmark::DoNotOptimize(text::expandText(source, {}, text::ExpandEnv{values, errors, false}));
}
BENCHMARK(FullMessageExpanded)->Unit(benchmark::kMicrosecond);

// Both windows' update and drawing passes with the complete message shown.
void MessageSystemFrame(benchmark::State& state) {
    // A fixed, empty temporary folder, removed at the end.
    const auto folder = std::filesystem::temp_directory_path() / "bench-text-game";
    std::filesystem::create_directories(folder);
    kit::KitOptions o;
    o.headless = true;
    o.gameFolder = folder.string();
    auto kit = kit::Kit::create(o);
    core::Session session([] { return 0u; });
    data::GameInfo info;
    core::SilentErrors errors;
    BenchValues values;
    text::MessageSystem messages(*kit, session, info, errors);
    // The same object serves in both roles.
    messages.connect(values, values);
    messages.startPlayCycle();

    // Reports no map or common event and no next command; the rest of its methods do nothing.
    struct Owner final : text::WindowOwner {
        int mapEvent() const override { return -1; }
        int commonEvent() const override { return -1; }
        int startMap() const override { return 0; }
        const data::EventCommand* nextCommand() const override { return nullptr; }
        void skipNextCommand() override {}
        void setWaitingForMessage(bool) override {}
        void setBranchResult(int, int32_t) override {}
    };
    data::EventCommand show;
    show.ints = {101};
    show.strings = {fullMessage()};
    messages.showMessage(show, std::make_shared<Owner>());
    core::InputState input;
    // 100 untimed frames with no input let the window finish showing the message before timing
    // starts.
    for (int i = 0; i < 100; ++i) {
        messages.updateChoiceWindow(input);
        messages.updateMessageWindow(input);
        messages.drawMessageWindow();
        messages.drawChoiceWindow();
    }
    for (auto _ : state) {
        messages.updateChoiceWindow(input);
        messages.updateMessageWindow(input);
        messages.drawMessageWindow();
        messages.drawChoiceWindow();
    }
    // Checked after timing, so a message that never completed marks the run as an error.
    if (!messages.messageWindow().complete()) state.SkipWithError("the message did not complete");
    std::filesystem::remove_all(folder);
}
BENCHMARK(MessageSystemFrame)->Unit(benchmark::kMicrosecond);

} // namespace
