/*
 * Chooses where the player's writes go and reads through both the game folder and the user's own
 * folder. chooseFor sets the starting state: writes stay in the game folder when it is writable,
 * and an existing user folder is kept only for reading; otherwise writes move to the user folder
 * at once. Later, writeAll and makeFolder try the folder writes go to first and, on failure, let
 * readyUserFolderFor move writes to the user folder and make the needed folders there. inUse_
 * decides which folder is read first and which one list adds from.
 */
#include "kit/UserFiles.h"

#include "kit/Encoding.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>

namespace kit {

// Relative values are ignored. An empty result means there is no user folder, and chooseFor then
// leaves userPath_ empty.
std::string UserFiles::dataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share";
    return {};
}

// '/' and control bytes become '_'. The empty title becomes "_", "." becomes "_." and ".." becomes
// "_..".
std::string UserFiles::folderName(std::string_view titleCp932) {
    std::string name = cp932ToUtf8(titleCp932);
    for (char& c : name)
        if (c == '/' || (unsigned char)c < 0x20) c = '_';
    if (name.empty() || name == "." || name == "..") name = "_" + name;
    return name;
}

void UserFiles::choose(std::string_view program, std::string_view titleCp932) {
    const std::string line = chooseFor(game_.writable(), dataHome(), program, titleCp932);
    // Prints only when writes moved or could not move.
    if (!line.empty()) std::fprintf(stderr, "%s\n", line.c_str());
}

// Resets all choices first, so calling it again starts afresh. When the game folder is writable,
// an existing user folder is opened for reading only, and inUse_ stays false.
std::string UserFiles::chooseFor(bool gameFolderWritable, const std::string& home, std::string_view program,
                                 std::string_view titleCp932) {
    user_.reset();
    inUse_ = false;
    program_ = program;
    userPath_.clear();
    if (home.empty()) return {};
    userPath_ = (std::filesystem::path(home) / std::string(program) / folderName(titleCp932)).string();
    if (gameFolderWritable) {
        // Saves an earlier run kept there (the game was read-only then) are still read.
        std::error_code ec;
        if (std::filesystem::is_directory(userPath_, ec)) {
            auto f = std::make_unique<GameFolder>(userPath_);
            if (f->valid()) user_ = std::move(f);
        }
        return {};
    }
    return moveToUserFolder("cannot be written");
}

// Errors from create_directories are swallowed; whether the GameFolder turns out valid decides the
// result. On failure, user_ and inUse_ are left as they were.
std::string UserFiles::moveToUserFolder(const std::string& why) {
    std::error_code ec;
    std::filesystem::create_directories(userPath_, ec);
    auto f = std::make_unique<GameFolder>(userPath_);
    if (!f->valid())
        return program_ + ": the game folder " + game_.root() + " " + why + ", and " + userPath_ +
               " cannot be made either; nothing will be saved";
    user_ = std::move(f);
    inUse_ = true;
    return program_ + ": the game folder " + game_.root() + " " + why +
           "; saves, Game.ini and screenshots go to " + user_->root();
}

// For "Save\\Slot\\a.sav", folders becomes "Save" and then "Save\\Slot", and the game must have
// "Save\\Slot". The first refusal moves writes to the user folder. If writes were already there
// and the parent exists there (or the file is at the top level), the failure was the user folder's
// own, so a retry cannot help.
bool UserFiles::readyUserFolderFor(std::string_view gamePath) {
    auto parts = GameFolder::splitGamePath(gamePath);
    if (!parts || parts->empty()) return false;
    std::vector<std::string> folders;  // the folders above the path, as game paths
    for (size_t i = 0; i + 1 < parts->size(); ++i)
        folders.push_back((folders.empty() ? std::string() : folders.back() + "\\") + utf8ToCp932((*parts)[i]));
    // A folder the game does not have is never made for a script: the write fails
    // there as it would in the game folder.
    if (!folders.empty() && !game_.isFolder(folders.back())) return false;
    if (!inUse_) {
        if (userPath_.empty()) return false;
        std::fprintf(stderr, "%s\n", moveToUserFolder("refused to write " + cp932ToUtf8(gamePath)).c_str());
        if (!inUse_) return false;
    } else if (folders.empty() || user_->isFolder(folders.back())) {
        return false;  // nothing was missing: the user's folder itself refused
    }
    // Parents come before their children, so each folder is made inside one that already exists.
    for (const std::string& folder : folders)
        if (!user_->makeFolder(folder)) return false;
    return true;
}

template <typename ReadGame>
std::optional<std::vector<uint8_t>> UserFiles::readThrough(std::string_view gamePath, ReadGame readGame) {
    // With writes in the user folder, it is read first and the game's files are used only when the
    // file is missing there. Otherwise the game is read first.
    if (inUse_) {
        if (auto data = user_->readAll(gamePath)) return data;
        return readGame();
    }
    if (auto data = readGame()) return data;
    if (user_) return user_->readAll(gamePath);
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> UserFiles::readAll(std::string_view gamePath) {
    return readThrough(gamePath, [&] { return game_.readAll(gamePath); });
}

std::optional<std::vector<uint8_t>> UserFiles::readAll(std::string_view gamePath, FileLayer& gameFiles) {
    return readThrough(gamePath, [&] { return gameFiles.readAll(gamePath); });
}

bool UserFiles::exists(std::string_view gamePath) {
    return game_.exists(gamePath) || (user_ && user_->exists(gamePath));
}

// Names are compared after case folding, and on a clash the entry from the folder writes go to
// wins. sortListing runs only when the other folder added entries.
std::vector<GameFolder::Entry> UserFiles::list(std::string_view folder, std::string_view pattern) {
    std::vector<GameFolder::Entry> out = writable().list(folder, pattern);
    GameFolder* other = inUse_ ? &game_ : user_.get();
    if (!other) return out;
    std::vector<GameFolder::Entry> more = other->list(folder, pattern);
    if (more.empty()) return out;
    std::set<std::string> seen;
    for (const GameFolder::Entry& e : out) seen.insert(foldCase(cp932ToUtf8(e.name)));
    for (GameFolder::Entry& e : more)
        if (seen.insert(foldCase(cp932ToUtf8(e.name))).second) out.push_back(std::move(e));
    sortListing(out);
    return out;
}

// When this returns true, inUse_ is set, so user_ exists for the retry.
bool UserFiles::writeAll(std::string_view gamePath, const void* data, size_t size, Durability durability) {
    if (writable().writeAll(gamePath, data, size, durability)) return true;
    return readyUserFolderFor(gamePath) && user_->writeAll(gamePath, data, size, durability);
}

bool UserFiles::makeFolder(std::string_view gamePath) {
    if (writable().makeFolder(gamePath)) return true;
    return readyUserFolderFor(gamePath) && user_->makeFolder(gamePath);
}

} // namespace kit
