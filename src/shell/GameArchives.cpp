// Packed game data ("zolt" archives), turned on at start-up with the archive key
// of Game.dat. The key goes to the file layer and nowhere else: no log, message
// or state dump shows it.
#include "kit/Kit.h"
#include "shell/Runtime.h"

#include <cstdio>

namespace shell {

void Runtime::openArchives() {
    using State = kit::FileLayer::ArchiveReport::State;
    for (const auto& a : kit.files().enableArchives("zolt", gameInfo.archiveKey())) {
        // The files it holds read as missing or damaged; say why once.
        if (a.state == State::Damaged) std::fprintf(stderr, "Game: %s is damaged and cannot be read\n", a.name.c_str());
        if (a.state == State::WrongKey)
            std::fprintf(stderr, "Game: the archive key of Game.dat does not open %s\n", a.name.c_str());
    }
}

} // namespace shell
