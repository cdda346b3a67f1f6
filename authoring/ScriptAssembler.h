#pragma once
// Event scripts in a readable form: a JSON list with one object (or keyword) per
// command, nested bodies instead of hand-written indents, names instead of
// variable addresses. assembleScript turns it into the command records the
// player runs; docs/scripts.md describes the syntax.
#include "data/EventCommand.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace authoring {

// What a script names outside itself, each with the place that names it, for
// gamebuild's reference check. Names that are made while the game runs (a
// variable, a text with value codes) are not listed.
struct ScriptReferences {
    struct Name {
        std::string text;  // UTF-8, as the description writes it
        std::string where;
    };
    struct Number {
        int32_t number;
        std::string where;
    };
    std::vector<Name> files;            // under Data\: picture and sound files
    std::vector<Number> commonEvents;   // common events called or reserved by number
    std::vector<Name> commonEventNames; // common events and ".common" files called by name
};

struct AssembleOptions {
    int baseIndent = 0;
    // Lists made by the authoring tool end with one empty command, which the
    // flow-control commands rely on (searches stop before the last command).
    bool endWithEmptyCommand = true;
    // Receives the references of the script when set.
    ScriptReferences* references = nullptr;
};

// Throws DescriptionError (GameBuilder.h) naming the place of a mistake, e.g.
// "script[2].then[0]: unknown field 'valeu'".
data::CommandList assembleScript(const nlohmann::json& script, const std::string& where = "script",
                                 const AssembleOptions& options = {});

// One value argument: a number as it is, or a name such as "V3" (normal
// variable 3), "S2" (string variable 2), "Self4", "CSelf0", "Sys10", "hero".
int32_t valueId(const nlohmann::json& value, const std::string& where);

// The route of a move-route command or of a map event page. `pageDefaults`
// starts from the defaults of a page's route instead of an all-zero one.
data::MoveRoute assembleRoute(const nlohmann::json& route, const std::string& where, bool pageDefaults = false);

// The code of a command name of the command table ("picture" -> 150), -1 when unknown.
int commandCodeByName(const std::string& name);

} // namespace authoring
