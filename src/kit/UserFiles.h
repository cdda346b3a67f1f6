#pragma once
// Where the player keeps what it writes: saves, Game.ini, screenshots and the
// files scripts write. That is the game folder, like the original player's
// folder beside its program, unless the game folder cannot be written (a game
// installed for all users, a read-only medium). Then a folder of the user's own
// takes them: $XDG_DATA_HOME/<program>/<game title>/ (by default under
// ~/.local/share). The same happens later in a run when the game folder refuses
// a write into one of its folders (a Save folder that cannot be written, a disk
// that refuses the bytes); either move is said in one line on standard error.
//
// Reading looks first where writes go, then in the other folder: files shipped
// with the game (a Game.ini, saves) are still found until the player writes its
// own, and saves kept in the user's folder by an earlier run are still found
// when the game folder has become writable (a copied install).
#include "kit/FileLayer.h"
#include "kit/GameFolder.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class UserFiles {
public:
    explicit UserFiles(GameFolder& game) : game_(game) {}

    // Decides where writes go, once the game's title is known: the game folder
    // when it can be written, else the user's folder (made when missing, and said
    // once on standard error). `program` names the player's folder in the data home.
    void choose(std::string_view program, std::string_view titleCp932);
    // The same decision with its inputs given (tests): whether the game folder can
    // be written, and the data home ($XDG_DATA_HOME or ~/.local/share). Returns
    // the line that choose prints, empty when the game folder is used.
    std::string chooseFor(bool gameFolderWritable, const std::string& dataHome, std::string_view program,
                          std::string_view titleCp932);

    // The folder writes go to.
    GameFolder& writable() { return inUse_ ? *user_ : game_; }
    bool usingFallback() const { return inUse_; }

    // The file from where writes go, else from the other folder.
    std::optional<std::vector<uint8_t>> readAll(std::string_view gamePath);
    // The same, with the game's own files read through the file layer (packed
    // archives before loose files), as scripts read them.
    std::optional<std::vector<uint8_t>> readAll(std::string_view gamePath, FileLayer& gameFiles);
    bool exists(std::string_view gamePath);
    // The entries of a folder in both places (a name found in both counts once),
    // sorted by name; patterns as GameFolder::list.
    std::vector<GameFolder::Entry> list(std::string_view gameFolderPath, std::string_view pattern);

    // Writes where writes go. When the game folder refuses the write although the
    // file's folder exists in it, writes move to the user's folder and the write
    // is tried there; the game's folders above the file are made in the user's
    // folder as needed. A path that would leave the folders is refused in both.
    bool writeAll(std::string_view gamePath, const void* data, size_t size,
                  Durability durability = Durability::Synced);
    // Makes a folder where writes go, moving to the user's folder as writeAll does.
    bool makeFolder(std::string_view gamePath);

    // The data home: $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share.
    static std::string dataHome();
    // A game title as a folder name: UTF-8, no separators, never "." or "..".
    static std::string folderName(std::string_view titleCp932);

private:
    // Makes the user's folder the one writes go to (when it can be made); returns the line to say.
    std::string moveToUserFolder(const std::string& why);
    // After a write where writes go failed: whether trying it in the user's folder
    // can help. Moves writes there when the game folder refused, and makes the
    // game's folders above the path there (a read-only game's Save folder).
    bool readyUserFolderFor(std::string_view gamePath);
    template <typename ReadGame>
    std::optional<std::vector<uint8_t>> readThrough(std::string_view gamePath, ReadGame readGame);

    GameFolder& game_;
    std::string program_;
    std::string userPath_;           // the user's folder, whether it exists or not (empty: no data home)
    std::unique_ptr<GameFolder> user_;  // the user's folder once it exists
    bool inUse_ = false;
};

} // namespace kit
