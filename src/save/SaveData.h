#pragma once
// One saved game: everything a save file holds, section by section, in plain
// records. A snapshot is filled from the live game (SaveCapture) or from a file
// (SaveFormat), written to a file, applied back to the live game, or examined
// value by value (SaveManager).
#include "data/Database.h"
#include "data/EventCommand.h"
#include "event/GameState.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace save {

// The format version this player writes.
constexpr int16_t kSaveVersion = 110;
// The oldest version the section readers tell apart; older files read as this.
constexpr int16_t kOldestSaveVersion = 96;
// A save text holds at most this many bytes (its length is an int16 with the terminator).
constexpr size_t kMaxSaveText = 32766;
// The picture count is an int16.
constexpr size_t kMaxSavedPictures = 32767;

// The saved part of one character (the hero, a follower or a map event).
struct CharacterRecord {
    int32_t id = -2;
    int32_t x = 0, y = 0;  // half tiles
    int32_t heightOffset = 0;
    uint8_t erased = 0;
    int32_t tileGraphic = -1;
    std::string graphicFile;
    int16_t opacity = 255, blendMode = 0, direction = 2, pattern = 1;
    uint8_t routeActive = 0, passThrough = 0;
    data::MoveRoute route, savedRoute;
    int16_t moveType = 0, speed = 4, frequency = 6, animSpeed = 2;
    int16_t routeIndex = 0, savedIndex = 0;
    uint8_t directionFix = 0, onTop = 0, turnedToHero = 0;
    std::vector<int32_t> extra;  // kept with the character, not interpreted
    bool operator==(const CharacterRecord&) const = default;
};

struct MapRecord {
    int32_t number = -1;
    int32_t scrollX = 0, scrollY = 0;  // the camera
    // The current tiles (layer l holds (x, y) at x * height + y). Absent in files
    // of version 104 and below: the map's own tiles stay.
    bool hasTiles = false;
    int32_t width = 0, height = 0;
    std::array<std::vector<int32_t>, 3> layers;
    // The map's copy of its tile set.
    std::array<std::string, 8> tileImages;
    std::vector<int32_t> tileAttributes;
    std::vector<CharacterRecord> events;  // map order
    std::vector<int32_t> extra;           // kept with the map, not interpreted
    bool operator==(const MapRecord&) const = default;
};

struct VariableRecord {
    int32_t randomState = 0;
    std::vector<std::vector<std::vector<int32_t>>> mapSelfVariables;
    std::vector<std::vector<int32_t>> variableSets;
    std::vector<std::string> stringVariables;
    std::vector<std::vector<int32_t>> commonSelfInts;
    std::vector<std::vector<std::string>> commonSelfStrings;
    bool operator==(const VariableRecord&) const = default;
};

struct PartyRecord {
    CharacterRecord hero;
    std::vector<CharacterRecord> followers;
    uint8_t followMode = 0;   // followers copy the hero's latest step
    uint8_t heroStepped = 0;
    std::vector<int32_t> history;  // the hero's step directions, newest first
    bool operator==(const PartyRecord&) const = default;
};

enum class PictureRecordKind : uint8_t { Image, Text, Window };

struct PictureRecord {
    int32_t number = 0;
    uint8_t erasing = 0, removeRequest = 0;
    int16_t anchor = 0;
    PictureRecordKind kind = PictureRecordKind::Image;
    std::string text;    // a text picture's text
    std::string source;  // an image or window file; empty for a text picture
    int32_t x = 0, y = 0;
    int32_t splitX = 1, splitY = 1;
    int32_t pattern = 1, opacity = 255, blend = 0;
    int32_t remaining = 0, total = 0;
    int32_t zoomX = 100, zoomY = 100;
    int32_t angle = 0;
    std::array<int32_t, 3> tint{}, tintStart{};
    // Colour change: target colour, start colour, left, length.
    std::array<int32_t, 4> colourChange{6579300, 6579300, 0, 0};
    // Offset move: target x, target y, start x, start y, left, length.
    std::array<int32_t, 6> offsetMove{};
    // Zoom effect: target centre x, start centre x, target centre y, start centre y,
    // left, length, target percent, start percent.
    std::array<int32_t, 8> zoomEffect{0, 0, 0, 0, 0, 0, 100, 100};
    uint8_t mapRelative = 0;
    bool operator==(const PictureRecord&) const = default;
};

// A replay log carried by a save (files made by other tools; this player writes none).
struct ReplayRecord {
    bool present = false;
    std::vector<uint8_t> codes;
    std::vector<int32_t> values;
    bool operator==(const ReplayRecord&) const = default;
};

struct SaveData {
    MapRecord map;
    event::GameState engine;  // its snapshotLoaded is SV 24 read through the snapshot
    VariableRecord variables;
    PartyRecord party;
    std::vector<PictureRecord> pictures;
    // The values half read from the file; the definitions are the game's own.
    data::Database changeable;
    ReplayRecord replay;
};

} // namespace save
