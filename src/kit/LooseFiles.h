#pragma once
// The game folder's own files as a file source: the last one the file layer asks.
#include "kit/FileSource.h"

namespace kit {

class LooseFiles : public FileSource {
public:
    explicit LooseFiles(GameFolder& folder) : folder_(folder) {}

    bool contains(std::string_view gamePath) override;
    int64_t size(std::string_view gamePath) override { return folder_.fileSize(gamePath); }
    std::optional<std::vector<uint8_t>> readAll(std::string_view gamePath) override { return folder_.readAll(gamePath); }
    std::unique_ptr<FileStream> open(std::string_view gamePath) override;
    std::vector<GameFolder::Entry> list(std::string_view gameFolderPath, std::string_view pattern) override {
        return folder_.list(gameFolderPath, pattern);
    }

private:
    GameFolder& folder_;
};

} // namespace kit
