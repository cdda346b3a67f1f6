/*
 * Covers the common event data: writing and parsing CommonEvent.dat images both masked and plain,
 * how faults in the list markers differ from faults in the record markers, refusing damaged
 * counts, single command and move-route records, the name index, the kit-backed loader with its
 * message boxes and checksum, and appending events from .common files. sample() is the standard
 * list for round trips. OneEvent works out byte offsets inside the plain image of one default
 * event, so that a test can corrupt exactly one marker. expectSame compares every kept field, and
 * it expects each event's number to equal its position.
 */
#include "data/CommonEvent.h"

#include "core/Text.h"
#include "data/DataReader.h"
#include "data/MaskedContainer.h"
#include "support/HeadlessKit.h"

#include <gtest/gtest.h>

using data::CommonEvent;
using data::CommonEventList;
using data::CommonEventParse;
using S = data::CommonEventParse::Status;

namespace {

const uint8_t kNoSeeds[3] = {0, 0, 0};

// Builds an EventCommand from its integer arguments, indent and strings.
data::EventCommand command(std::vector<int32_t> ints, uint8_t indent = 0, std::vector<std::string> strings = {}) {
    data::EventCommand c;
    c.ints = std::move(ints);
    c.indent = indent;
    c.strings = std::move(strings);
    return c;
}

// A move route with set values in every header field and three commands, one of which has two
// integers and one of which has a string. It is used both to write a route and to check one read
// back.
data::MoveRoute route() {
    data::MoveRoute r;
    r.moveType = 1;
    r.animSpeed = 2;
    r.speed = 4;
    r.frequency = 5;
    r.pageOptions = 0x41;
    r.routeFlags = 3;
    r.commands = {{0, {}, ""}, {21, {1, -2}, ""}, {44, {7}, "x"}};
    return r;
}

// Two events in the newer layout and one in the older, with routes, texts and the kept lists.
CommonEventList sample() {
    CommonEventList list(3);
    list[0].name = "A";
    list[0].trigger = 0x31;
    list[0].conditionVariable = 2000005;
    list[0].conditionValue = -7;
    list[0].spareBytes = {9, 8};
    // An empty string, a command with indent 1, and the closing command({0}) all have to survive
    // the round trip.
    list[0].commands = {command({101}, 0, {core::sjis("こんにちは"), ""}), command({121, 2000000, 1, 0, 0x108}, 1),
                        command({0})};
    auto withRoute = command({201, -2});
    withRoute.route = std::make_shared<data::MoveRoute>(route());
    // The route command goes in before the closing command({0}), so the list still ends with that
    // command.
    list[0].commands.insert(list[0].commands.begin() + 2, withRoute);
    list[0].bytes = {1, 2, 3};
    list[0].text = "memo";
    list[0].strings = {"s0", "", "s2"};
    list[0].stringLists = {{"a", "b"}, {}};
    list[0].intLists = {{1, 2, 3}};
    list[0].ints = {4, 5};
    list[1].newerLayout = false;  // older layout: the record ends after its marker
    list[1].bytes = {};          // no text field follows an empty byte list
    list[1].name = "B";
    // A command with no integers at all, and an indent of 200, still near the top of the uint8_t
    // range.
    list[2].commands = {command({}), command({0}, 200)};
    return list;
}

void expectSame(const CommonEventList& a, const CommonEventList& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        // The number is checked against the position, not against b, because parsing numbers the
        // events by position.
        EXPECT_EQ(a[i].number, (int)i);
        EXPECT_EQ(a[i].trigger, b[i].trigger);
        EXPECT_EQ(a[i].conditionVariable, b[i].conditionVariable);
        EXPECT_EQ(a[i].conditionValue, b[i].conditionValue);
        EXPECT_EQ(a[i].spareBytes, b[i].spareBytes);
        EXPECT_EQ(a[i].name, b[i].name);
        // sameCommands is used because each command's route is held by shared_ptr, so the routes
        // are compared by content.
        EXPECT_TRUE(data::sameCommands(a[i].commands, b[i].commands));
        EXPECT_EQ(a[i].bytes, b[i].bytes);
        EXPECT_EQ(a[i].text, b[i].text);
        EXPECT_EQ(a[i].newerLayout, b[i].newerLayout);
        EXPECT_EQ(a[i].strings, b[i].strings);
        EXPECT_EQ(a[i].moreBytes, b[i].moreBytes);
        EXPECT_EQ(a[i].stringLists, b[i].stringLists);
        EXPECT_EQ(a[i].intLists, b[i].intLists);
        EXPECT_EQ(a[i].ints, b[i].ints);
    }
}

