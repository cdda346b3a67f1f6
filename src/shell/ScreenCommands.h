#pragma once
// The screen commands in the command table: tone and flash (151), the
// transition's setting, preparation and run (160, 161, 162), the still screen
// and the live map (177, 178) and the map shake (280).
#include "event/CommandTable.h"

namespace core {
class ErrorReporter;
}
namespace data {
class Database;
}
namespace map {
class GameMap;
}
namespace picture {
class ScreenEffects;
}
namespace text {
class MessageSystem;
}

namespace shell {

struct ScreenCommandTargets {
    picture::ScreenEffects& screen;
    map::GameMap& map;
    const text::MessageSystem& messages;  // a busy window holds the transition back
    data::Database& system;               // type 11: the rule images
    core::ErrorReporter& errors;
};

void installScreenCommands(event::CommandTable& table, ScreenCommandTargets targets);

} // namespace shell
