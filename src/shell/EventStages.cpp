// The interpreters in the frame: the command table's handlers, the parallel
// common events rebuilt with every map, and the windows kept in step with the
// interpreters that wait for them.
#include "event/FlowControl.h"
#include "event/VariableOperations.h"
#include "shell/CharacterCommands.h"
#include "shell/Runtime.h"

namespace shell {

void Runtime::wireEvents() {
    event::installFlowControl(commands);
    event::installVariableOperations(commands);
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
    stages.set(UpdateStage::SceneRebuild, [this] {
        world.view.releaseGraphics();
        world.view.resetSprites();
        messages.reloadWindowGraphics();
        resumeSound();
    });
}

void Runtime::loadCommonEvents() {
    commonEvents.clear();
    data::loadCommonEvents(kit, errors, commonEvents);
    commonEventNames = data::buildCommonEventNameIndex(commonEvents);
}

} // namespace shell
