/*
 * Reads and writes map files. parseMapFile unmasks the container body, then reads the header,
 * three tile layers and the event list through a DataReader, and sorts the events by number.
 * loadMapFile adds file reading and the messages shown to the user. The write functions emit the
 * fields in the same order through DataWriter and pass the body to writeContainer. Readers accept
 * any value at the start, end and tag positions, while writers put fixed constants there, so the
 * field order on both sides must change together.
 */
#include "data/MapData.h"

#include "core/ErrorReporter.h"
#include "core/Text.h"
#include "data/DataFolder.h"
#include "data/DataReader.h"
#include "data/MaskedContainer.h"
#include "kit/Kit.h"

#include <algorithm>
#include <bit>

namespace data {

namespace {

constexpr uint8_t kMapMarker = 0x65;
// What the writer puts where the reader accepts any value.
constexpr uint8_t kMapEnd = 0x66;
constexpr uint8_t kEventStart = 0x6F;
constexpr uint8_t kEventEnd = 0x70;
constexpr int32_t kEventTag = 12345;
constexpr uint8_t kPageStart = 0x79;
constexpr uint8_t kPageEnd = 0x7A;
// Smallest encodings, for refusing counts that cannot fit in the bytes left.
constexpr size_t kMinEventBytes = 1 + 4 + 4 + 4 + 4 + 4 + 4 + 4 + 1;
// Sixty-nine bytes in all, so with 690 bytes left at most 10 pages are accepted.
constexpr size_t kMinPageBytes = 1 + 4 + 4 + 4 + 1 + 4 + 16 + 16 + 10 + 4 + 4 + 1;

// Reads fields in the order writeEventPage writes them. On failure it returns false with the page
// partly filled, and the caller discards the whole event list.
bool readPage(DataReader& r, EventPage& p) {
    r.u8();  // page start: any value
    p.tileGraphic = r.i32();
    p.graphicFile = r.string();
    p.direction = r.u8();
    p.pattern = r.u8();
    p.opacity = r.u8();
    p.blendMode = r.u8();
    p.trigger = r.u8();
    for (uint8_t& op : p.conditionOps) op = r.u8();
    for (int32_t& v : p.conditionVariables) v = r.i32();
    for (int32_t& v : p.conditionValues) v = r.i32();
    // The reader state is checked before the nested route and command readers run, so a truncated
    // page stops here.
    if (!r.ok() || !readMoveRoute(r, p.route) || !readCommandList(r, p.commands)) return false;
    p.bytes = r.byteList();
    r.u8();  // page end: any value
    return r.ok();
}

// The byte list comes before the pages, as writeMapEvent puts it.
bool readEvent(DataReader& r, MapEvent& e) {
    r.u8();   // event start: any value
    r.i32();  // event tag: any value
    e.number = r.i32();
    e.name = r.string();
    e.x = r.i32();
    e.y = r.i32();
    int32_t pages = r.i32();
    e.bytes = r.byteList();
    if (!r.ok()) return false;
    // Marking the reader damaged makes every later r.ok() fail, and a huge or negative count never
    // reaches the allocation.
    if (pages < 0 || (size_t)pages > r.remaining() / kMinPageBytes) {
        r.markDamaged();
        return false;
    }
    // The first default page is kept; each further page starts as a default one.
    for (int32_t i = 0; i < pages; ++i) {
        // A new MapEvent already holds one default page, so page 0 reuses it. With a count of 3,
        // two pages are added. A count of 0 still leaves that one default page.
        if (i >= 1) e.pages.emplace_back();
        if (!readPage(r, e.pages[(size_t)i])) return false;
    }
    r.u8();  // event end: any value
    return r.ok();
}

// On little-endian hosts the whole layer is filled by one raw copy of width × height × 4 bytes.
// Other hosts read each cell through r.i32().
bool readLayer(DataReader& r, std::vector<int32_t>& cells) {
    if constexpr (std::endian::native == std::endian::little) {
        return r.bytes(cells.data(), cells.size() * 4);
    } else {
        for (int32_t& v : cells) v = r.i32();
        return r.ok();
    }
}

} // namespace

MapData::MapData() { reset(); }

// With clearLayers(20, 15), each layer holds 300 blank cells.
void MapData::reset() {
    name = core::sjis("なし");
    formatVersion = 100;
    tileSet = 0;
    events.clear();
    clearLayers(20, 15);
}

void MapData::clearLayers(int32_t w, int32_t h) {
    width = w;
    height = h;
    // The product is taken in size_t so that large sizes do not overflow int.
    for (auto& l : layers) l.assign((size_t)w * (size_t)h, kBlankTile);
}

MapParse::Status parseMapFile(std::vector<uint8_t> image, MapData& map) {
    using S = MapParse::Status;
    // Resetting first means a failure before the header fields are assigned leaves the defaults.
    map.reset();
    const size_t header = (size_t)containerLayout(FileKind::Map).headerLength;
    // The body must have at least one byte after the map header, which is 20 bytes long.
    if (image.size() <= header) return S::Damaged;
    // The image is taken by value and unmasked in place, so the caller's buffer is left untouched.
    unmaskBody(FileKind::Map, image);
    DataReader r(image);
    r.seek(header);
    const int32_t version = r.i32();
    const uint8_t marker = r.u8();
    if (!r.ok()) return S::Damaged;
    if (marker != kMapMarker) return S::BadMarker;
    std::string name = r.string();
    const int32_t tileSet = r.i32();
    const int32_t w = r.i32();
    const int32_t h = r.i32();
    const int32_t eventCount = r.i32();
    if (!r.ok()) return S::Damaged;
    // A size below one cell, or layers larger than the file, is a damaged map.
    if (w < 1 || h < 1 || (uint64_t)w * (uint64_t)h > r.remaining() / 12) return S::Damaged;
    // Header fields are stored only once the size has passed, but they stay filled if a later step
    // fails.
    map.name = std::move(name);
    map.formatVersion = version;
    map.tileSet = tileSet;
    map.clearLayers(w, h);
    for (auto& layer : map.layers)
        if (!readLayer(r, layer)) return S::Damaged;
    // The count is checked against the bytes left after the layers have been consumed.
    if (eventCount < 0 || (size_t)eventCount > r.remaining() / kMinEventBytes) return S::Damaged;
    // Events are made as they are read: a count that the bytes do not bear out
    // costs no more than the events actually there.
    for (int32_t i = 0; i < eventCount; ++i)
        if (!readEvent(r, map.events.emplace_back())) {
            // Assigning a fresh vector releases the storage as well as the elements.
            map.events = std::vector<MapEvent>();  // nothing of a damaged list is kept
            return S::Damaged;
        }
    // Kept in number order; events with equal numbers keep their file order.
    std::stable_sort(map.events.begin(), map.events.end(),
                     [](const MapEvent& a, const MapEvent& b) { return a.number < b.number; });
    r.u8();  // end marker: any value
    if (!r.ok()) {
        map.events = std::vector<MapEvent>();  // nothing of a damaged list is kept
        return S::Damaged;
    }
    // The checksum covers the body only up to the end byte, so bytes after it do not count.
    if (!verifyBody(FileKind::Map, image, r.pos())) return S::ChecksumMismatch;
    return S::Ok;
}

bool loadMapFile(kit::Kit& kit, core::ErrorReporter& errors, MapData& map, std::string_view name) {
    map.reset();
    const std::string path = dataPath(name);
    auto image = kit.files().readAll(path);
    if (!image) {
        std::string text =
            name.empty() ? core::sjis("マップファイル名が設定されていないマップに移動しようとしました。")
                         : core::withText("マップファイル %s がありません", dataPathForMessages(kit, name));
        kit.messageBox(core::sjis("読み込みエラー"), text, true);
        return false;
    }
    switch (parseMapFile(std::move(*image), map)) {
        case MapParse::Status::Ok:
            return true;
        case MapParse::Status::BadMarker:
        case MapParse::Status::Damaged:
            // Resetting is needed because a failed parse can leave the header fields and layers
            // filled in.
            map.reset();
            kit.messageBox(core::sjis("マップ移動エラー"),
                           core::withText("エラー：マップデータ %s が破損しているか、\r\nマップファイル形式ではありません。", name));
            return false;
        case MapParse::Status::ChecksumMismatch:
            map.reset();
            errors.showErrorScreen(checksumMessage(path), "", "");
            errors.requestExit(1);
            return false;
    }
    // Reached only for a status value outside the listed cases.
    return false;
}

// Must mirror readPage field for field.
void writeEventPage(DataWriter& w, const EventPage& p) {
    w.u8(kPageStart);
    w.i32(p.tileGraphic);
    w.string(p.graphicFile);
    w.u8(p.direction);
    w.u8(p.pattern);
    w.u8(p.opacity);
    w.u8(p.blendMode);
    w.u8(p.trigger);
    for (uint8_t op : p.conditionOps) w.u8(op);
    for (int32_t v : p.conditionVariables) w.i32(v);
    for (int32_t v : p.conditionValues) w.i32(v);
    writeMoveRoute(w, p.route);
    writeCommandList(w, p.commands);
    w.byteList(p.bytes);
    w.u8(kPageEnd);
}

void writeMapEvent(DataWriter& w, const MapEvent& e) {
    w.u8(kEventStart);
    w.i32(kEventTag);
    w.i32(e.number);
    w.string(e.name);
    w.i32(e.x);
    w.i32(e.y);
    // The page count precedes the byte list, matching readEvent.
    w.i32((int32_t)e.pages.size());
    w.byteList(e.bytes);
    for (const EventPage& p : e.pages) writeEventPage(w, p);
    w.u8(kEventEnd);
}

std::vector<uint8_t> writeMapFile(const MapData& map, uint32_t seed, bool masked) {
    DataWriter w;
    w.i32(map.formatVersion);
    w.u8(kMapMarker);
    w.string(map.name);
    w.i32(map.tileSet);
    w.i32(map.width);
    w.i32(map.height);
    // The event count is written before the layers, although the events follow them, as
    // parseMapFile reads it.
    w.i32((int32_t)map.events.size());
    for (const auto& layer : map.layers)
        for (int32_t v : layer) w.i32(v);
    for (const MapEvent& e : map.events) writeMapEvent(w, e);
    w.u8(kMapEnd);
    static constexpr uint8_t kNoSeeds[3] = {0, 0, 0};
    return writeContainer(FileKind::Map, w.take(), seed, masked ? nullptr : kNoSeeds);
}

} // namespace data
