#include "kit/AtomicFile.h"

#ifdef __EMSCRIPTEN__
#include "kit/web/WebBackend.h"
#endif
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {
namespace {

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Opens a new file beside the target that no one else uses.
int openTemporary(const std::string& target, std::string& tempPath) {
    const size_t slash = target.rfind('/');
    const std::string folder = folderOf(target);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string stem = folder + "/." + name + "." + std::to_string((long)::getpid()) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = stem + std::to_string(attempt) + ".tmp";
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool writeAll(int fd, const char* p, size_t left) {
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;  // a full disk, a file size limit, an I/O error
        p += n;
        left -= (size_t)n;
    }
    return true;
}

} // namespace

bool writeFileAtomically(const std::string& target, const void* data, size_t size, Durability durability) {
    std::string temp;
    const int fd = openTemporary(target, temp);
    if (fd < 0) return false;
    // A file that is replaced keeps its permissions.
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
#ifdef __EMSCRIPTEN__
    // In a browser a file lasts only once it is stored in IndexedDB (syncFolder).
    const bool synced = true;
    (void)durability;
#else
    const bool synced = durability == Durability::Synced;
#endif
    bool ok = writeAll(fd, static_cast<const char*>(data), size) && (!synced || ::fsync(fd) == 0);
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Until the folder is synced a power loss can still take the new name away.
    return !synced || syncFolder(folderOf(target));
}

bool syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int rc;
    do rc = ::fsync(fd);
    while (rc != 0 && errno == EINTR);
    const bool unsupported = rc != 0 && (errno == EINVAL || errno == EROFS);
    ::close(fd);
#ifdef __EMSCRIPTEN__
    // In a browser the folder lives in IndexedDB: the write counts once it is there.
    if (rc == 0 || unsupported) return web::syncPersistentFiles();
#endif
    return rc == 0 || unsupported;
}

} // namespace kit
