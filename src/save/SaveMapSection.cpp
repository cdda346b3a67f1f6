// The map section, the party section and the character record they share.
#include "save/SaveFormat.h"

#include "data/MapData.h"
#include "save/SaveFields.h"

#include <algorithm>

namespace save {

namespace {

using fields::putInts;
using fields::takeInts;

// The fewest bytes a character record can take (empty name, empty routes, no extras).
constexpr size_t kMinCharacterBytes = 6 * 4 + 1 + 2 + 4 * 2 + 2 + 2 * 10 + 6 * 2 + 3 + 4;

} // namespace

// The field order here must match readCharacter exactly; a graphic file name longer than
// kMaxSaveText is cut and counted in the report.
void writeCharacter(data::DataWriter& w, const CharacterRecord& c, SaveWriteReport& report) {
    w.i32(c.id);
    w.i32(c.x);
    w.i32(c.y);
    w.i32(c.heightOffset);
    w.u8(c.erased);
    w.i32(c.tileGraphic);
    fields::putText(w, c.graphicFile, report);
    w.i16(c.opacity);
    w.i16(c.blendMode);
    w.i16(c.direction);
    w.i16(c.pattern);
    w.u8(c.routeActive);
    w.u8(c.passThrough);
    data::writeMoveRoute(w, c.route);
    data::writeMoveRoute(w, c.savedRoute);
    w.i16(c.moveType);
    w.i16(c.speed);
    w.i16(c.frequency);
    w.i16(c.animSpeed);
    w.i16(c.routeIndex);
    w.i16(c.savedIndex);
    w.u8(c.directionFix);
    w.u8(c.onTop);
    w.u8(c.turnedToHero);
    putInts(w, c.extra);
}

bool readCharacter(data::DataReader& r, CharacterRecord& c) {
    c.id = r.i32();
    c.x = r.i32();
    c.y = r.i32();
    c.heightOffset = r.i32();
    c.erased = r.u8();
    c.tileGraphic = r.i32();
    c.graphicFile = r.saveString();
    c.opacity = r.i16();
    c.blendMode = r.i16();
    c.direction = r.i16();
    c.pattern = r.i16();
    c.routeActive = r.u8();
    c.passThrough = r.u8();
    // The reader's state is checked before the two move routes, and any failure there marks it
    // damaged so readSaveSections sees the damage.
    if (!r.ok() || !data::readMoveRoute(r, c.route) || !data::readMoveRoute(r, c.savedRoute)) {
        r.markDamaged();
        return false;
    }
    c.moveType = r.i16();
    c.speed = r.i16();
    c.frequency = r.i16();
    c.animSpeed = r.i16();
    c.routeIndex = r.i16();
    c.savedIndex = r.i16();
    c.directionFix = r.u8();
    c.onTop = r.u8();
    c.turnedToHero = r.u8();
    // The trailing fixed fields are not checked one by one: a read past the end marks the reader
    // damaged, and takeInts' result ends the record.
    return takeInts(r, c.extra);
}

// Layer and tile-image counts are not written, so reader and writer must agree on them. Each layer
// gets exactly width×height values, with negative sizes as 0: width 3 and height 2 write 6 values,
// padding a 4-entry layer with 2 kBlankTile values.
void writeMapSection(data::DataWriter& w, const MapRecord& m, SaveWriteReport& report) {
    w.i32(m.number);
    w.i32(m.scrollX);
    w.i32(m.scrollY);
    w.i32(m.width);
    w.i32(m.height);
    const size_t cells = (size_t)std::max(m.width, 0) * (size_t)std::max(m.height, 0);
    for (const auto& layer : m.layers)
        for (size_t i = 0; i < cells; ++i) w.i32(i < layer.size() ? layer[i] : data::kBlankTile);
    for (const std::string& image : m.tileImages) w.string(image);
    putInts(w, m.tileAttributes);
    w.i32((int32_t)m.events.size());
    for (const CharacterRecord& c : m.events) writeCharacter(w, c, report);
    putInts(w, m.extra);
}

bool readMapSection(data::DataReader& r, int version, MapRecord& m) {
    m.number = r.i32();
    m.scrollX = r.i32();
    m.scrollY = r.i32();
    // Files before version 105 carry no size or tile layers; the layers keep whatever the snapshot
    // already held.
    m.hasTiles = version >= 105;
    if (m.hasTiles) {
        m.width = r.i32();
        m.height = r.i32();
        const int64_t cells = (int64_t)m.width * m.height;
        // The size is checked before any resize: with 1200 bytes left, at most 100 cells pass, so
        // width 20 and height 10 (200 cells) mark the reader damaged.
        if (!r.ok() || m.width < 0 || m.height < 0 || cells > (int64_t)(r.remaining() / 12)) {
            r.markDamaged();
            return false;
        }
        for (auto& layer : m.layers) {
            layer.resize((size_t)cells);
            for (int32_t& v : layer) v = r.i32();
        }
    }
    for (std::string& image : m.tileImages) image = r.string();
    // Versions up to 99 store one byte per attribute after the count; later ones use takeInts.
    if (version <= 99) {
        m.tileAttributes.resize((size_t)r.count(1));
        for (int32_t& a : m.tileAttributes) a = r.u8();
    } else if (!takeInts(r, m.tileAttributes)) {
        return false;
    }
    // The count is checked against the bytes left at kMinCharacterBytes each before the events are
    // allocated.
    m.events.resize((size_t)r.count(kMinCharacterBytes));
    for (CharacterRecord& c : m.events)
        if (!readCharacter(r, c)) return false;
    return takeInts(r, m.extra);
}

// Field order: the hero, the follower count and followers, two flags, then the history ints.
void writePartySection(data::DataWriter& w, const PartyRecord& p, SaveWriteReport& report) {
    writeCharacter(w, p.hero, report);
    w.i32((int32_t)p.followers.size());
    for (const CharacterRecord& c : p.followers) writeCharacter(w, c, report);
    w.u8(p.followMode);
    w.u8(p.heroStepped);
    putInts(w, p.history);
}

bool readPartySection(data::DataReader& r, PartyRecord& p) {
    if (!readCharacter(r, p.hero)) return false;
    // The follower count is bounded by the bytes left, as for map events.
    p.followers.resize((size_t)r.count(kMinCharacterBytes));
    for (CharacterRecord& c : p.followers)
        if (!readCharacter(r, c)) return false;
    p.followMode = r.u8();
    p.heroStepped = r.u8();
    return takeInts(r, p.history);
}

} // namespace save
