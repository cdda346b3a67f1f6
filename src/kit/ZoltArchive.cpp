#include "kit/ZoltArchive.h"

#include "kit/Encoding.h"

#include <libdeflate.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <mutex>
#include <set>

namespace kit {

// Every libzip call on one archive (and on the entries opened from it) holds the lock:
// a sound stream may be read on the mixer's thread while the main thread loads data.
struct ZoltArchive::Shared {
    std::vector<uint8_t> memory;  // the archive's bytes when it was opened from memory
    zip_t* zip = nullptr;
    int64_t archiveSize = 0;
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    std::mutex mutex;
    ~Shared() {
        if (zip) zip_discard(zip);
        libdeflate_free_decompressor(inflater);
    }
};

namespace {

// Deflate never expands data more than about 1032 times.
constexpr int64_t kMaxDeflateRatio = 1032;

std::string joined(const std::vector<std::string>& parts, size_t from) {
    std::string out;
    for (size_t i = from; i < parts.size(); ++i) {
        if (i > from) out += '/';
        out += parts[i];
    }
    return out;
}

// One entry, read from its start. Damage anywhere (a failed checksum, data shorter
// or longer than the directory says) makes every later read fail.
class ZoltStream : public FileStream {
public:
    ZoltStream(std::shared_ptr<ZoltArchive::Shared> shared, const ZoltArchive::Entry& entry)
        : shared_(std::move(shared)), index_(entry.index), size_(entry.size), seekable_(entry.seekable) {}
    ~ZoltStream() override {
        std::lock_guard lock(shared_->mutex);
        if (file_) zip_fclose(file_);
    }
    // Opens the entry; false when the key does not fit or the entry is unreadable.
    bool start() {
        std::lock_guard lock(shared_->mutex);
        return reopen();
    }

    int64_t size() const override { return size_; }
    int64_t tell() const override { return pos_; }

    int64_t read(void* out, size_t n) override {
        std::lock_guard lock(shared_->mutex);
        if (!file_) return -1;
        const int64_t want = std::min<int64_t>((int64_t)n, size_ - pos_);
        if (want > 0 && !readExactly(static_cast<uint8_t*>(out), want)) return fail();
        if (pos_ == size_ && !checkedEnd_) {
            checkedEnd_ = true;
            if (!endsHere()) return fail();
        }
        return want;
    }

    bool seek(int64_t pos) override {
        std::lock_guard lock(shared_->mutex);
        if (!file_ || pos < 0 || pos > size_) return false;
        if (pos == pos_) return true;  // (libzip cannot seek at all in an empty entry)
        if (seekable_) {
            if (zip_fseek(file_, pos, SEEK_SET) != 0) return failed();
            pos_ = pos;
            return true;
        }
        // Compressed or encrypted data can only be read forward: going back starts over.
        if (pos < pos_ && !reopen()) return failed();
        uint8_t scratch[16384];
        while (pos_ < pos) {
            const int64_t k = std::min<int64_t>((int64_t)sizeof scratch, pos - pos_);
            if (!readExactly(scratch, k)) return failed();
        }
        return true;
    }

private:
    bool reopen() {
        if (file_) zip_fclose(file_);
        file_ = zip_fopen_index(shared_->zip, index_, 0);  // the archive's key is its default password
        pos_ = 0;
        checkedEnd_ = false;
        return file_ != nullptr;
    }
    bool readExactly(uint8_t* out, int64_t n) {
        int64_t got = 0;
        while (got < n) {
            const zip_int64_t r = zip_fread(file_, out + got, (zip_uint64_t)(n - got));
            if (r <= 0) return false;  // damaged, or shorter than the directory says
            got += r;
        }
        pos_ += n;
        return true;
    }
    // At the declared end the data must end too; reading on lets libzip check the
    // checksum (and the authentication code of encrypted entries).
    bool endsHere() {
        uint8_t extra;
        return zip_fread(file_, &extra, 1) == 0;
    }
    int64_t fail() {
        if (file_) zip_fclose(file_);
        file_ = nullptr;
        return -1;
    }
    bool failed() {
        fail();
        return false;
    }

