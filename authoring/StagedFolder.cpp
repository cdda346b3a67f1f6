/*
 * Builds a folder's new entries in a hidden staging folder beside the target, then swaps them in
 * by renaming one name at a time. fillInPlace drives the whole run: named fixes the target's last
 * name, makeStagingFolder makes the staging folder, and present decides which names exist on each
 * side. The staging folder holds "new" for what fill makes and "old" for target entries moved
 * aside. Renames within one file system let each swap and each undo be a single rename.
 */
#include "authoring/StagedFolder.h"

#include <unistd.h>

#include <algorithm>
#include <set>

namespace authoring {

namespace fs = std::filesystem;

namespace {

// A new folder ".<name>.building-<pid>-<n>" beside `target`.
fs::path makeStagingFolder(const fs::path& target) {
    const fs::path parent = target.parent_path();
    fs::create_directories(parent);
    // The process id keeps concurrent builds apart, and the counter skips folders left behind by
    // earlier runs of the same id.
    const std::string stem = "." + target.filename().string() + ".building-" + std::to_string(::getpid()) + "-";
    for (int n = 0;; ++n) {
        const fs::path p = parent / (stem + std::to_string(n));
        // create_directory returns false when the name already exists, so the loop moves on to the
        // next number.
        if (fs::create_directory(p)) return p;
    }
}

bool present(const fs::path& p) {
    std::error_code ec;
    // symlink_status counts a dangling link as present, so it is still moved aside; the error_code
    // overload makes a missing path read as absent instead of throwing.
    return fs::exists(fs::symlink_status(p, ec));
}

// The target as a path with a last name ("out/" and "out/." name "out").
fs::path named(const fs::path& target) {
    fs::path p = fs::absolute(target).lexically_normal();
    // A trailing separator leaves an empty filename, which would make parent_path and filename()
    // in makeStagingFolder wrong.
    if (!p.has_filename()) p = p.parent_path();
    return p;
}

} // namespace

void fillInPlace(const fs::path& targetGiven, const std::vector<std::string>& ownedNames,
                 const std::function<void(const fs::path&)>& fill) {
    const fs::path target = named(targetGiven);
    const fs::path staging = makeStagingFolder(target);
    struct Cleanup {
        fs::path p;
        ~Cleanup() {
            std::error_code ec;
            // This also runs after success, which deletes the replaced entries held in "old"; the
            // error_code keeps the destructor from throwing.
            fs::remove_all(p, ec);
        }
    } cleanup{staging};
    const fs::path made = staging / "new", replaced = staging / "old";
    fs::create_directory(made);
    fs::create_directory(replaced);
    fill(made);

    // Owned names are swapped even when fill did not make them, so they are only moved aside and
    // end up removed.
    std::set<std::string> names(ownedNames.begin(), ownedNames.end());
    for (const auto& e : fs::directory_iterator(made)) names.insert(e.path().filename().string());
    fs::create_directories(target);
    std::vector<std::string> movedAside, movedIn;
    try {
        for (const std::string& name : names) {
            if (present(target / name)) {
                fs::rename(target / name, replaced / name);
                movedAside.push_back(name);
            }
            if (present(made / name)) {
                fs::rename(made / name, target / name);
                movedIn.push_back(name);
            }
        }
    } catch (const fs::filesystem_error&) {
        std::error_code ec;
        // The undo errors are ignored so that the first filesystem_error is the one passed on.
        for (auto it = movedIn.rbegin(); it != movedIn.rend(); ++it) fs::rename(target / *it, made / *it, ec);
        for (const std::string& name : movedAside) fs::rename(replaced / name, target / name, ec);
        throw;
    }
}

} // namespace authoring
