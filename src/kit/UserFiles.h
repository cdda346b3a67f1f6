#pragma once
// Where the player keeps what it writes: saves, Game.ini and screenshots. That
// is the game folder, like the original player's folder beside its program,
// unless the game folder cannot be written (a game installed for all users, a
// read-only medium). Then a folder of the user's own takes them:
// $XDG_DATA_HOME/<program>/<game title>/ (by default under ~/.local/share), and
// reading looks there first, so that files shipped with the game (a Game.ini,
// saves) are still found until the player writes their own.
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
    GameFolder& writable() { return fallback_ ? *fallback_ : game_; }
    bool usingFallback() const { return fallback_ != nullptr; }

    // Reads look into the user's folder first (when it is used), then the game folder.
    std::optional<std::vector<uint8_t>> readAll(std::string_view gamePath);
    bool exists(std::string_view gamePath);

    bool writeAll(std::string_view gamePath, const void* data, size_t size) {
        return writable().writeAll(gamePath, data, size);
    }

    // The data home: $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share.
    static std::string dataHome();
    // A game title as a folder name: UTF-8, no separators, never "." or "..".
    static std::string folderName(std::string_view titleCp932);

private:
    GameFolder& game_;
    std::unique_ptr<GameFolder> fallback_;
};

} // namespace kit
