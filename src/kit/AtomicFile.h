#pragma once
// Replacing a file without ever losing the old one: the new contents go to a
// temporary file in the same folder, every write, the flush to disk and the
// close are checked, and only then is the temporary file renamed over the
// target; the folder is synced after the rename, so that the new name is on
// disk before the write is reported as done. A failure at any step removes the
// temporary file and leaves the old file exactly as it was.
#include <cstddef>
#include <string>

namespace kit {

// How far a replacement is pushed before it is reported as done.
enum class Durability {
    Synced,  // on disk: survives a power loss (saves, anything a player would miss)
    Renamed  // the rename alone: a crash of the program never leaves half a file, but a
             // power loss may take the new contents away (small settings rewritten often)
};

// `target` is an on-disk path whose folder exists. False when anything failed.
bool writeFileAtomically(const std::string& target, const void* data, size_t size,
                         Durability durability = Durability::Synced);

// Puts a folder's entries (a new name, a new subfolder) on disk. True as well
// when the file system cannot sync folders (it keeps them in order itself).
bool syncFolder(const std::string& folder);

} // namespace kit
