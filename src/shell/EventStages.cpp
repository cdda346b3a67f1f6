// The interpreters in the frame: the command table's handlers, the parallel
// common events rebuilt with every map, and the windows kept in step with the
// interpreters that wait for them.
#include "event/DatabaseCommand.h"
#include "event/EventCalls.h"
#include "event/FlowControl.h"
#include "event/InternetAccess.h"
#include "event/KeyInput.h"
#include "event/MapCommands.h"
#include "event/PartyAndEffects.h"
#include "event/StringOperation.h"
#include "event/VariableOperations.h"
#include "kit/Kit.h"
#include "shell/CharacterCommands.h"
#include "shell/Runtime.h"

#include <algorithm>

namespace shell {

namespace {

// A colour of the system database's colour list (type 12): items 0..2 red, green, blue.
kit::Rgb colourEntry(DatabaseCells& cells, int entry) {
    auto channel = [&](int item) { return (uint8_t)std::clamp(cells.cellInt(12, entry, item), 0, 255); };
    return kit::Rgb{channel(0), channel(1), channel(2)};
}

} // namespace

void Runtime::drawTextEntries() {
    auto draw = [this](const event::Interpreter& in) {
        const int handle = event::textEntryToDraw(in);
        if (handle <= 0) return;
        kit::TextEntryColours colours;
        colours.text = colourEntry(systemCells, 12);
        colours.cursor = colourEntry(systemCells, 10);
        colours.composition = colourEntry(systemCells, 11);
        kit.drawTextEntry(handle, gameState.textEntryX * session.screenScale, gameState.textEntryY * session.screenScale,
                          colours);
    };
    draw(events.main());
    for (const event::MapEventRunner& r : events.mapEventRunners())
        if (r.interpreter) draw(*r.interpreter);
    for (const event::ParallelCommonRunner& r : events.runners())
        if (r.interpreter) draw(*r.interpreter);
}

void Runtime::wireEvents() {
    event::installFlowControl(commands);
    event::installVariableOperations(commands);
    event::installDatabaseCommand(commands, databases);
    event::installEventCalls(commands);
    event::installStringOperation(commands, events, kit, gameState);
    event::installKeyInput(commands, events, gameState);
    event::installMapCommands(commands, gameState);
    event::installPartyAndEffects(commands, gameState);
    event::installInternetAccess(commands);
    installWindowCommands(commands, messages, gameState);
    installCharacterCommands(commands, world, gameState);
    // A window waiting for an interpreter must not outlive it.
    events.onInterpreterGone = [this](const event::Interpreter* in) { messages.forgetOwner(in); };
    world.map.onSetUp = [this](map::GameMap&) {
        events.buildParallelRunners();
        events.clearMapEventRunners();
    };
    // Map events follow their pages: a parallel page has its own interpreter.
    events.refreshMapEventPages = [this] { world.pages.selectAll(); };
    world.onPageChanged = [this](size_t i) {
        const map::Character& e = world.cast.events[i];
        events.setMapEventParallel(i, e.id, e.page >= 0 && e.trigger == map::kParallel);
    };
    // The map events with their parallel interpreters and the parallel common
    // events run in the map update; the main interpreter after it.
    stages.set(UpdateStage::Interpreters, [this] { events.runMain(); });
    stages.set(DrawPass::TextEntry, [this] { drawTextEntries(); });
    stages.set(UpdateStage::SceneRebuild, [this] {
        world.view.releaseGraphics();
        world.view.resetSprites();
        messages.reloadWindowGraphics();
        resumeSound();
    });
}

void Runtime::loadCommonEvents() {
    commonEvents.clear();
    commonEventTable.forgetFiles();
    data::loadCommonEvents(kit, errors, commonEvents);
    commonEventNames = data::buildCommonEventNameIndex(commonEvents);
}

} // namespace shell