// The unmasked body of a CommonEvent.dat holding `list`, for hand edits.
std::vector<uint8_t> plainDat(const CommonEventList& list) { return data::writeCommonEventDat(list, 1, false); }

TEST(CommonEventFile, MaskedAndPlainFilesRoundTrip) {
    for (bool masked : {true, false}) {
        // The same list is written both masked and unmasked with seed 99. containerIsMasked must
        // tell the two apart before parsing.
        auto image = data::writeCommonEventDat(sample(), 99, masked);
        EXPECT_EQ(data::containerIsMasked(data::FileKind::CommonEvents, image), masked);
        CommonEventParse p = data::parseCommonEventDat(image);
        ASSERT_EQ(p.status, S::Ok);
        EXPECT_EQ(p.recordMarkerFaults, 0);
        expectSame(p.events, sample());
    }
}

TEST(CommonEventFile, OlderLayoutKeepsTheDefaultsOfTheNewerFields) {
    CommonEventParse p = data::parseCommonEventDat(plainDat(sample()));
    ASSERT_EQ(p.status, S::Ok);
    // The older-layout event is written without the newer fields. After parsing it has 10 strings
    // and 5 zero integers, the defaults.
    EXPECT_EQ(p.events[1].strings.size(), 10u);
    EXPECT_EQ(p.events[1].ints, std::vector<int32_t>(5, 0));
    EXPECT_EQ(p.events[1].triggerKind(), 0);
    // A trigger of 0x31 gives trigger kind 1 and condition operator 3. The default trigger of
    // event 1 gives kind 0.
    EXPECT_EQ(p.events[0].triggerKind(), 1);
    EXPECT_EQ(p.events[0].conditionOperator(), 3);
}

// Offsets inside a plain image of one default event: header 10, marker, N, then the record.
struct OneEvent {
    std::vector<uint8_t> image;
    size_t layoutMarker, recordEnd, listEnd;
    OneEvent() {
        CommonEventList l(1);
        image = plainDat(l);
        // The last byte of the image is the list's end marker, and the byte before it is the
        // record's end marker.
        listEnd = image.size() - 1;
        recordEnd = listEnd - 1;
        // Newer-layout tail: 10 strings (4 + 10 x 5), 10 bytes (4 + 10), 10 empty string lists
        // (4 + 40), 10 empty int lists (4 + 40), 5 ints (4 + 20), end marker.
        layoutMarker = recordEnd - 1 - (54 + 14 + 44 + 44 + 24);
    }
};

TEST(CommonEventFile, MarkersOfTheListFailSilentlyAndOfTheRecordWithABox) {
    OneEvent one;
    // Makes sure the computed offset lands on the newer-layout marker before any case changes it.
    ASSERT_EQ(one.image[one.layoutMarker], 0x8F);
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
        S status;
        int faults;
        size_t events;
    };
    // Offset 10 is the list start marker and 15 is the first byte of the record. A bad list marker
    // changes the status and raises no fault. A bad start marker keeps no events, while a bad end
    // marker keeps the one event already read. Record-marker faults leave the status Ok and are
    // counted.
    const Case cases[] = {
        {"start marker", 10, 0x8E, S::BadStart, 0, 0},
        {"end marker", one.listEnd, 0x00, S::BadEnd, 0, 1},
        {"unknown layout marker is read as the newer layout", one.layoutMarker, 0x77, S::Ok, 1, 1},
        {"record end marker", one.recordEnd, 0x11, S::Ok, 1, 1},
        {"record start byte is not tested", 15, 0x00, S::Ok, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = one.image;
        image[c.at] = c.value;
        CommonEventParse p = data::parseCommonEventDat(image);
        EXPECT_EQ(p.status, c.status);
        EXPECT_EQ(p.recordMarkerFaults, c.faults);
        EXPECT_EQ(p.events.size(), c.events);
    }
}

TEST(CommonEventFile, DamagedFilesNeverAllocateWhatTheyClaim) {
    OneEvent one;
    auto withCount = [&](int32_t n) {
        auto image = one.image;
        data::DataWriter w;
        w.i32(n);
        // Overwrites the event count at offset 11, right after the start marker.
        std::copy(w.buffer().begin(), w.buffer().end(), image.begin() + 11);
        return image;
    };
    auto truncated = one.image;
    truncated.resize(truncated.size() - 30);
    // A count of -1, a huge count, a count of 2 when only one record is present, an image cut
    // short by 30 bytes, and 10 bytes of header alone all give Damaged. None of them keep a
    // partial event list.
    for (const auto& image : {withCount(-1), withCount(0x7FFFFFFF), withCount(2), truncated,
                              std::vector<uint8_t>(10, 0)}) {
        CommonEventParse p = data::parseCommonEventDat(image);
        EXPECT_EQ(p.status, S::Damaged);
        EXPECT_TRUE(p.events.empty());
    }
}

