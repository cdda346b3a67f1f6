/*
 * Serves game paths from the first source that holds them, or else from the loose game folder.
 * enableArchives finds the archive files, opens them and appends them after any sources added
 * earlier. Handle-based reading keeps each open stream in a map together with a read-ahead buffer.
 * readLine fills that buffer, read drains it before going to the stream, and tell and eof take it
 * into account. origin uses the folder paths recorded by enableArchives to tell loose files that
 * sit where an archive stands in.
 */
#include "kit/FileLayer.h"

#include "kit/Encoding.h"
#include "kit/ZoltArchive.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace kit {

FileLayer::FileLayer(GameFolder& folder) : folder_(folder), loose_(folder) {}

void FileLayer::addSource(std::unique_ptr<FileSource> source) { sources_.push_back(std::move(source)); }

std::vector<FileLayer::ArchiveReport> FileLayer::enableArchives(std::string_view extension, std::string_view key) {
    const std::string suffix = "." + std::string(extension);
    struct Found {
        std::string path, mount;  // game paths (CP932)
    };
    // Data\<Folder>.ext archives are collected before Data.ext, so they are asked first. The mount
    // is the path minus the extension: "Data\Maps.zolt" mounts at "Data\Maps".
    std::vector<Found> found;
    // The archives of single folders first: they are the more specific ones.
    for (const auto& e : folder_.list("Data", "*" + suffix))
        if (!e.isFolder) found.push_back({"Data\\" + e.name, "Data\\" + e.name.substr(0, e.name.size() - suffix.size())});
    for (const auto& e : folder_.list("", "Data" + suffix))
        if (!e.isFolder) found.push_back({e.name, "Data"});

    std::vector<ArchiveReport> reports;
    for (const Found& f : found) {
        ArchiveReport r;
        r.name = cp932ToUtf8(f.path);
        // Stays Damaged when the archive path does not resolve on disk, so that case is reported
        // as damaged.
        ZoltArchive::Status status = ZoltArchive::Status::Damaged;
        std::unique_ptr<ZoltArchive> archive;
        if (auto disk = folder_.resolve(f.path)) archive = ZoltArchive::openFile(*disk, f.mount, key, &status);
        r.state = status == ZoltArchive::Status::Ok         ? ArchiveReport::State::Open
                  : status == ZoltArchive::Status::WrongKey ? ArchiveReport::State::WrongKey
                                                            : ArchiveReport::State::Damaged;
        // Only archives that opened become sources, appended after any added with addSource.
        if (archive) sources_.push_back(std::move(archive));
        // The folder is recorded even when its archive failed to open, so loose files there report
        // LooseBesideArchive.
        if (auto parts = GameFolder::splitGamePath(f.mount)) {
            for (std::string& p : *parts) p = foldCase(p);
            archiveFolders_.push_back(std::move(*parts));
        }
        reports.push_back(std::move(r));
    }
    return reports;
}

// The first source that holds the path wins. Otherwise the loose files answer, including for
// missing files.
FileSource& FileLayer::sourceFor(std::string_view path) {
    for (auto& s : sources_)
        if (s->contains(path)) return *s;
    return loose_;
}

std::optional<std::vector<uint8_t>> FileLayer::readAll(std::string_view path) { return sourceFor(path).readAll(path); }

int64_t FileLayer::size(std::string_view path) { return sourceFor(path).size(path); }

std::unique_ptr<FileStream> FileLayer::openStream(std::string_view path) { return sourceFor(path).open(path); }

std::vector<GameFolder::Entry> FileLayer::list(std::string_view folder, std::string_view pattern) {
    std::vector<GameFolder::Entry> out;
    // A duplicate keeps the entry from the earliest source, since archives are asked before the
    // loose files.
    std::set<std::string> seen;  // folded names
    auto take = [&](FileSource& s) {
        for (auto& e : s.list(folder, pattern))
            if (seen.insert(foldCase(cp932ToUtf8(e.name))).second) out.push_back(std::move(e));
    };
    for (auto& s : sources_) take(*s);
    take(loose_);
    sortListing(out);
    return out;
}

