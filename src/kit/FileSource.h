#pragma once
// Where game files come from: the game folder itself, or a packed archive that
// stands in for one of its folders. The file layer asks its sources in order.
#include "kit/GameFolder.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// One open file, read from its start or from any offset. Streams opened on the
// main thread may be read on another one (a sound decoder's), one thread at a time.
class FileStream {
public:
    virtual ~FileStream() = default;
    virtual int64_t size() const = 0;
    virtual int64_t tell() const = 0;
    // Copies up to n bytes from the current position and moves on; fewer only at
    // the end of the file. -1 when the data turn out damaged (the stream is then
    // unusable).
    virtual int64_t read(void* out, size_t n) = 0;
    // Moves to `pos` (0 to size); false when that is impossible.
    virtual bool seek(int64_t pos) = 0;
};

class FileSource {
public:
    virtual ~FileSource() = default;
    // True when this source holds the file. It then answers for it alone, also
    // when its data turn out damaged: nothing behind it is asked.
    virtual bool contains(std::string_view gamePath) = 0;
    // Size in bytes, -1 when absent.
    virtual int64_t size(std::string_view gamePath) = 0;
    // The whole file; nothing when absent or damaged.
    virtual std::optional<std::vector<uint8_t>> readAll(std::string_view gamePath) = 0;
    // A stream over the file; null when absent or unreadable.
    virtual std::unique_ptr<FileStream> open(std::string_view gamePath) = 0;
    // Entries of a folder whose names match a pattern ("*", "*.png", "icon???.png";
    // case-insensitive; CP932 like the folder path), "." and ".." excluded.
    virtual std::vector<GameFolder::Entry> list(std::string_view gameFolderPath, std::string_view pattern) = 0;
};

} // namespace kit
