/*
 * Serves files straight from the game folder. Sizes, listings and whole reads are answered by the
 * folder itself. open resolves the path and opens a regular file for binary reading, wrapped in a
 * stream that keeps its own position and size.
 */
#include "kit/LooseFiles.h"

#include <sys/stat.h>

#include <cstdio>

namespace kit {
namespace {

// Owns the FILE and closes it when destroyed.
class LooseFileStream : public FileStream {
public:
    LooseFileStream(FILE* f, int64_t size) : f_(f), size_(size) {}
    ~LooseFileStream() override { std::fclose(f_); }

    int64_t size() const override { return size_; }
    int64_t tell() const override { return pos_; }
    int64_t read(void* out, size_t n) override {
        if (failed_) return -1;
        size_t k = std::fread(out, 1, n, f_);
        // A short read without ferror is end of file; an error latches failed_, so every later
        // read and seek fails.
        if (k < n && std::ferror(f_)) {
            failed_ = true;
            return -1;
        }
        pos_ += (int64_t)k;
        return (int64_t)k;
    }
    bool seek(int64_t pos) override {
        // Only positions from 0 to size inclusive are accepted.
        if (failed_ || pos < 0 || pos > size_ || ::fseeko(f_, (off_t)pos, SEEK_SET) != 0) return false;
        pos_ = pos;
        return true;
    }

private:
    FILE* f_;
    int64_t size_;
    int64_t pos_ = 0;
    bool failed_ = false;
};

} // namespace

bool LooseFiles::contains(std::string_view gamePath) { return folder_.fileSize(gamePath) >= 0; }

std::unique_ptr<FileStream> LooseFiles::open(std::string_view gamePath) {
    auto path = folder_.resolve(gamePath);
    if (!path) return nullptr;
    FILE* f = std::fopen(path->c_str(), "rb");
    if (!f) return nullptr;
    struct stat st;
    // Only regular files are served; a directory or other special file gives nullptr.
    if (::fstat(::fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return nullptr;
    }
    return std::make_unique<LooseFileStream>(f, (int64_t)st.st_size);
}

} // namespace kit