FileLayer::Origin FileLayer::origin(std::string_view path) {
    for (auto& s : sources_)
        if (s->contains(path)) return Origin::Packed;
    if (!loose_.contains(path)) return Origin::Missing;
    auto parts = GameFolder::splitGamePath(path);
    if (parts)
        for (const auto& folder : archiveFolders_) {
            // An archive folder can only contain the path when it has fewer components. For
            // example, {data, maps} contains Data\Maps\a.map, which has three components.
            if (folder.size() >= parts->size()) continue;
            bool inside = true;
            for (size_t i = 0; i < folder.size() && inside; ++i) inside = foldCase((*parts)[i]) == folder[i];
            if (inside) return Origin::LooseBesideArchive;
        }
    return Origin::Loose;
}

int FileLayer::open(std::string_view path) {
    auto stream = openStream(path);
    if (!stream) return 0;
    // Handles count up from 1 and are not reused by this object, so 0 stays free to mean failure.
    int h = nextHandle_++;
    open_[h].stream = std::move(stream);
    return h;
}

// Refills with up to 4096 bytes. A read error marks the file failed and leaves the buffer empty.
// Returns true only when bytes arrived.
bool FileLayer::fill(OpenFile& f) {
    f.buffer.resize(4096);
    f.bufferPos = 0;
    const int64_t r = f.stream->read(f.buffer.data(), f.buffer.size());
    if (r < 0) f.failed = true;
    f.buffer.resize(r > 0 ? (size_t)r : 0);
    return r > 0;
}

// Bytes left in the buffer by readLine come first, and the rest is read straight from the stream.
// With 100 bytes buffered and n = 300, it copies 100 and then asks the stream for 200.
size_t FileLayer::read(int handle, void* out, size_t n) {
    auto it = open_.find(handle);
    if (it == open_.end() || it->second.failed) return 0;
    OpenFile& f = it->second;
    size_t done = std::min(n, f.buffered());
    if (done) std::memcpy(out, f.buffer.data() + f.bufferPos, done);
    f.bufferPos += done;
    if (done < n) {
        const int64_t r = f.stream->read(static_cast<uint8_t*>(out) + done, n - done);
        // Once failed, every later read, seek and readLine on this handle gives nothing.
        if (r < 0) f.failed = true;
        else done += (size_t)r;
    }
    return done;
}

bool FileLayer::seek(int handle, int64_t pos) {
    auto it = open_.find(handle);
    if (it == open_.end() || it->second.failed) return false;
    OpenFile& f = it->second;
    // The read-ahead is dropped, so the next read starts exactly at pos.
    f.buffer.clear();
    f.bufferPos = 0;
    return f.stream->seek(pos);
}

int64_t FileLayer::tell(int handle) const {
    auto it = open_.find(handle);
    if (it == open_.end()) return -1;
    // The stream is already past the read-ahead, so the unread buffered bytes are subtracted. A
    // stream at 4096 with 4000 bytes buffered reports 96.
    return it->second.stream->tell() - (int64_t)it->second.buffered();
}

int64_t FileLayer::fileSize(int handle) const {
    auto it = open_.find(handle);
    return it == open_.end() ? -1 : it->second.stream->size();
}

bool FileLayer::failed(int handle) const {
    auto it = open_.find(handle);
    return it != open_.end() && it->second.failed;
}

std::optional<std::string> FileLayer::readLine(int handle) {
    auto it = open_.find(handle);
    if (it == open_.end() || it->second.failed) return std::nullopt;
    OpenFile& f = it->second;
    // Nothing is returned only when no byte at all is left to read.
    if (f.buffered() == 0 && !fill(f)) return std::nullopt;
    std::string line;
    for (;;) {
        const uint8_t* begin = f.buffer.data() + f.bufferPos;
        const uint8_t* end = f.buffer.data() + f.buffer.size();
        // A line may run across several refills. Each pass appends up to the next LF or to the end
        // of the buffer.
        const uint8_t* lf = std::find(begin, end, (uint8_t)'\n');
        line.append(begin, lf);
        f.bufferPos = (size_t)(lf - f.buffer.data());
        if (lf != end) {
            ++f.bufferPos;  // the LF
            break;
        }
        // The end of the stream ends the line, so a last line without an LF is still returned.
        if (!fill(f)) break;
    }
    // A read error in the middle of a line discards the partial line.
    if (f.failed) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

bool FileLayer::eof(int handle) const {
    auto it = open_.find(handle);
    if (it == open_.end() || it->second.failed) return true;
    const OpenFile& f = it->second;
    // At the end only when no read-ahead is left and the stream position has reached its size.
    return f.buffered() == 0 && f.stream->tell() >= f.stream->size();
}

// Closing an unknown handle changes nothing.
void FileLayer::close(int handle) { open_.erase(handle); }

} // namespace kit
