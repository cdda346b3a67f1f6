#pragma once
// The files and maps that commands name, read from a command the way the
// command reads it when it runs, for tools that look at scripts without running
// them. Each command family answers next to its handler.
#include "data/EventCommand.h"

#include <cstdint>
#include <optional>
#include <string>

namespace event {

struct CommandFile {
    enum class Use {
        ReadText,          // string operation: a text file read (path inside the game folder)
        WriteText,         // string operation: a text file written
        ListFolder,        // string operation: a folder listed
        CommonFile,        // call by name: a ".common" file loaded (path inside the game folder)
        CharacterGraphic,  // party operation: a character graphic (under Data\)
    };
    Use use = Use::ReadText;
    std::string text;         // the name as written (CP932)
    bool valueCodes = false;  // value codes in the text are filled in when the command runs
    bool fromPlace = false;   // the name is read from a place when the command runs
};

// String operation (122): the file it reads, writes or lists.
std::optional<CommandFile> stringOperationFile(const data::EventCommand& c);
// Call by name (300): the ".common" file it loads (names without ".common" call an event).
std::optional<CommandFile> callByNameFile(const data::EventCommand& c);
// Party operation (270): the character graphic it gives a member.
std::optional<CommandFile> partyGraphicFile(const data::EventCommand& c);

// Move character (130) moving the hero to a map: the map number as written,
// or nothing when the command moves someone else or stays on the current map.
struct TransferTarget {
    int32_t map = 0;
    bool literal = true;  // false: read from a place when the command runs
};
std::optional<TransferTarget> heroTransferTarget(const data::EventCommand& c);

} // namespace event