// A command record by hand: route count 3 carries one route only.
TEST(EventCommandRecord, RouteCountAboveOneReadsOneRoute) {
    data::DataWriter w;
    // The number of integer arguments, followed by the two integers.
    w.u8(2);
    w.i32(201);
    w.i32(-1);
    w.u8(5);  // indent
    // The number of strings, followed by the one string.
    w.u8(1);
    w.string("t");
    w.u8(3);  // route count
    data::writeMoveRoute(w, route());
    w.u8(0xAB);  // the next byte belongs to whatever follows
    data::DataReader r(w.buffer());
    data::EventCommand c;
    ASSERT_TRUE(data::readEventCommand(r, c));
    EXPECT_EQ(c.ints, (std::vector<int32_t>{201, -1}));
    EXPECT_EQ(c.indent, 5);
    EXPECT_EQ(c.strings, std::vector<std::string>{"t"});
    ASSERT_TRUE(c.route);
    EXPECT_EQ(*c.route, route());
    // Only one route was read even though the count said 3, so the byte written next is still the
    // next one read.
    EXPECT_EQ(r.u8(), 0xAB);
}

TEST(EventCommandRecord, RouteLengthLimit) {
    for (int32_t k : {65536, 65537}) {
        data::MoveRoute m;
        // 65536 route commands are accepted. One more is refused, and the reader is left not ok.
        m.commands.assign((size_t)k, data::RouteCommand{3, {}, ""});
        data::DataWriter w;
        data::writeMoveRoute(w, m);
        data::DataReader r(w.buffer());
        data::MoveRoute back;
        EXPECT_EQ(data::readMoveRoute(r, back), k == 65536) << k;
        EXPECT_EQ(r.ok(), k == 65536);
    }
}

TEST(CommonEventNames, LowestNumberWinsAndUnnamedAreLeftOut) {
    CommonEventList l(5);
    l[1].name = "A";
    l[3].name = "A";
    l[4].name = "B";
    // Duplicate names map to the lowest event number, so "A" gives 1 and not 3. Events with empty
    // names get no entry.
    auto index = data::buildCommonEventNameIndex(l);
    EXPECT_EQ(index.size(), 2u);
    EXPECT_EQ(index.at("A"), 1);
    EXPECT_EQ(index.at("B"), 4);
    EXPECT_EQ(index.count(""), 0u);
}

struct Loader : testsupport::HeadlessKit {
    // The kit records boxes with CR LF shown as LF.
    const std::string recordBox = "読み込み失敗|コモンイベントファイルの読み込みに失敗しました。\n"
                                  "データのバージョンが違う可能性があります、最新ツールでロードしてください。";
    // Loads through the kit's game folder into list, and reports to errors.
    bool load(CommonEventList& list) { return data::loadCommonEvents(*kit, errors, list); }
};

TEST(LoadCommonEvents, GoodFile) {
    Loader f;
    f.write("Data/BasicData/CommonEvent.dat", data::writeCommonEventDat(sample(), 5));
    CommonEventList list;
    EXPECT_TRUE(f.load(list));
    expectSame(list, sample());
    EXPECT_TRUE(f.boxes().empty());
}

TEST(LoadCommonEvents, MissingFile) {
    Loader f;
    CommonEventList list;
    EXPECT_FALSE(f.load(list));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(f.boxes(), std::vector<std::string>{"読み込みエラー|コモンイベントデータの読み込みに失敗しました"});
}

TEST(LoadCommonEvents, DamagedFileFailsWithTheRecordBox) {
    Loader f;
    // The list starts with two events, so the check below shows that a failed load empties it.
    CommonEventList list(2);
    // The first event's route is refused (too many route commands).
    CommonEventList bad(1);
    auto withRoute = command({201, -2});
    auto m = std::make_shared<data::MoveRoute>();
    m->commands.assign(65537, data::RouteCommand{3, {}, ""});
    withRoute.route = m;
    bad[0].commands = {withRoute};
    // Writing succeeds, but reading back the route of 65537 commands fails, so the whole file
    // counts as damaged.
    f.write("Data/BasicData/CommonEvent.dat", data::writeCommonEventDat(bad, 5));
    EXPECT_FALSE(f.load(list));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(f.boxes(), std::vector<std::string>{f.recordBox});
    // Damage is shown in a message box but does not set an exit status, unlike the checksum
    // failure below.
    EXPECT_EQ(f.errors.exitStatus, 0);
}

