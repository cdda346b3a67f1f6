#pragma once
// What `Game --check` found in a game folder, and the two ways it is written:
// readable text (one line a finding, then a summary) and JSON for tools.
#include <string>
#include <vector>

namespace shell::check {

// Where a game refers to a file, named the way the test-play log names places:
// the data file, then the event ("マップEv 3 ページ1 行5", "コモンEv 2 行0") or
// the database cell ("ｼｽﾃﾑDBﾀｲﾌﾟ1-0"). Texts are UTF-8.
struct Place {
    std::string file;
    std::string where;
    int mapEvent = -1, page = -1, commonEvent = -1, line = -1;  // -1: not an event place

    std::string text() const { return where.empty() ? file : file + " " + where; }
};

enum class Problem {
    Missing,         // not there (blocks play)
    Damaged,         // a data file its reader refuses (blocks play)
    Undecodable,     // an image or a sound the player cannot decode (blocks play)
    OtherCase,       // found only with other letter case
    OtherEncoding,   // found only with its name stored in CP932 bytes
    OutsideArchive,  // found loose although an archive stands in for its folder
};
bool blocksPlay(Problem p);
const char* problemName(Problem p);

struct Finding {
    Problem problem = Problem::Missing;
    std::string file;    // UTF-8 game path
    std::string detail;  // the reader's message, the decoder's reason, the spelling found
    std::vector<Place> places;
};

// A file name built from values while the game runs: it cannot be checked.
struct ComputedName {
    std::string what;  // "picture", "sound", ...
    Place place;
};

// What this player does differently from the original on this game.
struct Differences {
    std::vector<Place> speech;    // speech commands
    bool voiceInstalled = false;
    std::string voiceProblem;
    std::vector<std::string> midiFiles;  // UTF-8 game paths of MIDI music used
    std::string soundFont;               // empty when none was found
    std::vector<Place> internet;         // internet-access commands
    struct Font {
        std::string name, drawnWith;
    };
    std::vector<Font> fonts;  // fonts named by Game.dat and drawn with another face
};

struct Report {
    std::string folder;  // as given on the command line
    bool notAGame = false;
    std::string notAGameReason;
    int filesChecked = 0;
    std::vector<Finding> findings;
    std::vector<ComputedName> computed;
    Differences differences;
};

// 0 when nothing blocks play, 1 when something referenced will fail, 2 when the folder is not a game.
int exitStatusOf(const Report& r);
std::string reportText(const Report& r);
std::string reportJson(const Report& r);

} // namespace shell::check
