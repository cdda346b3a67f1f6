/*
 * Reads and writes a database's two files and loads the game's three databases. The ".dat" image
 * is unmasked and parsed as a version marker, a type count, one values record per type and a
 * closing marker, and only then is its body checked against the checksum. The ".project" image is
 * plain and must be parsed after the ".dat", because whether each definition carries the item
 * extras depends on the versionMarker that the ".dat" parse stored. The writers emit the same
 * layouts in the same order, and loadDatabase ties the parsers to message boxes, error screens and
 * a rebuilt name index.
 */
#include "data/DatabaseFile.h"

#include "core/ErrorReporter.h"
#include "core/Text.h"
#include "data/DataReader.h"
#include "data/MaskedContainer.h"
#include "kit/Kit.h"

#include <algorithm>
#include <optional>

namespace data {
namespace {

// Either marker is accepted at the start and at the end of the ".dat" body, and the end marker
// does not have to equal the first one.
bool isMarker(uint8_t b) { return b == kDbMarkerOld || b == kDbMarkerNew; }

// A list grown to at least n entries (never shortened), as the file format expects.
template <typename T>
void growTo(std::vector<T>& v, size_t n) {
    // A vector that is already longer keeps its extra elements, so a per-item list can end up
    // longer than the count read for it.
    if (v.size() < n) v.resize(n);
}

// Number of integer and string items of a type.
void kindCounts(const std::vector<DbItem>& items, size_t& ints, size_t& strings) {
    // A code of any other kind (for example 3005, whose kind is 3) is counted in neither total, so
    // entries get no value for it and the writer emits none.
    ints = strings = 0;
    for (const DbItem& it : items) {
        if (it.kind() == kDbInteger) ++ints;
        else if (it.kind() == kDbString) ++strings;
    }
}

} // namespace

void readTypeValues(DataReader& r, DbType& t) {
    // The leading value picks the layout: -1 is a bare marker, -2 or below is followed by the name
    // mode, and a non-negative value is already the item count, leaving formatMode as t had it.
    // Example: -3, 1, 4 gives formatMode -3, nameMode 1 and four items.
    int32_t x = r.i32();
    if (x == -1) {
        t.formatMode = -1;
        x = r.i32();
    } else if (x <= -2) {
        t.nameMode = r.i32();
        t.formatMode = x;
        x = r.i32();
    }
    // x is now the item count; each item code takes four bytes.
    if (x < 0 || (size_t)x > r.remaining() / 4) {
        r.markDamaged();
        return;
    }
    // On either failure above, t keeps its previous items and entries untouched.
    t.items.assign((size_t)x, DbItem{});
    for (DbItem& it : t.items) it.code = r.i32();
    size_t ints = 0, strings = 0;
    kindCounts(t.items, ints, strings);
    // Every entry takes at least four bytes per item; entries of a type without
    // items take none, so their number is bounded separately.
    const size_t entrySize = 4 * (ints + strings);
    // entrySize is the smallest size of one entry. Example: three integer items and two string
    // items give 20, so each entry is reckoned at 20 bytes against what is left.
    const int32_t e = r.count(entrySize);
    if (entrySize == 0 && e > Database::kMaxEntries) {
        r.markDamaged();
        return;
    }
    t.entries.assign((size_t)e, DbEntry{});
    for (DbEntry& entry : t.entries) {
        // Once the reader fails, the remaining entries stay default with empty lists, and the
        // caller sees the failure through r.ok().
        if (!r.ok()) break;
        entry.ints.resize(ints);
        for (int32_t& v : entry.ints) v = r.i32();
        entry.strings.resize(strings);
        for (std::string& s : entry.strings) s = r.string();
    }
}

void writeTypeValues(DataWriter& w, const DbType& t, std::optional<int32_t> formatMode) {
    // A non-negative mode writes neither marker nor name mode, so the record starts with the item
    // count, matching the reader's third case.
    const int32_t mode = formatMode.value_or(t.formatMode);
    if (mode == -1) {
        w.i32(-1);
    } else if (mode <= -2) {
        w.i32(mode);
        w.i32(t.nameMode);
    }
    w.i32((int32_t)t.items.size());
    for (const DbItem& it : t.items) w.i32(it.code);
    size_t ints = 0, strings = 0;
    kindCounts(t.items, ints, strings);
    // The entry count comes from the vector; the entries' own list lengths are never written.
    w.i32((int32_t)t.entries.size());
    static const std::string empty;
    for (const DbEntry& e : t.entries) {
        // Exactly as many values as the items ask for, whatever the entry holds.
        for (size_t i = 0; i < ints; ++i) w.i32(i < e.ints.size() ? e.ints[i] : 0);
        for (size_t i = 0; i < strings; ++i) w.string(i < e.strings.size() ? e.strings[i] : empty);
    }
}

namespace {

std::vector<std::string> readStrings(DataReader& r) {
    const int32_t n = r.count(4);
    std::vector<std::string> v;
    v.reserve((size_t)n);
    // Stops early when the reader fails, so the list can be shorter than the count; the caller
    // learns this through r.ok().
    for (int32_t i = 0; i < n && r.ok(); ++i) v.push_back(r.string());
    return v;
}

void writeStrings(DataWriter& w, const std::vector<std::string>& v) {
    w.i32((int32_t)v.size());
    for (const std::string& s : v) w.string(s);
}

// Reads a list of n values into the first n places of `into`, growing it when shorter.
template <typename T, typename ReadOne>
void readGrowing(DataReader& r, size_t elementSize, std::vector<T>& into, ReadOne readOne) {
    const int32_t n = r.count(elementSize);
    // Example: five item names give five default zeros. A list of three overwrites the first three
    // and leaves the last two at 0, while a list of seven grows the vector to seven.
    growTo(into, (size_t)n);
    for (int32_t i = 0; i < n && r.ok(); ++i) into[i] = readOne();
}

void readDefinition(DataReader& r, DbTypeDefinition& d, bool extras) {
    d.name = r.string();
    d.itemNames = readStrings(r);
    d.entryNames = readStrings(r);
    d.memo = r.string();
    const size_t items = d.itemNames.size();
    // Each per-item list is sized to the item-name count first, so an old-format file or an early
    // stop still leaves one slot per item name.
    d.itemStrings.assign(items, {});
    d.itemStringLists.assign(items, {});
    d.itemIntLists.assign(items, {});
    d.itemDefaults.assign(items, 0);
    if (!extras || !r.ok()) return;
    d.itemBytes = r.byteList();
    readGrowing(r, 4, d.itemStrings, [&] { return r.string(); });
    readGrowing(r, 4, d.itemStringLists, [&] { return readStrings(r); });
    readGrowing(r, 4, d.itemIntLists, [&] { return r.int32List(); });
    readGrowing(r, 4, d.itemDefaults, [&] { return r.i32(); });
}

void writeDefinition(DataWriter& w, const DbTypeDefinition& d, bool extras) {
    w.string(d.name);
    writeStrings(w, d.itemNames);
    writeStrings(w, d.entryNames);
    w.string(d.memo);
    if (!extras) return;
    // List lengths are written as they stand, so lists grown past the item count by readGrowing go
    // back out in full.
    w.byteList(d.itemBytes);
    writeStrings(w, d.itemStrings);
    w.i32((int32_t)d.itemStringLists.size());
    for (const auto& l : d.itemStringLists) writeStrings(w, l);
    w.i32((int32_t)d.itemIntLists.size());
    for (const auto& l : d.itemIntLists) w.int32List(l);
    w.int32List(d.itemDefaults);
}

// The parser starts reading ten bytes into the image, while writeDatabaseDat hands writeContainer
// a body that starts directly with the marker.
constexpr size_t kHeader = 10;

} // namespace

DatParse parseDatabaseDat(Database& db, std::vector<uint8_t> image) {
    unmaskBody(FileKind::Database, image);
    DataReader r(image);
    r.seek(kHeader);
    // Set before the first byte is checked, so a rejected file leaves db marked as the old format
    // rather than keeping an earlier marker.
    db.versionMarker = kDbMarkerOld;
    const uint8_t first = r.u8();
    if (!isMarker(first)) return DatParse::BadFirstMarker;
    db.versionMarker = first;
    // A type record takes at least eight bytes (item count and entry count).
    const int32_t count = r.count(8);
    db.types.assign((size_t)count, DbType{});
    for (DbType& t : db.types) {
        // A failure leaves the later types at their defaults; the end-marker read then fails and
        // Damaged is returned.
        if (!r.ok()) break;
        readTypeValues(r, t);
    }
    const uint8_t end = r.u8();
    if (!r.ok() || !isMarker(end)) return DatParse::Damaged;
    // Reached only after a well-formed parse; verifyBody is given the position just past the end
    // marker.
    if (!verifyBody(FileKind::Database, image, r.pos())) return DatParse::ChecksumFailed;
    return DatParse::Ok;
}

bool parseDatabaseProject(Database& db, const std::vector<uint8_t>& image) {
    DataReader r(image);
    // A definition takes at least sixteen bytes (name, two counts, memo).
    const int32_t count = r.count(16);
    db.definitions.assign((size_t)count, DbTypeDefinition{});
    const bool extras = db.versionMarker == kDbMarkerNew;
    for (DbTypeDefinition& d : db.definitions) {
        if (!r.ok()) break;
        readDefinition(r, d, extras);
    }
    // A short image leaves the later definitions default and returns false.
    return r.ok();
}

std::vector<uint8_t> writeDatabaseDat(const Database& db, uint32_t seed) {
    DataWriter w;
    w.u8(db.versionMarker);
    w.i32((int32_t)db.types.size());
    for (const DbType& t : db.types) writeTypeValues(w, t);
    // The same marker is written at both ends.
    w.u8(db.versionMarker);
    return writeContainer(FileKind::Database, w.take(), seed);
}

std::vector<uint8_t> writeDatabaseProject(const Database& db) {
    DataWriter w;
    w.i32((int32_t)db.definitions.size());
    const bool extras = db.versionMarker == kDbMarkerNew;
    for (const DbTypeDefinition& d : db.definitions) writeDefinition(w, d, extras);
    return w.take();
}

DbLoad loadDatabase(Database& db, std::string_view base, kit::Kit& kit, core::ErrorReporter& errors) {
    // Reset first, so on any failure db holds only what was parsed up to that point.
    db = Database();
    const std::string datPath = "Data\\" + std::string(base) + ".dat";
    const std::string projectPath = "Data\\" + std::string(base) + ".project";
    auto missing = [&](const std::string& path) {
        kit.messageBox(core::sjis("読み込みエラー"),
                       core::formatText("データベースファイル読み込みに失敗、強制終了します。\n\r\n\r%s\r\n"
                                        "のファイルがあるか確認してください",
                                        {path}));
        return DbLoad::Missing;
    };
    auto damaged = [&] {
        kit.messageBox("MsgBox", core::formatText("データベースファイル\n%sが\n破損しているか、バージョンが古い可能性があります。",
                                                  {base}));
        // The index is built even for a damaged database, so name lookups work on whatever was
        // read.
        db.buildNameIndex();
        return DbLoad::Damaged;
    };

    auto dat = kit.files().readAll(datPath);
    // A missing file or a failed checksum returns without building the name index; the Ok, Damaged
    // and BadFirstMarker paths build it.
    if (!dat) return missing(datPath);
    switch (parseDatabaseDat(db, std::move(*dat))) {
        case DatParse::Ok: break;
        case DatParse::BadFirstMarker:
            // Not a database at all: given up without a message.
            db.buildNameIndex();
            return DbLoad::Damaged;
        case DatParse::Damaged: return damaged();
        case DatParse::ChecksumFailed:
            // Only this case shows an error screen and requests the exit itself; the other
            // failures show a message box and leave ending to the caller.
            errors.showErrorScreen(checksumMessage(datPath), "", "");
            errors.requestExit(1);
            return DbLoad::ChecksumFailed;
    }
    // Read only after the ".dat" parsed Ok, since the extras depend on its marker.
    auto project = kit.files().readAll(projectPath);
    if (!project) return missing(projectPath);
    if (!parseDatabaseProject(db, *project)) return damaged();
    db.buildNameIndex();
    return DbLoad::Ok;
}

void addTemporarySoundEntries(Database& system, core::ErrorReporter& errors) {
    for (int type = 1; type <= 3; ++type) {
        // A list without entries has no real entries (not -1 of them).
        const int real = std::max(system.entryCount(type), 0);
        system.setEntryCount(type, real + kTemporarySoundEntries, errors);
    }
    // Rebuilt after the counts change so that lookups see the lengthened lists.
    system.buildNameIndex();
}

DbLoad loadDatabases(Databases& dbs, kit::Kit& kit, core::ErrorReporter& errors) {
    DbLoad worst = DbLoad::Ok;
    struct Step {
        Database& db;
        std::string_view base;
    };
    for (Step s : {Step{dbs.system, kSystemDatabase}, Step{dbs.user, kUserDatabase},
                   Step{dbs.changeable, kChangeableDatabase}}) {
        const DbLoad r = loadDatabase(s.db, s.base, kit, errors);
        // A missing file or failed checksum stops at once, and later databases are not loaded; a
        // Damaged result is remembered while loading goes on.
        if (r == DbLoad::Missing || r == DbLoad::ChecksumFailed) return r;
        if (r == DbLoad::Damaged) worst = DbLoad::Damaged;
        // The system database gets its temporary sound entries right after its own load, even when
        // it was damaged.
        if (&s.db == &dbs.system) addTemporarySoundEntries(dbs.system, errors);
    }
    return worst;
}

} // namespace data