    std::shared_ptr<ZoltArchive::Shared> shared_;
    uint64_t index_;
    int64_t size_;
    bool seekable_;
    zip_file_t* file_ = nullptr;
    int64_t pos_ = 0;
    bool checkedEnd_ = false;
};

// Reads an open entry to its end into buf; the number of bytes, or -1 when it
// fails (libzip checks the authentication code of encrypted data at the end) or
// holds more than `capacity`.
int64_t readToEnd(zip_file_t* f, uint8_t* buf, int64_t capacity) {
    int64_t total = 0;
    while (total < capacity) {
        const zip_int64_t r = zip_fread(f, buf + total, (zip_uint64_t)(capacity - total));
        if (r < 0) return -1;
        if (r == 0) return total;
        total += r;
    }
    uint8_t extra;
    return zip_fread(f, &extra, 1) == 0 ? total : -1;
}

} // namespace

ZoltArchive::ZoltArchive(std::shared_ptr<Shared> shared, std::string_view mount, Limits limits)
    : shared_(std::move(shared)), limits_(limits) {
    if (auto parts = GameFolder::splitGamePath(mount)) {
        mountNames_ = *parts;
        for (const std::string& p : *parts) mount_.push_back(foldCase(p));
    }
}

ZoltArchive::~ZoltArchive() = default;

std::unique_ptr<ZoltArchive> ZoltArchive::openFile(const std::string& diskPath, std::string_view mount,
                                                   std::string_view key, Status* status, Limits limits) {
    auto shared = std::make_shared<Shared>();
    int error = 0;
    shared->zip = zip_open(diskPath.c_str(), ZIP_RDONLY, &error);
    struct stat st;
    shared->archiveSize = ::stat(diskPath.c_str(), &st) == 0 ? (int64_t)st.st_size : 0;
    return finishOpen(std::move(shared), mount, key, status, limits);
}

std::unique_ptr<ZoltArchive> ZoltArchive::openMemory(std::vector<uint8_t> bytes, std::string_view mount,
                                                     std::string_view key, Status* status, Limits limits) {
    auto shared = std::make_shared<Shared>();
    shared->memory = std::move(bytes);
    shared->archiveSize = (int64_t)shared->memory.size();
    zip_error_t error;
    zip_error_init(&error);
    if (zip_source_t* src = zip_source_buffer_create(shared->memory.data(), shared->memory.size(), 0, &error)) {
        shared->zip = zip_open_from_source(src, ZIP_RDONLY, &error);
        if (!shared->zip) zip_source_free(src);
    }
    zip_error_fini(&error);
    return finishOpen(std::move(shared), mount, key, status, limits);
}

std::unique_ptr<ZoltArchive> ZoltArchive::finishOpen(std::shared_ptr<Shared> shared, std::string_view mount,
                                                     std::string_view key, Status* status, Limits limits) {
    if (!shared->zip) {
        if (status) *status = Status::Damaged;
        return nullptr;
    }
    std::unique_ptr<ZoltArchive> a(new ZoltArchive(std::move(shared), mount, limits));
    const std::string password(key);
    zip_set_default_password(a->shared_->zip, password.empty() ? nullptr : password.c_str());
    a->index();
    const bool keyFits = a->keyOpensEntries(key);
    if (status) *status = keyFits ? Status::Ok : Status::WrongKey;
    return a;
}

void ZoltArchive::index() {
    zip_t* z = shared_->zip;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* raw = zip_get_name(z, (zip_uint64_t)i, ZIP_FL_ENC_RAW);
        if (!raw) continue;
        const std::string name(raw);
        const std::string text = isValidUtf8(name) ? name : cp932ToUtf8(name);
        if (text.empty() || text.back() == '/' || text.back() == '\\') continue;  // a folder entry
        auto parts = GameFolder::splitPathText(text);
        if (!parts || parts->empty()) continue;  // would leave the folder: never found
        zip_stat_t st;
        zip_stat_init(&st);
        Entry e;
        e.path = joined(*parts, 0);
        e.index = (uint64_t)i;
        constexpr zip_uint64_t kNeeded = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
        if (zip_stat_index(z, (zip_uint64_t)i, 0, &st) == 0 && (st.valid & kNeeded) == kNeeded) {
            const int64_t size = (int64_t)std::min<zip_uint64_t>(st.size, INT64_MAX);
            const int64_t packed = (int64_t)std::min<zip_uint64_t>(st.comp_size, INT64_MAX / kMaxDeflateRatio);
            e.size = size;
            e.packedSize = packed;
            e.crc = st.crc;
            const uint16_t method = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) ? st.encryption_method : ZIP_EM_NONE;
            e.encrypted = method != ZIP_EM_NONE;
            // (libzip leaks memory when asked to open data of a method it does not know)
            const bool knownMethod = method == ZIP_EM_NONE || method == ZIP_EM_TRAD_PKWARE || method == ZIP_EM_AES_128 ||
                                     method == ZIP_EM_AES_192 || method == ZIP_EM_AES_256;
            e.deflated = st.comp_method == ZIP_CM_DEFLATE;
            // Encrypted entries carry an authentication code in place of a checksum;
            // everything else we check ourselves must have one.
            const bool checkable = e.encrypted || (st.valid & ZIP_STAT_CRC);
            if (st.comp_method == ZIP_CM_STORE) e.readable = size <= packed;
            else if (e.deflated) e.readable = size <= packed * kMaxDeflateRatio;
            e.readable = e.readable && checkable && knownMethod && size <= limits_.maxEntrySize &&
                         packed <= shared_->archiveSize;
            e.seekable = st.comp_method == ZIP_CM_STORE && !e.encrypted;
        }
        byKey_[foldCase(e.path)].push_back(entries_.size());
        entries_.push_back(std::move(e));
    }
}

