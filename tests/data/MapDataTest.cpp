/*
 * Tests map files. Writing and parsing must round-trip, masked and unmasked. Layers are stored
 * column by column, and events come back sorted by number. Damaged images must be refused before
 * memory is sized from their counts. Some marker bytes are checked and some are not. loadMapFile's
 * message boxes and checksum report are checked through HeadlessKit. sample() builds a 2×3 map
 * with distinct cell values and two events, the second carrying a fully set page.
 */
#include "data/MapData.h"

#include "core/Text.h"
#include "data/DataReader.h"
#include "data/MaskedContainer.h"
#include "support/HeadlessKit.h"

#include <gtest/gtest.h>

using data::MapData;
using S = data::MapParse::Status;

namespace {

data::MapEvent event(int number, const std::string& name) {
    data::MapEvent e;
    e.number = number;
    e.name = name;
    return e;
}

MapData sample() {
    MapData m;
    m.name = core::sjis("草原");
    m.tileSet = 3;
    // Sets width 2 and height 3. Each layer then holds width × height cells.
    m.clearLayers(2, 3);
    int v = 0;
    // Every cell in every layer gets a distinct value, so any misplaced cell shows in the
    // comparison.
    for (auto& layer : m.layers)
        for (int32_t& cell : layer) cell = v++;
    data::MapEvent e = event(4, "sign");
    e.x = 1;
    e.y = -2;
    e.bytes = {7, 8};
    data::EventPage p2;
    p2.tileGraphic = 12;
    p2.graphicFile = "CharaChip\\a.png";
    p2.direction = 8;
    p2.pattern = 0;
    p2.opacity = 128;
    p2.blendMode = 2;
    p2.trigger = 3;
    p2.conditionOps = {0x21, 0x51, 0x20, 0x20};
    p2.conditionVariables = {2000001, 1100003, 0, 0};
    p2.conditionValues = {5, 1100004, 0, 0};
    p2.route.moveType = 1;
    p2.route.commands = {{3, {}, ""}, {47, {10}, ""}};
    data::EventCommand c;
    c.ints = {101};
    c.strings = {"hi"};
    p2.commands = {c, data::EventCommand{}};
    p2.bytes = {1, 2, 3, 4};
    // The page is appended after the default page a new event already has. That is why the round
    // trip finds two pages, the first equal to EventPage{}.
    e.pages.push_back(p2);
    m.events = {event(0, "a"), e};
    return m;
}

// Commands are compared with sameCommands, not with ==.
void expectSamePage(const data::EventPage& a, const data::EventPage& b) {
    EXPECT_EQ(a.tileGraphic, b.tileGraphic);
    EXPECT_EQ(a.graphicFile, b.graphicFile);
    EXPECT_EQ(a.direction, b.direction);
    EXPECT_EQ(a.pattern, b.pattern);
    EXPECT_EQ(a.opacity, b.opacity);
    EXPECT_EQ(a.blendMode, b.blendMode);
    EXPECT_EQ(a.trigger, b.trigger);
    EXPECT_EQ(a.conditionOps, b.conditionOps);
    EXPECT_EQ(a.conditionVariables, b.conditionVariables);
    EXPECT_EQ(a.conditionValues, b.conditionValues);
    EXPECT_EQ(a.route, b.route);
    EXPECT_TRUE(data::sameCommands(a.commands, b.commands));
    EXPECT_EQ(a.bytes, b.bytes);
}

TEST(MapFile, RoundTrip) {
    for (bool masked : {true, false}) {
        MapData back;
        ASSERT_EQ(data::parseMapFile(data::writeMapFile(sample(), 9, masked), back), S::Ok);
        const MapData m = sample();
        EXPECT_EQ(back.name, m.name);
        EXPECT_EQ(back.tileSet, 3);
        EXPECT_EQ(back.width, 2);
        EXPECT_EQ(back.height, 3);
        EXPECT_EQ(back.layers, m.layers);
        ASSERT_EQ(back.events.size(), 2u);
        EXPECT_EQ(back.events[1].name, "sign");
        EXPECT_EQ(back.events[1].x, 1);
        EXPECT_EQ(back.events[1].y, -2);
        EXPECT_EQ(back.events[1].bytes, (std::vector<uint8_t>{7, 8}));
        ASSERT_EQ(back.events[1].pages.size(), 2u);
        expectSamePage(back.events[1].pages[0], data::EventPage{});
        expectSamePage(back.events[1].pages[1], m.events[1].pages[1]);
        // These derived accessors must give 2 and 1 for the page sample() built.
        EXPECT_EQ(back.events[1].pages[1].contactRangeX(), 2);
        EXPECT_EQ(back.events[1].pages[1].shadow(), 1);
    }
}

TEST(MapFile, LayersAreStoredColumnByColumn) {
    MapData m;
    m.clearLayers(2, 3);
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 3; ++y) m.setTile(0, x, y, 10 * x + y);
    auto image = data::writeMapFile(m, 1, false);
    // Header 20, version 4, marker 1, name (4 + "なし" + 0), tile set, width, height, event count.
    data::DataReader r(image);
    // After the header, version and marker comes the name string. The next 16 bytes are the tile
    // set, width, height and event count.
    r.seek(20 + 4 + 1);
    r.string();
    r.seek(r.pos() + 16);
    std::vector<int32_t> stored;
    for (int i = 0; i < 6; ++i) stored.push_back(r.i32());
    EXPECT_EQ(stored, (std::vector<int32_t>{0, 1, 2, 10, 11, 12}));
}

