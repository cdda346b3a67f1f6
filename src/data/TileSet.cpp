/*
 * Reads and writes the tile set file. parseTileSets unmasks the container and reads a format
 * marker, which chooses one-byte or int32 attributes. It then reads a record count, the records
 * and an end marker, and reports the outcome as a status instead of showing messages. loadTileSets
 * turns each status into message boxes, the error screen or a silent failure. writeTileSets writes
 * the same layout and masks it with writeContainer.
 */
#include "data/TileSet.h"

#include "core/ErrorReporter.h"
#include "core/Text.h"
#include "data/DataFolder.h"
#include "data/DataReader.h"
#include "data/MaskedContainer.h"
#include "kit/Kit.h"

namespace data {

namespace {

constexpr uint8_t kRecordMarker = 0xFF;
constexpr uint8_t kEndMarker = 0xCF;  // for both formats
// What the writer puts into the separator byte (not tested).
constexpr uint8_t kSeparator = 0xFF;
// Nine empty strings, the marker, two counts and the separator.
constexpr size_t kMinRecordBytes = 9 * 4 + 1 + 4 + 1 + 4;

bool readRecord(DataReader& r, TileSet& t, bool wordAttributes, int* faults) {
    t.name = r.string();
    for (std::string& image : t.images) image = r.string();
    // Only counted while the reader is still sound, so a truncated file is reported as damaged
    // rather than as a marker fault.
    if (r.u8() != kRecordMarker && r.ok()) ++*faults;
    t.tags = r.byteList();
    r.u8();  // separator
    // The smallest element size, 4 or 1, bounds the attribute count by the bytes left.
    int32_t n = r.count(wordAttributes ? 4 : 1);
    t.attributes.assign((size_t)n, 0);
    for (int32_t& a : t.attributes) a = wordAttributes ? r.i32() : (int32_t)r.u8();
    return r.ok();
}

} // namespace

TileSetParse parseTileSets(std::vector<uint8_t> image) {
    TileSetParse out;
    using S = TileSetParse::Status;
    const size_t header = (size_t)containerLayout(FileKind::TileSets).headerLength;
    if (image.size() <= header) {
        out.status = S::Damaged;
        return out;
    }
    unmaskBody(FileKind::TileSets, image);
    DataReader r(image);
    r.seek(header);
    const uint8_t marker = r.u8();
    // A marker outside the two formats ends parsing before anything is read.
    if (marker != kTileSetsByteAttributes && marker != kTileSetsWordAttributes) {
        out.status = S::BadFormat;
        return out;
    }
    out.format = marker == kTileSetsByteAttributes ? 1 : 2;
    int32_t n = r.count(kMinRecordBytes);
    out.sets.resize((size_t)n);
    for (TileSet& t : out.sets)
        if (!readRecord(r, t, marker == kTileSetsWordAttributes, &out.recordMarkerFaults)) break;
    const uint8_t end = r.u8();
    // A damaged file keeps no records.
    if (!r.ok()) {
        out.status = S::Damaged;
        out.sets.clear();
        return out;
    }
    // A wrong end marker keeps the records read and skips the checksum.
    if (end != kEndMarker) {
        out.status = S::BadEnd;
        return out;
    }
    // The checksum covers the body up to the end marker only.
    if (!verifyBody(FileKind::TileSets, image, r.pos())) out.status = S::ChecksumMismatch;
    return out;
}

bool loadTileSets(kit::Kit& kit, core::ErrorReporter& errors, std::vector<TileSet>& sets, int& format,
                  std::string_view fileName) {
    const std::string path = dataPath(fileName);
    auto image = kit.files().readAll(path);
    if (!image) return false;
    TileSetParse p = parseTileSets(std::move(*image));
    using S = TileSetParse::Status;
    // Returning here leaves both `sets` and `format` untouched.
    if (p.status == S::BadFormat) return false;
    format = p.format;
    // One message box per faulty record marker is shown before the status message, even when the
    // load then fails.
    for (int i = 0; i < p.recordMarkerFaults; ++i)
        kit.messageBox("", core::sjis("タイルセットのロードに失敗しました、ファイル破損の可能性があります"));
    switch (p.status) {
        case S::Ok:
            sets = std::move(p.sets);
            return true;
        case S::BadEnd:
        case S::Damaged:
            // Records are handed over only after a wrong end marker, not after damage.
            if (p.status == S::BadEnd) sets = std::move(p.sets);
            kit.messageBox(core::sjis("ファイル読み込みエラー"), core::sjis("タイルセットデータの読み込みに失敗しました"),
                           true);
            return false;
        case S::ChecksumMismatch:
            errors.showErrorScreen(checksumMessage(path), "", "");
            errors.requestExit(1);
            return false;
        case S::BadFormat:
            break;
    }
    return false;
}

std::vector<uint8_t> writeTileSets(const std::vector<TileSet>& sets, uint32_t seed, uint8_t formatMarker,
                                   bool masked) {
    // Any marker other than 0xCF writes int32 attributes.
    const bool words = formatMarker != kTileSetsByteAttributes;
    DataWriter w;
    w.u8(formatMarker);
    w.i32((int32_t)sets.size());
    for (const TileSet& t : sets) {
        w.string(t.name);
        for (const std::string& image : t.images) w.string(image);
        w.u8(kRecordMarker);
        w.byteList(t.tags);
        w.u8(kSeparator);
        w.i32((int32_t)t.attributes.size());
        for (int32_t a : t.attributes) {
            if (words) w.i32(a);
            else w.u8((uint8_t)a);
        }
    }
    w.u8(kEndMarker);
    static constexpr uint8_t kNoSeeds[3] = {0, 0, 0};
    return writeContainer(FileKind::TileSets, w.take(), seed, masked ? nullptr : kNoSeeds);
}

} // namespace data