bool ZoltArchive::keyOpensEntries(std::string_view key) {
    zip_t* z = shared_->zip;
    for (const Entry& e : entries_) {
        if (!e.encrypted || !e.readable) continue;
        if (key.empty()) return false;
        zip_file_t* f = zip_fopen_index(z, e.index, 0);
        if (f) {
            zip_fclose(f);
            return true;
        }
        const int code = zip_error_code_zip(zip_get_error(z));
        zip_error_clear(z);
        return code != ZIP_ER_WRONGPASSWD && code != ZIP_ER_NOPASSWD;
    }
    return true;
}

size_t ZoltArchive::find(std::string_view gamePath) const {
    auto parts = GameFolder::splitGamePath(gamePath);
    if (!parts || parts->size() <= mount_.size() || mount_.empty()) return kNone;
    for (size_t i = 0; i < mount_.size(); ++i)
        if (foldCase((*parts)[i]) != mount_[i]) return kNone;
    const std::string rel = joined(*parts, mount_.size());
    auto it = byKey_.find(foldCase(rel));
    if (it == byKey_.end()) return kNone;
    for (size_t i : it->second)
        if (entries_[i].path == rel) return i;  // the exact spelling first
    return it->second.front();
}

int64_t ZoltArchive::size(std::string_view gamePath) {
    const size_t i = find(gamePath);
    return i != kNone && entries_[i].readable ? entries_[i].size : -1;
}

std::unique_ptr<FileStream> ZoltArchive::open(std::string_view gamePath) {
    const size_t i = find(gamePath);
    if (i == kNone || !entries_[i].readable) return nullptr;
    auto s = std::make_unique<ZoltStream>(shared_, entries_[i]);
    if (!s->start()) return nullptr;
    return s;
}

