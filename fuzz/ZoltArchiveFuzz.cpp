// Packed archives: any bytes open as a damaged archive or as entries that read
// whole, stream with seeks, or read as missing; never a crash, never more memory
// than the entry size limit.
#include "kit/ZoltArchive.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks the key: encrypted entries are tried with and without one.
    if (size < 1) return 0;
    const char* key = (data[0] & 1) ? "key" : "";
    kit::ZoltLimits limits;
    limits.maxEntrySize = 16 << 20;
    kit::ZoltArchive::Status status;
    auto archive = kit::ZoltArchive::openMemory(std::vector<uint8_t>(data + 1, data + size), "Data", key, &status, limits);
    if (!archive) return 0;
    auto visit = [&](auto& self, const std::string& folder, int depth) -> void {
        for (const auto& e : archive->list(folder, "*")) {
            const std::string path = folder + "\\" + e.name;
            if (e.isFolder) {
                if (depth < 8) self(self, path, depth + 1);
                continue;
            }
            archive->size(path);
            archive->readAll(path);
            if (auto s = archive->open(path)) {
                uint8_t buf[256];
                s->read(buf, sizeof buf);
                s->seek(s->size() / 2);
                s->read(buf, sizeof buf);
                s->seek(0);
                while (s->read(buf, sizeof buf) > 0) {
                }
            }
        }
    };
    visit(visit, "Data", 0);
    return 0;
}
