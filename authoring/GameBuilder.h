#pragma once
// Builds a game folder from a readable description (JSON). Each part of the
// description has its own writer; every data file goes through the same writers
// the player's readers are tested against.
#include "authoring/GamePacker.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace authoring {

// A description that cannot be built; what() says where and why.
class DescriptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct BuildOptions {
    // Folder that relative asset paths in the description are taken from.
    std::filesystem::path baseDir = ".";
    // Seed for the masks and filler bytes (fixed, so builds are reproducible).
    uint32_t seed = 12345;
    // The packed form (see GamePacker.h), encrypted with the description's archive key.
    std::optional<PackLayout> pack;
    // False when the files a description names may come after the build (test
    // fixtures write them into the built folder): references to files are then
    // not checked. Everything else is.
    bool checkFiles = true;
};

// One file of a game folder, made in memory: nothing is written before the whole
// description has been read and checked.
struct GameFile {
    std::filesystem::path path;  // relative to the game folder
    std::vector<uint8_t> bytes;
};
using GameFiles = std::vector<GameFile>;

// Writes the game folder `outDir` (created when missing). Throws DescriptionError.
// The folder changes only when the whole build succeeds: the game is made in a
// folder beside it, then its Game.dat, Data and Data.zolt (and any other file the
// description writes) replace those of `outDir`; other files there (saves,
// Game.ini, screenshots) stay. A failed build leaves `outDir` as it was.
void buildGame(const nlohmann::json& description, const std::filesystem::path& outDir,
               const BuildOptions& options = {});

// UTF-8 text of the description as CP932 bytes for the game files.
std::string gameText(const nlohmann::json& value, const std::string& where);

// The place of a file named the game's way ("Data\\MapData\\a.mps") inside `outDir`;
// names that would leave the folder are refused.
std::filesystem::path pathInside(const std::filesystem::path& outDir, const std::string& gamePath,
                                 const std::string& where);

// Writes bytes to a file, creating its folders.
void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

} // namespace authoring
