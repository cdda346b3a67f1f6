#pragma once
// The game folder: every file the player reads or writes lives inside it.
//
// Paths come in the game's own form: CP932 bytes, "\" (or "/") as separator,
// relative to the game folder, e.g. "Data\BasicData\Game.dat". Every component
// is matched case-insensitively (game folders come from Windows), names on disk
// may be stored as UTF-8 or as raw CP932 bytes, and any path that would leave
// the game folder (absolute paths, drive letters, "..", links pointing out) is
// refused. A refused path behaves exactly like a missing one.
#include "kit/AtomicFile.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class GameFolder {
public:
    // `root` is a path in the operating system's own form (UTF-8).
    explicit GameFolder(const std::string& root);

    // The canonical absolute path of the game folder (no trailing slash).
    const std::string& root() const { return root_; }
    bool valid() const { return !root_.empty(); }

    // On-disk path of an existing file or folder, or nothing (missing or refused).
    std::optional<std::string> resolve(std::string_view gamePath);
    // On-disk path to create or overwrite: every folder must exist, the last
    // component may be new (an existing entry that matches case-insensitively is reused).
    std::optional<std::string> resolveForWrite(std::string_view gamePath);

    // How an existing path is spelled on disk, component by component: the names
    // as text ("/" between them; raw CP932 names decoded), whether a letter's
    // case differs from the path asked for, and whether a name is stored as raw
    // CP932 bytes rather than UTF-8. Nothing when missing or refused.
    struct Spelling {
        std::string text;
        bool otherCase = false;
        bool cp932Bytes = false;
    };
    std::optional<Spelling> spelling(std::string_view gamePath);

    bool exists(std::string_view gamePath);
    bool isFolder(std::string_view gamePath);
    // Size in bytes, -1 when missing or refused.
    int64_t fileSize(std::string_view gamePath);
    std::optional<std::vector<uint8_t>> readAll(std::string_view gamePath);
    // Replaces the file as a whole: the old contents stay until the new ones are
    // safely written (see AtomicFile.h). False when anything failed.
    bool writeAll(std::string_view gamePath, const void* data, size_t size,
                  Durability durability = Durability::Synced);

    struct Entry {
        std::string name;  // CP932 bytes, as scripts see it
        bool isFolder = false;
    };
    // Entries of a folder whose names match `pattern` ("*", "*.ttf", "icon???.png";
    // case-insensitive), "." and ".." excluded, in listing order (sortListing).
    std::vector<Entry> list(std::string_view gameFolderPath, std::string_view pattern);

    bool makeFolder(std::string_view gamePath);   // an existing folder is fine
    bool copyFile(std::string_view from, std::string_view to);
    bool removeFile(std::string_view gamePath);
    // Bytes available to an unprivileged user on the game folder's file system.
    int64_t freeBytes();
    // Whether this process may create files in the folder itself.
    bool writable() const;

    // Splits a game path into its components (UTF-8). Returns nothing when the path
    // is absolute, names a drive or climbs with "..". Empty and "." components vanish.
    static std::optional<std::vector<std::string>> splitGamePath(std::string_view gamePath);
    // The same rules for a path that is UTF-8 text already (names inside archives).
    static std::optional<std::vector<std::string>> splitPathText(std::string_view utf8);

private:
    struct Listing {
        int64_t mtimeNs = -1;
        // lower-cased UTF-8 key -> on-disk names (exact spelling first when several)
        std::map<std::string, std::vector<std::string>> byKey;
    };
    const Listing* listing(const std::string& dir);
    std::optional<std::string> findEntry(const std::string& dir, const std::string& componentUtf8);
    bool insideRoot(const std::string& realPath) const;
    void forget(const std::string& dir) { listings_.erase(dir); }

    std::string root_;
    std::map<std::string, Listing> listings_;
};

// Lower-cases ASCII letters (the part of Windows' case folding that game folders rely on).
std::string foldCase(std::string_view utf8);

// The order Windows lists a folder in, which scripts may rely on: the names as
// UTF-16 code units with letters in upper case, compared unit by unit (a
// case-insensitive ordinal order; "_" comes after the letters). Letters are
// those a CP932 name can hold: Latin, full-width Latin, Greek and Cyrillic.
// Names that differ only in case (possible on Linux) keep their byte order.
void sortListing(std::vector<GameFolder::Entry>& entries);

// A file name pattern of folder listings: "*" and "?" wildcards, letters matched
// case-insensitively, one character per code point.
class NamePattern {
public:
    explicit NamePattern(std::string_view cp932);
    bool matches(std::string_view nameUtf8) const;

private:
    std::u32string pattern_;
};

} // namespace kit
