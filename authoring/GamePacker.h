#pragma once
// Packs a built game folder: the files under Data\ move into "zolt" archives
// (ZIP files; with a key every entry is encrypted with AES-256, the key being the
// password). Names are stored as UTF-8. Nothing outside the game folder is touched.
#include <filesystem>
#include <string_view>

namespace authoring {

enum class PackLayout {
    OneArchive,        // "Data.zolt" beside Game.dat holds everything under Data\ .
    ArchivePerFolder,  // "Data\<Folder>.zolt" for each folder directly under Data\ .
};

// Font files directly in Data\ stay loose: the player registers fonts from disk.
// So do files directly in Data\ with ArchivePerFolder. Packed files are removed,
// and folders left empty. `key` is the archive key as Game.dat holds it (CP932).
// Throws DescriptionError when an archive cannot be written.
void packGameFolder(const std::filesystem::path& gameDir, std::string_view key, PackLayout layout);

} // namespace authoring
