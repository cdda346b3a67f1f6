/*
 * Reads and writes common event records in two containers: the masked CommonEvent.dat, with a
 * container header, list markers and a checksum, and the plain ".common" file, which starts with a
 * magic number and a count. Both use readCommonEventRecord and writeCommonEventRecord, which
 * mirror each other field by field, so a change to one must also be made in the other. The parse
 * functions only decode and report a Status. loadCommonEvents and loadCommonEventFile turn that
 * status into message boxes, list updates and return values. Every record read gets its position
 * as its number, whatever number the file stored.
 */
#include "data/CommonEvent.h"

#include "core/ErrorReporter.h"
#include "core/Text.h"
#include "data/DataFolder.h"
#include "data/DataReader.h"
#include "data/MaskedContainer.h"
#include "kit/Kit.h"

#include <climits>

namespace data {

namespace {

// The list marker, the newer layout marker and the record end share one byte value; only the place
// where they are read tells them apart.
constexpr uint8_t kListMarker = 0x8F;
constexpr uint8_t kOlderLayout = 0x8E;
constexpr uint8_t kNewerLayout = 0x8F;
constexpr uint8_t kRecordEnd = 0x8F;
// What the writer puts into the record start byte (the reader accepts anything).
constexpr uint8_t kRecordStart = 0x8E;
// The smallest record: start, number, trigger, variable, value, two bytes, an
// empty name, a command count, a byte-list count and the layout marker.
constexpr size_t kMinRecordBytes = 1 + 4 + 1 + 4 + 4 + 2 + 4 + 4 + 4 + 1;

// Shown once for each record with a wrong marker, and once more for a damaged file, so one load
// can show several boxes.
void recordMarkerBox(kit::Kit& kit) {
    kit.messageBox(core::sjis("読み込み失敗"),
                   core::sjis("コモンイベントファイルの読み込みに失敗しました。\r\n"
                              "データのバージョンが違う可能性があります、最新ツールでロードしてください。"));
}

// count(4) limits n to remaining / 4, because each string needs at least its 4-byte length. An
// overrun inside the loop leaves empty strings, and callers see it through r.ok().
std::vector<std::string> readStrings(DataReader& r) {
    int32_t n = r.count(4);
    std::vector<std::string> v((size_t)n);
    for (std::string& s : v) s = r.string();
    return v;
}

void writeStrings(DataWriter& w, const std::vector<std::string>& v) {
    w.i32((int32_t)v.size());
    for (const std::string& s : v) w.string(s);
}

} // namespace

// Keys are positions, not the stored numbers. Example: if events 3 and 7 are both named "A", 7 is
// entered first and 3 then overwrites it, so index["A"] is 3.
CommonEventNameIndex buildCommonEventNameIndex(const CommonEventList& list) {
    CommonEventNameIndex index;
    // From the last down to the first, so the lowest number is entered last.
    for (size_t i = list.size(); i-- > 0;)
        if (!list[i].name.empty()) index[list[i].name] = (int)i;
    return index;
}

// Returns false only when the reader ran past the end. Wrong layout or end markers are counted in
// *faults, which may be null, and the record is still kept.
bool readCommonEventRecord(DataReader& r, CommonEvent& e, int* faults) {
    r.u8();  // record start: any value
    e.number = r.i32();
    e.trigger = r.u8();
    e.conditionVariable = r.i32();
    e.conditionValue = r.i32();
    e.spareBytes[0] = r.u8();
    e.spareBytes[1] = r.u8();
    e.name = r.string();
    if (!readCommandList(r, e.commands)) return false;
    // The text string follows only when the byte list is not empty. This pairs with the writer,
    // which writes text only when `bytes` is not empty.
    int32_t b = r.count(1);
    e.bytes.assign((size_t)b, 0);
    if (b > 0) r.bytes(e.bytes.data(), (size_t)b);
    e.text = b >= 1 ? r.string() : std::string();
    uint8_t layout = r.u8();
    // When the reader is damaged, u8 returns 0, so this check comes before the marker is trusted.
    if (!r.ok()) return false;
    if (layout == kOlderLayout) {
        e.newerLayout = false;
        return true;
    }
    // An unknown layout marker is reported, and the record is read as the newer layout.
    if (layout != kNewerLayout && faults) ++*faults;
    // These fields must be read in the same order the writer puts them out after the layout
    // marker.
    e.newerLayout = true;
    e.strings = readStrings(r);
    e.moreBytes = r.byteList();
    int32_t lists = r.count(4);
    e.stringLists.assign((size_t)lists, {});
    for (auto& l : e.stringLists) l = readStrings(r);
    lists = r.count(4);
    e.intLists.assign((size_t)lists, {});
    for (auto& l : e.intLists) l = r.int32List();
    e.ints = r.int32List();
    uint8_t end = r.u8();
    if (!r.ok()) return false;
    if (end != kRecordEnd && faults) ++*faults;
    return true;
}

// An event with newerLayout false is written without its strings and lists, so they are lost on
// the next read.
void writeCommonEventRecord(DataWriter& w, const CommonEvent& e) {
    w.u8(kRecordStart);
    w.i32(e.number);
    w.u8(e.trigger);
    w.i32(e.conditionVariable);
    w.i32(e.conditionValue);
    w.u8(e.spareBytes[0]);
    w.u8(e.spareBytes[1]);
    w.string(e.name);
    writeCommandList(w, e.commands);
    // The count is written even when it is zero, and the reader relies on that count to decide
    // whether text follows.
    w.byteList(e.bytes);
    if (!e.bytes.empty()) w.string(e.text);
    w.u8(e.newerLayout ? kNewerLayout : kOlderLayout);
    if (!e.newerLayout) return;
    writeStrings(w, e.strings);
    w.byteList(e.moreBytes);
    w.i32((int32_t)e.stringLists.size());
    for (const auto& l : e.stringLists) writeStrings(w, l);
    w.i32((int32_t)e.intLists.size());
    for (const auto& l : e.intLists) w.int32List(l);
    w.int32List(e.ints);
    w.u8(kRecordEnd);
}

namespace {

// N records into `events`, numbered by position.
bool readRecords(DataReader& r, int32_t n, CommonEventParse& out) {
    // Only reached after count() has checked N against the remaining bytes, so the resize cannot
    // be asked for more records than the bytes could hold.
    out.events.resize((size_t)n);
    for (int32_t i = 0; i < n; ++i) {
        if (!readCommonEventRecord(r, out.events[i], &out.recordMarkerFaults)) return false;
        out.events[i].number = i;
    }
    return true;
}

} // namespace

// Takes the image by value because unmaskBody changes it in place. Records must be unmasked before
// they are read, and the checksum is checked only after the end marker. Events are kept for Ok and
// BadEnd; every other failure leaves the list empty.
CommonEventParse parseCommonEventDat(std::vector<uint8_t> image) {
    CommonEventParse out;
    using S = CommonEventParse::Status;
    const size_t header = (size_t)containerLayout(FileKind::CommonEvents).headerLength;
    // At least one byte past the header is needed for the list marker.
    if (image.size() <= header) {
        out.status = S::Damaged;
        return out;
    }
    unmaskBody(FileKind::CommonEvents, image);
    DataReader r(image);
    r.seek(header);
    if (r.u8() != kListMarker) {
        out.status = S::BadStart;
        return out;
    }
    // Each record takes at least 29 bytes (kMinRecordBytes). For example, 290 bytes left allow N
    // up to 10 before anything is allocated.
    out.count = r.count(kMinRecordBytes);
    if (!r.ok() || !readRecords(r, out.count, out)) {
        out.status = S::Damaged;
        out.events.clear();
        return out;
    }
    uint8_t end = r.u8();
    if (!r.ok()) {
        out.status = S::Damaged;
        out.events.clear();
        return out;
    }
    if (end != kListMarker) {
        out.status = S::BadEnd;
        return out;
    }
    // verifyBody is given the position just past the end marker.
    if (!verifyBody(FileKind::CommonEvents, image, r.pos())) {
        out.status = S::ChecksumMismatch;
        out.events.clear();
    }
    return out;
}

// No container and no masking here: just the magic, N, then the records. The size check runs even
// when `read` is false, so a count-only query still refuses a file too short for its N.
CommonEventParse parseCommonFile(const std::vector<uint8_t>& image, bool read) {
    CommonEventParse out;
    using S = CommonEventParse::Status;
    DataReader r(image);
    int32_t magic = r.i32();
    if (!r.ok() || magic != kCommonFileMagic) {
        out.status = S::BadStart;
        return out;
    }
    out.count = r.i32();
    if (!r.ok()) {
        out.status = S::Damaged;
        return out;
    }
    // A negative count would otherwise be taken as success by the callers.
    if (out.count < 0) {
        out.status = S::BadStart;
        return out;
    }
    if ((size_t)out.count > r.remaining() / kMinRecordBytes) {
        out.status = S::Damaged;
        return out;
    }
    if (read && !readRecords(r, out.count, out)) {
        out.status = S::Damaged;
        out.events.clear();
    }
    return out;
}

// Marker faults are shown before the status is looked at, so they still appear when the file later
// proves damaged. BadStart fails silently and leaves `list` as it was.
bool loadCommonEvents(kit::Kit& kit, core::ErrorReporter& errors, CommonEventList& list,
                      std::string_view fileName) {
    const std::string path = dataPath(fileName);
    auto image = kit.files().readAll(path);
    if (!image) {
        kit.messageBox(core::sjis("読み込みエラー"), core::sjis("コモンイベントデータの読み込みに失敗しました"));
        return false;
    }
    CommonEventParse p = parseCommonEventDat(std::move(*image));
    for (int i = 0; i < p.recordMarkerFaults; ++i) recordMarkerBox(kit);
    using S = CommonEventParse::Status;
    switch (p.status) {
        case S::Ok:
            list = std::move(p.events);
            return true;
        case S::BadStart:
            return false;
        case S::BadEnd:
            list = std::move(p.events);
            return false;
        case S::Damaged:
            recordMarkerBox(kit);
            list.clear();
            return false;
        case S::ChecksumMismatch:
            list.clear();
            errors.showErrorScreen(checksumMessage(path), "", "");
            errors.requestExit(1);
            return false;
    }
    // Reached only for a status outside the listed values.
    return false;
}

// With `read` false, start may lie inside the list: the list still grows to start + N and is
// renumbered, but nothing is copied in. Example: size 5, start 5, N 3 grows the list to 8, and
// places 5 to 7 take the file's events, numbered 5 to 7.
int loadCommonEventFile(kit::Kit& kit, CommonEventList& list, std::string_view path, int start, bool read) {
    // Loaded events are new places at the end: an event already in the list may be
    // running, and its commands must stay where they are.
    if (start < 0 || (read && (size_t)start < list.size())) return -1;
    auto image = kit.files().readAll(path);
    if (!image) return -1;
    CommonEventParse p = parseCommonFile(*image, read);
    for (int i = 0; i < p.recordMarkerFaults; ++i) recordMarkerBox(kit);
    using S = CommonEventParse::Status;
    if (p.status == S::Damaged) recordMarkerBox(kit);
    if (p.status != S::Ok) return -1;
    // Keeps start + N within int, so each new position fits its int32 number. For example, start
    // INT_MAX - 1 with N 3 is refused.
    if ((int64_t)start + p.count > INT_MAX) return -1;
    const size_t end = (size_t)start + (size_t)p.count;
    if (list.size() < end) list.resize(end);
    // Every event is renumbered, including those before start.
    for (size_t i = 0; i < list.size(); ++i) list[i].number = (int32_t)i;
    if (read)
        for (int32_t i = 0; i < p.count; ++i) {
            list[(size_t)start + i] = std::move(p.events[(size_t)i]);
            list[(size_t)start + i].number = start + i;
        }
    return p.count;
}

// The body carries the list markers around the count and records. A null seed table leaves the
// seeds to writeContainer and `seed`.
std::vector<uint8_t> writeCommonEventDat(const CommonEventList& list, uint32_t seed, bool masked) {
    DataWriter w;
    w.u8(kListMarker);
    w.i32((int32_t)list.size());
    for (const CommonEvent& e : list) writeCommonEventRecord(w, e);
    w.u8(kListMarker);
    static constexpr uint8_t kNoSeeds[3] = {0, 0, 0};
    return writeContainer(FileKind::CommonEvents, w.take(), seed, masked ? nullptr : kNoSeeds);
}

// No end marker and no container, matching what parseCommonFile reads.
std::vector<uint8_t> writeCommonFile(const CommonEventList& list) {
    DataWriter w;
    w.i32(kCommonFileMagic);
    w.i32((int32_t)list.size());
    for (const CommonEvent& e : list) writeCommonEventRecord(w, e);
    return w.take();
}

} // namespace data