TEST(LoadCommonEvents, RecordMarkerBoxesAndTheLoadGoesOn) {
    Loader f;
    OneEvent one;
    auto image = one.image;
    image[one.layoutMarker] = 0x77;
    image[one.recordEnd] = 0x11;
    f.write("Data/BasicData/CommonEvent.dat", image);
    CommonEventList list;
    EXPECT_TRUE(f.load(list));
    EXPECT_EQ(list.size(), 1u);
    // Each of the two record-marker faults gives its own box, and the load still succeeds with the
    // one event.
    EXPECT_EQ(f.boxes(), (std::vector<std::string>{f.recordBox, f.recordBox}));
}

TEST(LoadCommonEvents, ChecksumCoversTheDecodedBytesOnly) {
    auto good = data::writeCommonEventDat(sample(), 5);
    {
        Loader f;
        auto image = good;
        image[29] ^= 0x40;  // a spare byte; a bit the mask never touches
        f.write("Data/BasicData/CommonEvent.dat", image);
        CommonEventList list;
        EXPECT_FALSE(f.load(list));
        ASSERT_EQ(f.errors.messages.size(), 1u);
        // The checksum message carries the path with backslashes and is converted from CP932 for
        // comparison. It sets exit status 1.
        EXPECT_EQ(f.errors.messages[0], kit::cp932ToUtf8(data::checksumMessage("Data\\BasicData\\CommonEvent.dat")));
        EXPECT_EQ(f.errors.exitStatus, 1);
    }
    {
        Loader f;
        auto image = good;
        image.push_back(0x55);  // after the end marker: not covered
        f.write("Data/BasicData/CommonEvent.dat", image);
        CommonEventList list;
        EXPECT_TRUE(f.load(list));
        EXPECT_TRUE(f.errors.messages.empty());
    }
}

TEST(LoadCommonEventFile, AppendsFromStartWithDefaultsInTheGap) {
    Loader f;
    CommonEventList three(3);
    for (int i = 0; i < 3; ++i) three[i].name = "F" + std::to_string(i);
    f.write("extra.common", data::writeCommonFile(three));
    CommonEventList list(5);
    list[0].name = "keep";
    // With read set to true, the file's three events land at 10, 11 and 12. Positions 5 to 9 are
    // filled with default events, every event is renumbered to its index, and the count read, 3,
    // is returned.
    EXPECT_EQ(data::loadCommonEventFile(*f.kit, list, "extra.common", 10, true), 3);
    ASSERT_EQ(list.size(), 13u);
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].number, (int)i);
    EXPECT_EQ(list[0].name, "keep");
    for (int i = 5; i < 10; ++i) EXPECT_TRUE(list[i].name.empty());
    EXPECT_EQ(list[10].name, "F0");
    EXPECT_EQ(list[12].name, "F2");
    // Without reading, the list only grows.
    CommonEventList l2(1);
    // The upper-case name still finds the file written as extra.common. With read set to false,
    // the list grows to the start plus the file's count, 1 + 3 = 4, using default events only.
    EXPECT_EQ(data::loadCommonEventFile(*f.kit, l2, "EXTRA.COMMON", 1, false), 3);
    EXPECT_EQ(l2.size(), 4u);
    EXPECT_TRUE(l2[3].name.empty());
}

TEST(LoadCommonEventFile, RefusedFilesLeaveTheListAlone) {
    Loader f;
    auto good = data::writeCommonFile(CommonEventList(2));
    auto withCount = [&](int32_t n) {
        auto image = good;
        data::DataWriter w;
        w.i32(n);
        // Overwrites the event count at offset 4, right after the first four bytes that the
        // bad-magic case changes.
        std::copy(w.buffer().begin(), w.buffer().end(), image.begin() + 4);
        return image;
    };
    auto badMagic = good;
    badMagic[0] ^= 1;
    auto truncated = good;
    truncated.resize(good.size() - 3);
    f.write("magic.common", badMagic);
    f.write("negative.common", withCount(-2));
    f.write("huge.common", withCount(1000000));
    f.write("short.common", truncated);
    f.dir.write("outside.common", "");
    // A missing file, bad magic, a negative count, a huge count, a truncated file, a name leading
    // out of the game folder, and an absolute path all return -1 and leave the list at its four
    // events.
    for (const char* name : {"missing.common", "magic.common", "negative.common", "huge.common", "short.common",
                             "../outside.common", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        CommonEventList list(4);
        EXPECT_EQ(data::loadCommonEventFile(*f.kit, list, name, 4, true), -1);
        EXPECT_EQ(list.size(), 4u);
    }
    CommonEventList list(1);
    // A negative start position is refused even for a file that otherwise fails anyway.
    EXPECT_EQ(data::loadCommonEventFile(*f.kit, list, "negative.common", -1, true), -1);
}

} // namespace
