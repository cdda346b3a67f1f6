#include "kit/FileLayer.h"

#include <algorithm>
#include <cstring>

namespace kit {

FileLayer::FileLayer(GameFolder& folder) : folder_(folder) {}

void FileLayer::addSource(std::unique_ptr<FileSource> source) { sources_.push_back(std::move(source)); }

std::optional<std::vector<uint8_t>> FileLayer::readAll(std::string_view path) {
    for (auto& s : sources_)
        if (auto data = s->read(path)) return data;
    return folder_.readAll(path);
}

int64_t FileLayer::size(std::string_view path) {
    for (auto& s : sources_) {
        int64_t n = s->size(path);
        if (n >= 0) return n;
    }
    return folder_.fileSize(path);
}

int FileLayer::open(std::string_view path) {
    auto data = readAll(path);
    if (!data) return 0;
    int h = nextHandle_++;
    open_[h] = OpenFile{std::move(*data), 0};
    return h;
}

size_t FileLayer::read(int handle, void* out, size_t n) {
    auto it = open_.find(handle);
    if (it == open_.end()) return 0;
    OpenFile& f = it->second;
    size_t k = std::min(n, f.data.size() - f.pos);
    if (k) std::memcpy(out, f.data.data() + f.pos, k);
    f.pos += k;
    return k;
}

std::optional<std::string> FileLayer::readLine(int handle) {
    auto it = open_.find(handle);
    if (it == open_.end()) return std::nullopt;
    OpenFile& f = it->second;
    if (f.pos >= f.data.size()) return std::nullopt;
    size_t start = f.pos;
    while (f.pos < f.data.size() && f.data[f.pos] != '\n') ++f.pos;
    size_t end = f.pos;
    if (f.pos < f.data.size()) ++f.pos;  // the LF
    if (end > start && f.data[end - 1] == '\r') --end;
    return std::string(f.data.begin() + start, f.data.begin() + end);
}

bool FileLayer::eof(int handle) const {
    auto it = open_.find(handle);
    return it == open_.end() || it->second.pos >= it->second.data.size();
}

void FileLayer::close(int handle) { open_.erase(handle); }

} // namespace kit
