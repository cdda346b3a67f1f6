// A file reported as written survives a power loss only once its folder is
// synced too: after the rename that puts the new file in place, and after a new
// folder is made. The test watches every fsync of the process (this program's
// fsync stands in front of the C library's and passes every call on).
#include "kit/GameFolder.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// One sync of a folder: its path, and the contents of the watched file at that moment.
struct FolderSync {
    std::string folder;
    std::string watched;
};

struct SyncLog {
    bool on = false;
    std::string watchedFile;
    std::vector<FolderSync> folders;
};
SyncLog syncLog;

std::string contentsOf(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return "<missing>";
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

} // namespace

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const Fsync next = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    struct stat st;
    if (syncLog.on && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        char path[PATH_MAX];
        const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
        syncLog.folders.push_back({n > 0 ? std::string(path, (size_t)n) : std::string(),
                                   syncLog.watchedFile.empty() ? std::string() : contentsOf(syncLog.watchedFile)});
    }
    return next(fd);
}

namespace {

struct Watch {
    explicit Watch(std::string file = {}) {
        syncLog = SyncLog{true, std::move(file), {}};
    }
    ~Watch() { syncLog.on = false; }
};

TEST(FolderSync, AReplacedFileIsInItsFolderBeforeTheFolderIsSynced) {
    testsupport::TempDir dir;
    dir.write("Save/SaveData01.sav", "old");
    kit::GameFolder folder(dir.str());
    const std::string save = folder.root() + "/Save/SaveData01.sav";
    Watch watch(save);
    ASSERT_TRUE(folder.writeAll("Save\\SaveData01.sav", "new", 3));
    ASSERT_EQ(syncLog.folders.size(), 1u);
    EXPECT_EQ(syncLog.folders[0].folder, folder.root() + "/Save");
    EXPECT_EQ(syncLog.folders[0].watched, "new");
}

TEST(FolderSync, ANewFolderIsSyncedIntoItsParent) {
    testsupport::TempDir dir;
    kit::GameFolder folder(dir.str());
    Watch watch;
    ASSERT_TRUE(folder.makeFolder("Save"));
    ASSERT_EQ(syncLog.folders.size(), 1u);
    EXPECT_EQ(syncLog.folders[0].folder, folder.root());
    // An existing folder is fine and costs nothing.
    ASSERT_TRUE(folder.makeFolder("save"));
    EXPECT_EQ(syncLog.folders.size(), 1u);
}

} // namespace
