#pragma once
// `Game --check [DIR]`: reads a game folder as the player would (the same
// readers, the same file layer with its archives, the same decoders) without a
// window, a sound device or a game started, and reports every file the game
// refers to that is missing, damaged or cannot be decoded.
#include <cstdio>
#include <string>

namespace shell {

struct CheckOptions {
    std::string folder = ".";
    bool json = false;
};

// Writes the report to `out` and, for checks that take more than a second, one
// line of progress to `progress`. Returns the exit status: 0 nothing blocks
// play, 1 something the game refers to will fail, 2 the folder is not a game.
int checkGame(const CheckOptions& options, std::FILE* out, std::FILE* progress);

} // namespace shell
