#include "event/CommandTable.h"

namespace event {

namespace {

// The codes that yield (the rest of the table is inline).
constexpr int32_t kYielding[] = {
    101,  // show message
    102,  // show choices
    104,  // end choice input
    105,  // close message
    122,  // string operation
    123,  // key input
    130,  // move character / transfer
    151,  // colour tone
    160,  // transition setting
    161,  // prepare transition
    162,  // execute transition
    172,  // end event processing
    173,  // erase event
    174,  // return to title
    175,  // end game
    177,  // show still screen
    178,  // show live map
    180,  // wait
    201,  // move route
    202,  // wait for move routes
    210,  // call event
    211,  // reserve event
    220,  // save / load
    221,  // read a value from a save
    222,  // write a value into a save
    230,  // events move during events: on
    231,  // events move during events: off
    240,  // change tile attribute
    241,  // change map tile set
    242,  // set map tiles
    260,  // internet access
    270,  // party operation
    280,  // screen shake
    281,  // screen scroll
    290,  // effect
    300,  // call event by name
};
// Inline codes with handlers: 111, 112 conditions; 121, 124 variable operations;
// 140 sound; 141 speech; 150 picture; 170, 171, 176, 179, 498 loops; 212, 213
// labels; 250 database; 401, 402, 420, 421 cases; 499 branch end.

} // namespace

CommandTable::CommandTable() {
    for (int32_t code : kYielding) entries_[code].kind = CommandKind::Yielding;
}

CommandKind CommandTable::kind(int32_t code) const {
    const Entry& e = entry(code);
    return e.installed() ? e.kind : CommandKind::Inline;
}

bool CommandTable::hasHandler(int32_t code) const { return entry(code).installed(); }

void CommandTable::install(int32_t code, CommandFunction handler) {
    if (code < 0 || code >= kMaxCode) return;
    Entry& e = entries_[code];
    e.direct = handler;
    e.thunk = nullptr;
    e.state = nullptr;
    e.decode = nullptr;
    e.runPrepared = nullptr;
    owned_[code].reset();
}

void CommandTable::install(int32_t code, CommandFunction handler, CommandDecoder decode, PreparedRunner runPrepared) {
    install(code, handler);
    if (code < 0 || code >= kMaxCode || !handler) return;
    entries_[code].decode = decode;
    entries_[code].runPrepared = runPrepared;
}

bool CommandTable::execute(Interpreter& in, const data::EventCommand& cmd) const {
    const Entry& e = entry(cmd.code());
    return e.installed() ? e.run(in, cmd) : true;
}

} // namespace event
