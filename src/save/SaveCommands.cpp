/*
 * Registers the handlers for event commands 220, 221 and 222 in the command table, each a lambda
 * that holds the SaveManager by reference, so the manager must outlive the table's use of these
 * handlers. Every handler first turns argument 2 into a slot and base name through slotOf.
 * Commands 221 and 222 also resolve an address through addressOf, then pick the int or text path
 * by whether argument 1 reads as a string. Each handler returns true whatever the outcome.
 */
#include "save/SaveCommands.h"

#include "data/Database.h"
#include "event/Interpreter.h"
#include "save/SaveManager.h"

#include <string>

namespace save {

namespace {

// Argument 2 of every save command: a value is a slot with the default base
// name; a string place names the file itself (slot 0).
struct SlotChoice {
    int slot = 0;
    std::string base;
};

// When argument 2 does not read as a string (readString gives data::kNoStringText), it is read as
// an int slot with the default base; otherwise its text becomes the base name and the slot is 0.
SlotChoice slotOf(event::Interpreter& in, const data::EventCommand& c, std::string_view defaultBase) {
    std::string text = in.readString(c.arg(2));
    if (text == data::kNoStringText) return {in.readInt(c.arg(2)), std::string(defaultBase)};
    return {0, std::move(text)};
}

// Argument 3, itself read as a value when bit 0 of argument 4 says so.
int32_t addressOf(event::Interpreter& in, const data::EventCommand& c) {
    // The size check keeps arg(4) from being read on a four-argument command; with arg(4) = 3, bit
    // 0 is set, so arg(3) is read through the interpreter instead of being used as given.
    if (c.ints.size() >= 5 && (c.arg(4) & 1)) return in.readInt(c.arg(3));
    return c.arg(3);
}

} // namespace

void installSaveCommands(event::CommandTable& table, SaveManager& saves, SaveCommandHooks hooks) {
    // The hooks are captured by copy and run only when loadGame returns true and the hook is set;
    // any mode in argument 1 other than 0, 1 or 2 does nothing.
    table.install(220, [&saves, hooks](event::Interpreter& in, const data::EventCommand& c) {
        const SlotChoice s = slotOf(in, c, kDefaultSaveBase);
        switch (c.arg(1)) {
            case 0: saves.saveGame(s.slot, true, s.base); break;
            case 1:
                if (saves.loadGame(s.slot, true, false, s.base) && hooks.resumed) hooks.resumed();
                break;
            case 2:
                if (saves.loadGame(s.slot, false, true, s.base) && hooks.replayInstalled) hooks.replayInstalled();
                break;
            default: break;
        }
        return true;
    });
    table.install(221, [&saves](event::Interpreter& in, const data::EventCommand& c) {
        const SlotChoice s = slotOf(in, c, "");
        const int32_t address = addressOf(in, c);
        // Argument 1 chooses the type: a place that does not read as a string receives an int from
        // the save, otherwise it receives text.
        if (in.readString(c.arg(1)) == data::kNoStringText) in.writeInt(c.arg(1), saves.readSavedValue(s.slot, address, s.base));
        else in.writeString(c.arg(1), saves.readSavedString(s.slot, address, s.base));
        return true;
    });
    table.install(222, [&saves](event::Interpreter& in, const data::EventCommand& c) {
        const SlotChoice s = slotOf(in, c, "");
        const int32_t address = addressOf(in, c);
        if (in.readString(c.arg(1)) == data::kNoStringText)
            saves.writeSavedValue(s.slot, address, in.readInt(c.arg(1)), s.base);
        else
            saves.writeSavedString(s.slot, address, in.readString(c.arg(1)), s.base);
        return true;
    });
}

} // namespace save
