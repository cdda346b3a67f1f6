/*
 * Registers the screen command handlers in the command table. Each lambda holds a copy of the
 * targets struct, whose reference members point at the live subsystems. It reads the command's
 * arguments and forwards them to the screen effects or the map effects. Handlers 161 and 162
 * return whatever prepareTransition and runTransition return; every other handler returns true.
 */
#include "shell/ScreenCommands.h"

#include "data/Database.h"
#include "event/Interpreter.h"
#include "map/GameMap.h"
#include "picture/ScreenEffects.h"
#include "text/MessageSystem.h"

namespace shell {

namespace {

// The rule image of a transition: item 0 of entry `rule` of system database type 11.
std::string ruleFile(data::Database& system, core::ErrorReporter& errors, int32_t rule) {
    // An empty name is returned when the rule is negative, the cell is missing or item 0 is not a
    // string, so setTransition gets an empty file name rather than an error.
    constexpr int kRuleImages = 11;
    if (rule < 0 || !system.hasCell(kRuleImages, rule, 0) || system.itemKind(kRuleImages, 0) != data::kDbString)
        return {};
    return system.readStringCell(kRuleImages, rule, 0, errors);
}

} // namespace

void installScreenCommands(event::CommandTable& table, ScreenCommandTargets t) {
    table.install(151, [t](event::Interpreter&, const data::EventCommand& c) {
        t.screen.toneOrFlash(c.arg(1), c.arg(2));
        return true;
    });
    table.install(160, [t](event::Interpreter&, const data::EventCommand& c) {
        const int32_t rule = c.arg(1);
        t.screen.setTransition(rule, ruleFile(t.system, t.errors, rule), c.arg(2));
        return true;
    });
    table.install(161, [t](event::Interpreter&, const data::EventCommand&) {
        return t.screen.prepareTransition(t.messages.windowBusy());
    });
    table.install(162, [t](event::Interpreter&, const data::EventCommand&) {
        return t.screen.runTransition(t.messages.windowBusy());
    });
    table.install(177, [t](event::Interpreter&, const data::EventCommand&) {
        t.screen.showStillScreen();
        return true;
    });
    table.install(178, [t](event::Interpreter&, const data::EventCommand&) {
        t.screen.showLiveMap();
        return true;
    });
    table.install(280, [t](event::Interpreter& in, const data::EventCommand& c) {
        const int32_t flags = c.arg(1);
        // Argument 1 holds three 4-bit fields, passed in the order bits 8..11, bits 0..3, bits
        // 4..7; for example, flags 0x123 gives 1, 3 and 2. Argument 2 is read as a value.
        t.map.effects.startShake((flags >> 8) & 15, flags & 15, (flags >> 4) & 15, in.readInt(c.arg(2)));
        return true;
    });
}

} // namespace shell
