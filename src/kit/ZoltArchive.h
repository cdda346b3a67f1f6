#pragma once
// A packed archive ("zolt"): a ZIP file whose entries stand in for the files of
// one game folder ("Data.zolt" for Data\, "Data\BasicData.zolt" for
// Data\BasicData\). Entries may be encrypted with AES, the game's archive key
// being the password. Names inside are UTF-8 (raw CP932 names written by other
// tools are decoded) and are found by the game folder's rules: case-insensitive,
// and a name that would leave the folder ("..", absolute, a drive) is never found.
// Entries are read straight from the archive into memory; nothing is extracted.
//
// A damaged entry (wrong key, bad checksum, a size that lies, more than the size
// limit) reads as nothing, like a missing file.
#include "kit/FileSource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kit {

struct ZoltLimits {
    // No entry is read beyond this size, however it is compressed.
    int64_t maxEntrySize = int64_t(512) << 20;
};

class ZoltArchive : public FileSource {
public:
    enum class Status {
        Ok,
        Damaged,   // not an archive, or its directory is broken: nothing can be read
        WrongKey,  // the key does not open the encrypted entries (they read as damaged)
    };
    using Limits = ZoltLimits;

    // `mount` is the game path of the folder the archive stands in for ("Data").
    // Null when the archive cannot be opened at all (status Damaged).
    static std::unique_ptr<ZoltArchive> openFile(const std::string& diskPath, std::string_view mount,
                                                 std::string_view key, Status* status, Limits limits = {});
    static std::unique_ptr<ZoltArchive> openMemory(std::vector<uint8_t> bytes, std::string_view mount,
                                                   std::string_view key, Status* status, Limits limits = {});
    ~ZoltArchive() override;

    bool contains(std::string_view gamePath) override { return find(gamePath) != kNone; }
    int64_t size(std::string_view gamePath) override;
    std::optional<std::vector<uint8_t>> readAll(std::string_view gamePath) override;
    std::unique_ptr<FileStream> open(std::string_view gamePath) override;
    std::vector<GameFolder::Entry> list(std::string_view gameFolderPath, std::string_view pattern) override;

    // Entries that can be found (names that would leave the folder are not counted).
    size_t entryCount() const { return entries_.size(); }

    struct Shared;  // the libzip archive and its lock, shared with open streams
    struct Entry {
        std::string path;  // UTF-8, components joined by "/"
        uint64_t index = 0;
        int64_t size = 0;
        int64_t packedSize = 0;  // as stored: compressed, with the encryption's own bytes
        uint32_t crc = 0;
        bool deflated = false;
        bool encrypted = false;
        bool readable = false;  // a compression we read, and sizes that can be true
        bool seekable = false;  // stored as it is: streams seek without reading
    };

private:
    static constexpr size_t kNone = SIZE_MAX;
    ZoltArchive(std::shared_ptr<Shared> shared, std::string_view mount, Limits limits);
    static std::unique_ptr<ZoltArchive> finishOpen(std::shared_ptr<Shared> shared, std::string_view mount,
                                                   std::string_view key, Status* status, Limits limits);
    void index();
    bool keyOpensEntries(std::string_view key);
    size_t find(std::string_view gamePath) const;
    std::optional<std::vector<uint8_t>> readStored(const Entry& e);
    bool readRange(uint64_t index, int64_t start, int64_t length, uint8_t* out);

    std::shared_ptr<Shared> shared_;
    Limits limits_;
    std::vector<std::string> mount_;      // folded components of the folder it stands in for
    std::vector<std::string> mountNames_; // the same as spelled
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::vector<size_t>> byKey_;  // folded path -> entries
};

} // namespace kit
