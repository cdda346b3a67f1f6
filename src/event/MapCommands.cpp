/*
 * Installs the handlers for commands 130, 230, 231, 240, 241 and 242, which move the hero or a map
 * event, let events move during events, and change tile attributes, the tile set and tiles through
 * the context's CharacterWorld. Moving the hero only records a pending placement in the session,
 * and the interpreter then waits one frame. heroTransferTarget reads the same argument layout
 * without running the command, to report the map a hero transfer names and whether that map is
 * written as a literal.
 */
#include "event/MapCommands.h"

#include "core/Session.h"
#include "event/CommandFiles.h"
#include "event/CommandTable.h"
#include "event/EventContext.h"
#include "event/GameState.h"
#include "event/Interpreter.h"
#include "event/VarId.h"

#include <algorithm>

namespace event {

namespace {

// Argument 1 is written as -1 for the hero and -2 for this event; they are swapped into the kHero
// and kThisEvent forms that resolveCharacter takes.
constexpr int32_t kHeroWritten = -1;
constexpr int32_t kThisEventWritten = -2;
constexpr int32_t kLocationList = -10001;
constexpr int32_t kHero = -2;
constexpr int32_t kThisEvent = -1;
constexpr int32_t kNoCharacter = -1000;
// The location list: system database type 7, items 0..2 the map, x and y.
constexpr int32_t kLocationCells = 1307000000;
constexpr int32_t kUnchanged = -1000000;

// Moving the hero waits for a pending placement, a busy window and a running transition.
bool heroMayMove(EventContext& ctx) {
    return !ctx.session.pendingPlacement && !ctx.queries.messageWindowBusy() && !ctx.queries.screenTransitionActive();
}

bool moveCharacter(Interpreter& in, const data::EventCommand& c) {
    EventContext& ctx = in.context();
    const int32_t written = c.arg(1);
    int32_t v = written == kHeroWritten ? kHero : written == kThisEventWritten ? kThisEvent : written;
    // Any other value except the location list names a place whose content is the character; a
    // value of -1000 or less moves nothing and ends the command.
    if (written != kHeroWritten && written != kThisEventWritten && written != kLocationList) {
        v = in.readInt(written);
        if (v <= kNoCharacter) return true;
    }
    if (v == kHero || v == kLocationList) {
        // Returning false keeps the command at pc, so it is tried again each frame until the hero
        // may move.
        if (!heroMayMove(ctx)) return false;
        core::Session& s = ctx.session;
        if (v == kHero) {
            // An argument 4 of -1 keeps the current map; anything else is read as a value.
            s.startMap = c.arg(4) == -1 ? s.currentMap : in.readInt(c.arg(4));
            s.startX = in.readInt(c.arg(2));
            s.startY = in.readInt(c.arg(3));
        } else {
            const int32_t entry = in.readInt(c.arg(2));
            // An entry that a cell address cannot name moves nobody.
            if (entry < 0 || entry > 9999) return true;
            // Entry 3 gives the cells kLocationCells + 300 .. 302; each cell holds a place, which
            // is read again for the map, x or y.
            const int32_t cells = kLocationCells + entry * 100;
            s.startMap = in.readInt(in.readInt(cells));
            s.startX = in.readInt(in.readInt(cells + 1));
            s.startY = in.readInt(in.readInt(cells + 2));
        }
        s.pendingPlacement = true;
        // The command finishes, but the interpreter waits one frame before the next command.
        in.waitFrames = 1;
        return true;
    }
    const std::optional<int> ch = in.resolveCharacter(v);
    if (!ch) return true;
    const int32_t y = in.readInt(c.arg(3));
    const int32_t x = in.readInt(c.arg(2));
    ctx.characters.place(*ch, x, y);
    in.waitFrames = 1;
    return true;
}

bool tileAttribute(Interpreter& in, const data::EventCommand& c) {
    CharacterWorld& world = in.context().characters;
    // The value -1000000 in argument 1 restores all tile attributes instead of setting one;
    // argument 2 is used as written, not read.
    if (c.arg(1) == kUnchanged) world.restoreTileAttributes();
    else world.setTileAttribute(in.readInt(c.arg(1)), c.arg(2));
    return true;
}

bool changeTileSet(Interpreter& in, const data::EventCommand& c) {
    in.context().characters.changeTileSet(in.readInt(c.arg(1)));
    return true;
}

bool setTiles(Interpreter& in, const data::EventCommand& c) {
    // The layer is written as 1..3 and shifted to 0..2; the 64-bit subtraction cannot overflow
    // when the read value is the smallest int32_t. Any other layer changes nothing.
    const int64_t layer = (int64_t)in.readInt(c.arg(1)) - 1;
    const int32_t x = in.readInt(c.arg(2)), y = in.readInt(c.arg(3));
    const int32_t w = in.readInt(c.arg(4)), h = in.readInt(c.arg(5));
    const int32_t tile = in.readInt(c.arg(6));
    if (layer >= 0 && layer <= 2) in.context().characters.setTiles((int)layer, x, y, w, h, tile);
    return true;
}

} // namespace

void installMapCommands(CommandTable& table, GameState& state) {
    table.install(130, moveCharacter);
    table.install(230, [&state](Interpreter&, const data::EventCommand&) {
        // 230 sets the flag to 1 and 231 clears it; both finish at once.
        state.eventsMoveDuringEvents = 1;
        return true;
    });
    table.install(231, [&state](Interpreter&, const data::EventCommand&) {
        state.eventsMoveDuringEvents = 0;
        return true;
    });
    table.install(240, tileAttribute);
    table.install(241, changeTileSet);
    table.install(242, setTiles);
}

std::optional<TransferTarget> heroTransferTarget(const data::EventCommand& c) {
    // Only a hero transfer with an explicit map (argument 4 not -1) has a target; literal tells
    // whether argument 4 is the map number itself rather than a place to read it from.
    if (c.code() != 130 || c.arg(1) != kHeroWritten || c.arg(4) == -1) return std::nullopt;
    TransferTarget t;
    t.map = c.arg(4);
    t.literal = decodeVarId(c.arg(4)).range == VarRange::Literal;
    return t;
}

} // namespace event
