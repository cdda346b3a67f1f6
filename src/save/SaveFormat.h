#pragma once
// The body of a save file, byte for byte: what follows the container's 20
// header bytes. The start marker, the game title and the format version, then
// the map, engine, variable, party, picture, changeable database and replay
// sections, then the end marker. Each section has its writer and reader; the
// readers check every count against the bytes left before allocating, and a
// read past the end marks the reader damaged.
#include "data/DataReader.h"
#include "save/SaveData.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace save {

constexpr uint8_t kSaveMarker = 0x19;
constexpr uint8_t kDatabaseSectionMarker = 0x6F;

// What the writer had to shorten to keep the file readable.
struct SaveWriteReport {
    int cutTexts = 0;         // texts longer than kMaxSaveText, cut at a character boundary
    int droppedPictures = 0;  // pictures beyond kMaxSavedPictures
};

// The body for `save`, from the start marker through the end marker.
std::vector<uint8_t> writeSaveBody(const SaveData& save, std::string_view title, SaveWriteReport* report = nullptr);

// Reads the start marker, the title and the version (versions below the oldest
// known read as the oldest). False when the start marker is wrong.
bool readSaveHeader(data::DataReader& r, std::string& title, int& version);
// Reads every section into `save` (its replay is replaced too). False when a
// section ran past the end of the file or held a negative count.
bool readSaveSections(data::DataReader& r, int version, SaveData& save);

// The sections one by one.
void writeMapSection(data::DataWriter& w, const MapRecord& m, SaveWriteReport& report);
bool readMapSection(data::DataReader& r, int version, MapRecord& m);
void writeEngineSection(data::DataWriter& w, const event::GameState& s, SaveWriteReport& report);
bool readEngineSection(data::DataReader& r, int version, event::GameState& s);
void writeVariableSection(data::DataWriter& w, const VariableRecord& v, SaveWriteReport& report);
bool readVariableSection(data::DataReader& r, VariableRecord& v);
void writePartySection(data::DataWriter& w, const PartyRecord& p, SaveWriteReport& report);
bool readPartySection(data::DataReader& r, PartyRecord& p);
void writePictureSection(data::DataWriter& w, const std::vector<PictureRecord>& pictures, SaveWriteReport& report);
bool readPictureSection(data::DataReader& r, int version, std::vector<PictureRecord>& pictures);
void writeDatabaseSection(data::DataWriter& w, const data::Database& db);
bool readDatabaseSection(data::DataReader& r, data::Database& db);
void writeReplaySection(data::DataWriter& w, const ReplayRecord& replay);
bool readReplaySection(data::DataReader& r, ReplayRecord& replay);

void writeCharacter(data::DataWriter& w, const CharacterRecord& c, SaveWriteReport& report);
bool readCharacter(data::DataReader& r, CharacterRecord& c);

// A text cut to at most kMaxSaveText bytes without splitting a double-byte character.
std::string_view saveTextOf(std::string_view text);

} // namespace save
