#include "kit/UserFiles.h"

#include "kit/Encoding.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kit {

std::string UserFiles::dataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share";
    return {};
}

std::string UserFiles::folderName(std::string_view titleCp932) {
    std::string name = cp932ToUtf8(titleCp932);
    for (char& c : name)
        if (c == '/' || (unsigned char)c < 0x20) c = '_';
    if (name.empty() || name == "." || name == "..") name = "_" + name;
    return name;
}

void UserFiles::choose(std::string_view program, std::string_view titleCp932) {
    const std::string line = chooseFor(game_.writable(), dataHome(), program, titleCp932);
    if (!line.empty()) std::fprintf(stderr, "%s\n", line.c_str());
}

std::string UserFiles::chooseFor(bool gameFolderWritable, const std::string& home, std::string_view program,
                                 std::string_view titleCp932) {
    fallback_.reset();
    if (gameFolderWritable || home.empty()) return {};
    const std::filesystem::path folder =
        std::filesystem::path(home) / std::string(program) / folderName(titleCp932);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    auto f = std::make_unique<GameFolder>(folder.string());
    if (!f->valid()) {
        return std::string(program) + ": the game folder " + game_.root() + " cannot be written, nor can " +
               folder.string() + "; nothing will be saved";
    }
    fallback_ = std::move(f);
    return std::string(program) + ": the game folder " + game_.root() +
           " cannot be written; saves, Game.ini and screenshots go to " + fallback_->root();
}

std::optional<std::vector<uint8_t>> UserFiles::readAll(std::string_view gamePath) {
    if (fallback_)
        if (auto data = fallback_->readAll(gamePath)) return data;
    return game_.readAll(gamePath);
}

bool UserFiles::exists(std::string_view gamePath) {
    return (fallback_ && fallback_->exists(gamePath)) || game_.exists(gamePath);
}

} // namespace kit
