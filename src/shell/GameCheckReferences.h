#pragma once
// The files a game refers to, collected from its data models as the readers
// filled them: tile-set images, the file lists of the system database, the
// graphics of map-event pages, and the names that event commands carry.
#include "data/CommonEvent.h"
#include "data/Database.h"
#include "data/MapData.h"
#include "data/TileSet.h"
#include "shell/GameCheckReport.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace shell::check {

enum class FileKind {
    Image,
    Sound,       // a sampled sound or a MIDI file
    CommonFile,  // a ".common" file of common events
    TextFile,    // a text file a script reads
};

struct Reference {
    std::string path;  // game path (CP932), as the player opens it
    FileKind kind = FileKind::Image;
    Place place;
};

// A hero transfer to a map number written in the command.
struct Transfer {
    int32_t map = 0;
    Place place;
};

class ReferenceCollector {
public:
    void tileSets(const std::vector<data::TileSet>& sets, const std::string& file);
    // Item 0 of the system database's file lists (sounds, character graphics,
    // shadows, window graphics, transition rules, panoramas and fogs).
    void systemLists(data::Database& system, const std::string& file);
    // The graphics of every page and the commands of every page.
    void mapEvents(const data::MapData& map, const std::string& file);
    // Events numbered from `firstNumber` (those of ".common" files follow the table).
    void commonEvents(const data::CommonEventList& list, const std::string& file, int firstNumber);
    void commands(const data::CommandList& list, const Place& base);

    std::vector<Reference> references;
    std::vector<ComputedName> computed;
    std::vector<Transfer> transfers;
    std::vector<Place> speech, internet;
    std::set<std::string> writtenTexts;  // folded names of the text files scripts write

private:
    void add(const std::string& path, FileKind kind, const Place& place);
    void command(const data::EventCommand& c, const Place& at);
    // The text of a command with its value codes filled in as the command does;
    // false when a value is read (the name is computed while the game runs).
    bool fixedText(const std::string& text, std::string* out);
};

// "Data\" + name, the path the loaders open.
std::string dataFile(const std::string& name);
// The key under which a game path is checked once: decoded, "/" for "\", folded.
std::string pathKey(const std::string& cp932Path);

} // namespace shell::check