TEST(MapFile, EventsAreKeptInNumberOrderAndEqualNumbersInFileOrder) {
    MapData m;
    // Sorting is by number and stable: both number-2 events keep their file order ahead of 5 and
    // 9.
    m.events = {event(5, "five"), event(2, "two"), event(9, "nine"), event(2, "two again")};
    MapData back;
    ASSERT_EQ(data::parseMapFile(data::writeMapFile(m, 1), back), S::Ok);
    std::vector<std::string> names;
    for (const auto& e : back.events) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"two", "two again", "five", "nine"}));
}

// Patches an int32 of a plain image at the offset of a field.
std::vector<uint8_t> patched(std::vector<uint8_t> image, size_t at, int32_t value) {
    // The bytes are the i32 encoding DataWriter uses. This is only meant for unmasked images,
    // where the bytes are read back as written.
    data::DataWriter w;
    w.i32(value);
    std::copy(w.buffer().begin(), w.buffer().end(), image.begin() + (long)at);
    return image;
}

TEST(MapFile, DamagedMapsAreRefusedBeforeAnyAllocation) {
    MapData small;
    small.clearLayers(2, 2);
    small.events = {event(1, "e")};
    // The header fields after the default name "なし" (4 + 5 bytes).
    const size_t tileSetAt = 20 + 4 + 1 + 9, widthAt = tileSetAt + 4, heightAt = widthAt + 4, eventsAt = heightAt + 4;
    const auto plain = data::writeMapFile(small, 1, false);
    auto truncated = plain;
    // Cutting 40 bytes ends the image inside the single event.
    truncated.resize(truncated.size() - 40);
    auto noEnd = data::writeMapFile(small, 1, false);
    noEnd.pop_back();
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
    };
    const Case cases[] = {
        {"width 0", patched(plain, widthAt, 0)},
        {"negative height", patched(plain, heightAt, -3)},
        {"layers larger than the file", patched(plain, widthAt, 30000)},
        {"overflowing size", patched(patched(plain, widthAt, 0x7FFFFFFF), heightAt, 0x7FFFFFFF)},
        {"negative event count", patched(plain, eventsAt, -1)},
        {"more events than bytes", patched(plain, eventsAt, 1000)},
        {"end of file inside an event", truncated},
        {"end of file before the end marker", noEnd},
        {"header only", std::vector<uint8_t>(20, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapData m;
        // Every case must be Damaged and leave no events. The layers must still match width ×
        // height, so the map stays usable after a failure.
        EXPECT_EQ(data::parseMapFile(c.image, m), S::Damaged);
        EXPECT_TRUE(m.events.empty());
        EXPECT_EQ(m.layers[0].size(), (size_t)m.width * m.height);
    }
}

TEST(MapFile, ACountTheEventsDoNotBearOutKeepsNoMemory) {
    MapData one;
    one.clearLayers(2, 2);
    one.events = {event(1, "e")};
    const size_t eventsAt = 20 + 4 + 1 + 9 + 12;
    // Room for 5000 events by size, but the second one is already damaged.
    auto image = patched(data::writeMapFile(one, 1, false), eventsAt, 5000);
    image.insert(image.end(), 5000 * 32, 0xFF);
    MapData m;
    EXPECT_EQ(data::parseMapFile(image, m), S::Damaged);
    EXPECT_TRUE(m.events.empty());
    // Zero capacity shows that no memory was reserved from the claimed count.
    EXPECT_EQ(m.events.capacity(), 0u);
}

TEST(MapFile, MarkersTheReaderDoesNotTest) {
    MapData m;
    m.events = {event(1, "e")};
    auto image = data::writeMapFile(m, 1, false);
    // Changing the version at offset 20 or the end marker still parses Ok. Changing the marker
    // byte at 24 gives BadMarker.
    for (size_t at : {size_t(20), image.size() - 1}) image[at] ^= 0x5A;  // version, end marker
    MapData back;
    EXPECT_EQ(data::parseMapFile(image, back), S::Ok);
    auto bad = data::writeMapFile(m, 1, false);
    bad[24] = 0x64;
    EXPECT_EQ(data::parseMapFile(bad, back), S::BadMarker);
}

TEST(MapFile, AnEventWithoutPagesKeepsOneDefaultPage) {
    MapData m;
    m.events = {event(3, "e")};
    m.events[0].pages.clear();
    MapData back;
    ASSERT_EQ(data::parseMapFile(data::writeMapFile(m, 1), back), S::Ok);
    ASSERT_EQ(back.events[0].pages.size(), 1u);
    expectSamePage(back.events[0].pages[0], data::EventPage{});
}

struct Loader : testsupport::HeadlessKit {
    // Loads through the kit's file access, and problems are reported into the shared errors.
    bool load(MapData& m, const std::string& name) { return data::loadMapFile(*kit, errors, m, name); }
};

TEST(LoadMapFile, Messages) {
    Loader f;
    MapData m;
    // An empty name, a missing file and a bad marker each add one box titled and worded as below,
    // and none ends the program.
    EXPECT_FALSE(f.load(m, ""));
    EXPECT_FALSE(f.load(m, "MapData\\none.mps"));
    auto bad = data::writeMapFile(MapData{}, 1, false);
    bad[24] = 0;
    f.write("Data/MapData/bad.mps", bad);
    EXPECT_FALSE(f.load(m, "MapData\\bad.mps"));
    const auto boxes = f.boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], "読み込みエラー|マップファイル名が設定されていないマップに移動しようとしました。");
    // The missing-file box joins the root, "/Data\\" and the given name.
    EXPECT_EQ(boxes[1], "読み込みエラー|マップファイル " + f.kit->folder().root() + "/Data\\MapData\\none.mps がありません");
    EXPECT_EQ(boxes[2], "マップ移動エラー|エラー：マップデータ MapData\\bad.mps が破損しているか、\nマップファイル形式ではありません。");
    EXPECT_EQ(f.errors.exitStatus, 0);
}

TEST(LoadMapFile, GoodAndTamperedFiles) {
    Loader f;
    auto good = data::writeMapFile(sample(), 3);
    f.write("Data/MapData/a.mps", good);
    MapData m;
    // The name matches the stored file regardless of case and folder spelling.
    EXPECT_TRUE(f.load(m, "mapdata\\A.MPS"));
    EXPECT_EQ(m.events.size(), 2u);
    auto tampered = good;
    // Flipping bit 0x40 of a byte in the layers damages the body without disturbing unmasking. The
    // checksum check must catch it, report the message and set exit status 1.
    tampered[60] ^= 0x40;  // inside the layers; the mask never changes that bit
    f.write("Data/MapData/t.mps", tampered);
    EXPECT_FALSE(f.load(m, "MapData\\t.mps"));
    ASSERT_EQ(f.errors.messages.size(), 1u);
    EXPECT_EQ(f.errors.messages[0], kit::cp932ToUtf8(data::checksumMessage("Data\\MapData\\t.mps")));
    EXPECT_EQ(f.errors.exitStatus, 1);
}

} // namespace
