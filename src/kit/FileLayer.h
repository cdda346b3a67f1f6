#pragma once
// Read-only file access for game resources, by handle, as the loaders use it.
// Files are served by the sources in order (archives can be added in front of
// the game folder later); loose files in the game folder always work.
#include "kit/GameFolder.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Somewhere game files can come from: the game folder, or a packed archive.
class FileSource {
public:
    virtual ~FileSource() = default;
    virtual std::optional<std::vector<uint8_t>> read(std::string_view gamePath) = 0;
    virtual int64_t size(std::string_view gamePath) = 0;  // -1 when absent
};

class FileLayer {
public:
    explicit FileLayer(GameFolder& folder);

    // Sources added here are asked before the game folder.
    void addSource(std::unique_ptr<FileSource> source);

    // Handle > 0, or 0 when the file is missing (or its path refused).
    int open(std::string_view gamePath);
    // Size in bytes, or -1 when missing.
    int64_t size(std::string_view gamePath);
    // Copies up to n bytes; returns the number copied.
    size_t read(int handle, void* out, size_t n);
    // One line without its CR LF / LF; nothing at end of file or for a bad handle.
    std::optional<std::string> readLine(int handle);
    bool eof(int handle) const;
    void close(int handle);

    // The whole file, or nothing when missing.
    std::optional<std::vector<uint8_t>> readAll(std::string_view gamePath);

private:
    struct OpenFile {
        std::vector<uint8_t> data;
        size_t pos = 0;
    };
    GameFolder& folder_;
    std::vector<std::unique_ptr<FileSource>> sources_;
    std::map<int, OpenFile> open_;
    int nextHandle_ = 1;
};

} // namespace kit
