#pragma once
// The "databases" part of a description: types with named items and entries for
// the user, changeable and system databases -> BasicData\*.dat and *.project.
// The system database starts from the standard layout the player expects
// (map list, sound lists, start position, ...), which the description fills in.
#include "authoring/GameBuilder.h"
#include "data/Database.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>

namespace authoring {

enum class DatabaseKind { User, Changeable, System };

// The database a description declares for one of the three (the system one with
// its standard types). Throws DescriptionError.
data::Database buildDatabase(const nlohmann::json& description, DatabaseKind kind);

// The three databases of a description, as the files of Data/BasicData.
void addDatabases(const nlohmann::json& description, GameFiles& files, uint32_t seed);
// Writes them into outDir/Data/BasicData.
void writeDatabases(const nlohmann::json& description, const std::filesystem::path& outDir, uint32_t seed);

} // namespace authoring