// Whole files take the fast road: libzip hands over the stored bytes (decrypted and
// authenticated when encrypted); libdeflate inflates them in one go, into exactly
// the declared size (data that would run past it are damaged).
std::optional<std::vector<uint8_t>> ZoltArchive::readAll(std::string_view gamePath) {
    const size_t i = find(gamePath);
    if (i == kNone || !entries_[i].readable) return std::nullopt;
    const Entry& e = entries_[i];
    std::lock_guard lock(shared_->mutex);
    if (e.seekable) return readStored(e);
    zip_file_t* f = zip_fopen_index(shared_->zip, e.index, ZIP_FL_COMPRESSED);
    if (!f) return std::nullopt;
    std::vector<uint8_t> out((size_t)e.size);
    bool ok;
    if (e.deflated) {
        std::vector<uint8_t> packed((size_t)e.packedSize);
        const int64_t n = readToEnd(f, packed.data(), e.packedSize);
        size_t produced = 0;
        ok = n >= 0 && shared_->inflater &&
             libdeflate_deflate_decompress(shared_->inflater, packed.data(), (size_t)n, out.data(), out.size(),
                                           &produced) == LIBDEFLATE_SUCCESS &&
             produced == out.size();
    } else {
        ok = readToEnd(f, out.data(), e.size) == e.size;
    }
    zip_fclose(f);
    // libzip checked encrypted data against their authentication code at the end;
    // what we inflated ourselves is checked here.
    if (!ok || (e.deflated && !e.encrypted && libdeflate_crc32(0, out.data(), out.size()) != e.crc))
        return std::nullopt;
    return out;
}

// Stored, unencrypted data are the entry's bytes as they are. libzip checks a
// whole entry with zlib's checksum, at a third of the speed of the read itself;
// it leaves the check to us for a part of an entry, so the data are read as two
// parts (all but the last byte, then the last byte) and checked with libdeflate's
// checksum, several times faster.
std::optional<std::vector<uint8_t>> ZoltArchive::readStored(const Entry& e) {
    std::vector<uint8_t> out((size_t)e.size);
    const int64_t head = std::max<int64_t>(e.size - 1, 0);
    bool ok = readRange(e.index, 0, head, out.data());
    if (ok && e.size > 0) ok = readRange(e.index, head, 1, out.data() + head);
    if (!ok || libdeflate_crc32(0, out.data(), out.size()) != e.crc) return std::nullopt;
    return out;
}

// `length` bytes of a stored entry from `start` on; false when they cannot all be read.
bool ZoltArchive::readRange(uint64_t index, int64_t start, int64_t length, uint8_t* out) {
    if (length == 0) return true;
    zip_source_t* src = zip_source_zip(shared_->zip, shared_->zip, index, 0, (zip_uint64_t)start, length);
    if (!src) return false;
    const bool opened = zip_source_open(src) == 0;
    bool ok = opened;
    int64_t got = 0;
    while (ok && got < length) {
        const zip_int64_t r = zip_source_read(src, out + got, (zip_uint64_t)(length - got));
        if (r <= 0) ok = false;
        else got += r;
    }
    if (opened) zip_source_close(src);
    zip_source_free(src);
    return ok;
}

std::vector<GameFolder::Entry> ZoltArchive::list(std::string_view gameFolderPath, std::string_view pattern) {
    std::vector<GameFolder::Entry> out;
    auto parts = GameFolder::splitGamePath(gameFolderPath);
    if (!parts || mount_.empty()) return out;
    const NamePattern pat(pattern);
    const size_t common = std::min(parts->size(), mount_.size());
    for (size_t i = 0; i < common; ++i)
        if (foldCase((*parts)[i]) != mount_[i]) return out;
    // The parent folder of the one the archive stands in for shows that folder.
    if (parts->size() + 1 == mount_.size()) {
        if (pat.matches(mountNames_.back())) out.push_back({utf8ToCp932(mountNames_.back()), true});
        return out;
    }
    if (parts->size() < mount_.size()) return out;
    std::string prefix = foldCase(joined(*parts, mount_.size()));
    if (!prefix.empty()) prefix += '/';
    std::set<std::string> seen;  // folded names
    for (const Entry& e : entries_) {
        const std::string folded = foldCase(e.path);
        if (folded.compare(0, prefix.size(), prefix) != 0) continue;
        const size_t slash = e.path.find('/', prefix.size());
        const std::string name = e.path.substr(prefix.size(), slash == std::string::npos ? slash : slash - prefix.size());
        if (!pat.matches(name) || !seen.insert(foldCase(name)).second) continue;
        out.push_back({utf8ToCp932(name), slash != std::string::npos});
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return out;
}

} // namespace kit
