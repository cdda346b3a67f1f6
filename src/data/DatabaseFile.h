#pragma once
// The two files of a database: "<base>.dat" (values, masked container) and
// "<base>.project" (names and item settings, plain). Readers and writers side by
// side so that they never drift apart.
#include "data/Database.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace core {
class ErrorReporter;
}
namespace kit {
class Kit;
}

namespace data {

// The three databases' base names inside the data folder.
constexpr std::string_view kUserDatabase = "BasicData\\DataBase";
constexpr std::string_view kChangeableDatabase = "BasicData\\CDataBase";
constexpr std::string_view kSystemDatabase = "BasicData\\SysDataBase";

enum class DatParse {
    Ok,
    BadFirstMarker,  // not a database file: nothing more is read
    Damaged,         // a bad end marker, or the image ends before it
    ChecksumFailed,
};

class DataReader;
class DataWriter;

// One type's values record (what a ".dat" file and a save hold per type). The
// writer uses the type's own format mode unless one is given.
void readTypeValues(DataReader& r, DbType& t);
void writeTypeValues(DataWriter& w, const DbType& t, std::optional<int32_t> formatMode = std::nullopt);

// Reads a ".dat" image into the values half and the version marker of `db`.
DatParse parseDatabaseDat(Database& db, std::vector<uint8_t> image);
// Reads a ".project" image into the definitions half; the extras are read only
// when db.versionMarker is 0xC1. False when the image ends too early.
bool parseDatabaseProject(Database& db, const std::vector<uint8_t>& image);

std::vector<uint8_t> writeDatabaseDat(const Database& db, uint32_t seed);
std::vector<uint8_t> writeDatabaseProject(const Database& db);

enum class DbLoad {
    Ok,
    Damaged,         // reported; the game goes on with what was read
    Missing,         // reported; the program must end with status 1
    ChecksumFailed,  // reported; exit already requested
};

// Replaces `db` by the database `base` of the game's data folder, with the
// message boxes and error screens a player shows for missing or damaged files.
// The name index is rebuilt.
DbLoad loadDatabase(Database& db, std::string_view base, kit::Kit& kit, core::ErrorReporter& errors);

// Sound lists (system types 1, 2, 3) get ten extra entries after their real
// ones for sounds that scripts play by file name.
constexpr int kTemporarySoundEntries = 10;
void addTemporarySoundEntries(Database& system, core::ErrorReporter& errors);

// Loads system, user and changeable database in this order. Stops at the first
// file that is missing or fails its checksum and returns that result.
DbLoad loadDatabases(Databases& dbs, kit::Kit& kit, core::ErrorReporter& errors);

} // namespace data
