/*
 * Encodes a SaveData into the bytes of a save file and decodes it back. writeSaveBody writes a
 * marker byte, the title, the version, every section, an empty replay flag and a closing marker.
 * Reading is split in two: readSaveHeader takes the marker, title and version, then
 * readSaveSections reads the sections in the same order and stops at the first one that fails. The
 * variable, database and replay section codecs live here too, along with saveTextOf, which limits
 * texts to kMaxSaveText bytes.
 */
#include "save/SaveFormat.h"

#include "data/DatabaseFile.h"
#include "save/SaveFields.h"

#include <algorithm>
#include "text/ByteClass.h"

namespace save {

namespace {

using fields::putInts;
using fields::putText;
using fields::takeInts;

// A byte count (at most 255 values) followed by that many int32 values.
void putShortInts(data::DataWriter& w, const std::vector<int32_t>& v) {
    // Lists longer than 255 are cut without notice: 300 values write a count of 255 and drop the
    // last 45, and the report does not count the cut.
    const size_t n = std::min<size_t>(v.size(), 255);
    w.u8((uint8_t)n);
    for (size_t i = 0; i < n; ++i) w.i32(v[i]);
}

bool takeShortInts(data::DataReader& r, std::vector<int32_t>& v) {
    const size_t n = r.u8();
    // The count is checked against the bytes left before resizing; since n is at most 255, a list
    // can ask for at most 1020 bytes.
    if (!r.ok() || n * 4 > r.remaining()) {
        r.markDamaged();
        return false;
    }
    v.resize(n);
    for (int32_t& x : v) x = r.i32();
    return r.ok();
}

} // namespace

// Shorter texts come back as the same view. Longer ones are walked one character at a time with
// text::charLengthAt, so a multibyte character is never split. For example, 32765 bytes followed
// by a three-byte character give a next of 32768, which is over 32766, so the result ends at
// 32765.
std::string_view saveTextOf(std::string_view text) {
    if (text.size() <= kMaxSaveText) return text;
    size_t end = 0;
    while (end < text.size()) {
        const size_t next = end + text::charLengthAt(text, end);
        if (next > kMaxSaveText) break;
        end = next;
    }
    return text.substr(0, end);
}

// A null report is replaced by a local one, so putText always has something to count into; the
// title is cut the same way as every other text.
std::vector<uint8_t> writeSaveBody(const SaveData& save, std::string_view title, SaveWriteReport* report) {
    SaveWriteReport local;
    SaveWriteReport& rep = report ? *report : local;
    data::DataWriter w;
    // The tiles and the integer variables are most of a big save: room for them
    // at once spares the buffer its many regrowths.
    size_t ints = 0;
    for (const auto& layer : save.map.layers) ints += layer.size();
    for (const auto& set : save.variables.variableSets) ints += set.size();
    for (const auto& list : save.variables.commonSelfInts) ints += list.size();
    // Four bytes per integer plus 65536 bytes of room for the rest.
    w.buffer().reserve(4 * ints + 65536);
    w.u8(kSaveMarker);
    putText(w, title, rep);
    w.i16(kSaveVersion);
    writeMapSection(w, save.map, rep);
    writeEngineSection(w, save.engine, rep);
    writeVariableSection(w, save.variables, rep);
    writePartySection(w, save.party, rep);
    writePictureSection(w, save.pictures, rep);
    writeDatabaseSection(w, save.changeable);
    // This player never writes a replay log into a save.
    w.u8(0);
    w.u8(kSaveMarker);
    return w.take();
}

bool readSaveHeader(data::DataReader& r, std::string& title, int& version) {
    // A wrong first byte fails the header. Any version below kOldestSaveVersion, a negative one
    // included, reads as 96; a version newer than kSaveVersion passes through unchanged.
    if (r.u8() != kSaveMarker || !r.ok()) return false;
    title = r.saveString();
    version = std::max<int>(r.i16(), kOldestSaveVersion);
    return true;
}

bool readSaveSections(data::DataReader& r, int version, SaveData& save) {
    // The && chain stops at the first section that fails, and save keeps whatever was read up to
    // that point. Only the map, engine and picture readers are given the version.
    return readMapSection(r, version, save.map) && readEngineSection(r, version, save.engine) &&
           readVariableSection(r, save.variables) && readPartySection(r, save.party) &&
           readPictureSection(r, version, save.pictures) && readDatabaseSection(r, save.changeable) &&
           readReplaySection(r, save.replay);
}

// The section layout is: the random state; for each map, for each event, a short int list; the
// variable sets as int32 lists; the string variables; the common self ints as short lists; and the
// common self strings as byte-counted text lists.
void writeVariableSection(data::DataWriter& w, const VariableRecord& v, SaveWriteReport& report) {
    w.i32(v.randomState);
    w.i32((int32_t)v.mapSelfVariables.size());
    for (const auto& events : v.mapSelfVariables) {
        w.i32((int32_t)events.size());
        for (const auto& slots : events) putShortInts(w, slots);
    }
    w.i32((int32_t)v.variableSets.size());
    for (const auto& set : v.variableSets) putInts(w, set);
    w.i32((int32_t)v.stringVariables.size());
    for (const std::string& s : v.stringVariables) putText(w, s, report);
    w.i32((int32_t)v.commonSelfInts.size());
    for (const auto& slots : v.commonSelfInts) putShortInts(w, slots);
    w.i32((int32_t)v.commonSelfStrings.size());
    for (const auto& texts : v.commonSelfStrings) {
        // As with putShortInts, anything past 255 texts is dropped without being counted.
        const size_t n = std::min<size_t>(texts.size(), 255);
        w.u8((uint8_t)n);
        for (size_t i = 0; i < n; ++i) putText(w, texts[i], report);
    }
}

bool readVariableSection(data::DataReader& r, VariableRecord& v) {
    v.randomState = r.i32();
    // Every map takes at least its event count, every event its byte count.
    v.mapSelfVariables.resize((size_t)r.count(4));
    for (auto& events : v.mapSelfVariables) {
        events.resize((size_t)r.count(1));
        for (auto& slots : events)
            if (!takeShortInts(r, slots)) return false;
    }
    v.variableSets.resize((size_t)r.count(4));
    for (auto& set : v.variableSets)
        if (!takeInts(r, set)) return false;
    // A save text takes at least its two length bytes.
    v.stringVariables.resize((size_t)r.count(2));
    for (std::string& s : v.stringVariables) s = r.saveString();
    v.commonSelfInts.resize((size_t)r.count(1));
    for (auto& slots : v.commonSelfInts)
        if (!takeShortInts(r, slots)) return false;
    v.commonSelfStrings.resize((size_t)r.count(1));
    for (auto& texts : v.commonSelfStrings) {
        const size_t n = r.u8();
        // Each text needs at least two length bytes, so n texts need 2n bytes; too few marks the
        // reader damaged.
        if (!r.ok() || n * 2 > r.remaining()) {
            r.markDamaged();
            return false;
        }
        texts.resize(n);
        for (std::string& s : texts) s = r.saveString();
    }
    return r.ok();
}

void writeDatabaseSection(data::DataWriter& w, const data::Database& db) {
    w.u8(kDatabaseSectionMarker);
    // The type count comes first, then each type's values, passed -2 as given.
    w.i32(db.typeCount());
    for (const data::DbType& t : db.types) data::writeTypeValues(w, t, -2);
}

bool readDatabaseSection(data::DataReader& r, data::Database& db) {
    // The marker byte is consumed to keep alignment, whatever its value. db.types is replaced with
    // fresh entries, and the loop stops filling them once the reader has failed.
    r.u8();  // the section marker is not tested
    // A type record takes at least its mode, name mode, item count and entry count.
    db.types.assign((size_t)r.count(16), data::DbType{});
    for (data::DbType& t : db.types) {
        if (!r.ok()) break;
        data::readTypeValues(r, t);
    }
    return r.ok();
}

// Codes of 250 and up carry a four-byte value, and all others a single byte, so code 251 takes 5
// bytes and code 3 takes 2. A code with no matching entry in values writes 0.
void writeReplaySection(data::DataWriter& w, const ReplayRecord& replay) {
    w.u8(replay.present ? 1 : 0);
    if (!replay.present) return;
    w.i32((int32_t)replay.codes.size());
    for (size_t i = 0; i < replay.codes.size(); ++i) {
        const uint8_t code = replay.codes[i];
        const int32_t value = i < replay.values.size() ? replay.values[i] : 0;
        w.u8(code);
        if (code >= 250) w.i32(value);
        else w.u8((uint8_t)value);
    }
}

// The record is reset first, so an absent log leaves it empty. Only a flag byte of exactly 1
// counts as a log. Each record takes at least two bytes, which is why count(2) is used, and the
// loop ends as soon as the reader fails.
bool readReplaySection(data::DataReader& r, ReplayRecord& replay) {
    replay = ReplayRecord{};
    replay.present = r.u8() == 1;
    if (!r.ok() || !replay.present) return r.ok();
    // Every record takes at least two bytes.
    const int32_t n = r.count(2);
    replay.codes.reserve((size_t)n);
    replay.values.reserve((size_t)n);
    for (int32_t i = 0; i < n && r.ok(); ++i) {
        const uint8_t code = r.u8();
        const int32_t value = code >= 250 ? r.i32() : (int32_t)r.u8();
        replay.codes.push_back(code);
        replay.values.push_back(value);
    }
    return r.ok();
}

} // namespace save
