#pragma once
// Read-only access to game resources, as the loaders, the image and the sound
// readers use it. Files are served by sources in order: the packed archives that
// stand in for Data\ and its folders, then the loose files of the game folder. A
// file that an archive holds is always read from it; a loose file of the same
// name does not shadow it, and a damaged packed file reads as missing.
//
// The file layer belongs to the main thread. A stream from openStream() may be
// read on another thread (one at a time).
#include "kit/FileSource.h"
#include "kit/GameFolder.h"
#include "kit/LooseFiles.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class FileLayer {
public:
    explicit FileLayer(GameFolder& folder);

    // Sources added here are asked before the game folder, in the order added.
    void addSource(std::unique_ptr<FileSource> source);

    struct ArchiveReport {
        enum class State { Open, Damaged, WrongKey };
        std::string name;  // game path of the archive, UTF-8 ("Data.zolt")
        State state = State::Open;
    };
    // Turns on archive reading: "Data.<extension>" beside Game.dat stands in for
    // Data\, "Data\<Folder>.<extension>" for Data\<Folder>\ (those are asked
    // first). `key` (CP932, may be empty) opens encrypted entries; it is kept by
    // the archives only. Reports every archive found.
    std::vector<ArchiveReport> enableArchives(std::string_view extension, std::string_view key);

    // Handle > 0, or 0 when the file is missing, damaged or its path refused.
    int open(std::string_view gamePath);
    // Size in bytes, or -1 when missing.
    int64_t size(std::string_view gamePath);
    // Copies up to n bytes; returns the number copied (0 at the end, for a bad
    // handle, and from the moment the file's data turn out damaged).
    size_t read(int handle, void* out, size_t n);
    // Moves a handle to byte `pos`; false when impossible.
    bool seek(int handle, int64_t pos);
    int64_t tell(int handle) const;
    // Size of an open file, -1 for a bad handle.
    int64_t fileSize(int handle) const;
    // True once a read found the file's data damaged.
    bool failed(int handle) const;
    // One line without its CR LF / LF; nothing at end of file or for a bad handle.
    std::optional<std::string> readLine(int handle);
    bool eof(int handle) const;
    void close(int handle);

    // The whole file, or nothing when missing or damaged.
    std::optional<std::vector<uint8_t>> readAll(std::string_view gamePath);
    // A stream over the file (for readers that go through a file piece by piece,
    // such as sound decoders); null when missing or damaged.
    std::unique_ptr<FileStream> openStream(std::string_view gamePath);
    // Entries of a folder from every source, packed and loose (a name found in
    // several counts once), in listing order (sortListing). Patterns as GameFolder::list.
    std::vector<GameFolder::Entry> list(std::string_view gameFolderPath, std::string_view pattern);

    // Where a file would be read from: an archive, the game folder, or the game
    // folder although an archive stands in for the folder it is in (the archive
    // does not hold it, so the loose file is read instead).
    enum class Origin { Missing, Packed, Loose, LooseBesideArchive };
    Origin origin(std::string_view gamePath);

private:
    FileSource& sourceFor(std::string_view gamePath);
    struct OpenFile {
        std::unique_ptr<FileStream> stream;
        std::vector<uint8_t> buffer;  // read ahead for line reads
        size_t bufferPos = 0;
        bool failed = false;
        size_t buffered() const { return buffer.size() - bufferPos; }
    };
    bool fill(OpenFile& f);

    GameFolder& folder_;
    LooseFiles loose_;
    std::vector<std::unique_ptr<FileSource>> sources_;
    std::vector<std::vector<std::string>> archiveFolders_;  // folded components of folders archives stand in for
    std::map<int, OpenFile> open_;
    int nextHandle_ = 1;
};

} // namespace kit
