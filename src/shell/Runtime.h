#pragma once
// The one object that owns the game-wide state of a run: the start-up, the play
// cycles with their frame loop, and the shutdown. Subsystems receive references
// to the parts they need; nothing is global.
#include "audio/MidiLibrary.h"
#include "audio/SoundPlayer.h"
#include "audio/SpeechLibrary.h"
#include "core/InputState.h"
#include "core/KeyConfig.h"
#include "core/ReplayLog.h"
#include "core/Session.h"
#include "data/CommonEvent.h"
#include "data/Database.h"
#include "data/GameInfo.h"
#include "event/EventEngine.h"
#include "event/GameState.h"
#include "event/VariableStore.h"
#include "map/World.h"
#include "picture/Pictures.h"
#include "picture/ScreenEffects.h"
#include "shell/ErrorScreen.h"
#include "shell/EventAdapters.h"
#include "shell/FrameClock.h"
#include "shell/FrameStages.h"
#include "shell/LauncherSettings.h"
#include "shell/MapAdapters.h"
#include "shell/PictureAdapters.h"
#include "shell/ReplayFile.h"
#include "shell/RuntimeCensus.h"
#include "shell/RuntimeHost.h"
#include "shell/RuntimeQueries.h"
#include "shell/SaveAdapters.h"
#include "shell/SoundCommands.h"
#include "shell/StatusLine.h"
#include "shell/WindowCommands.h"
#include "text/MessageSystem.h"

#include <array>
#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class Kit;
}

namespace shell {

struct RuntimeOptions {
    bool testMode = false;  // the command line said exactly "Test_Of_Main"
    bool recordReplay = false;                   // keep the replay log of every play cycle
    std::optional<ReplayRecords> replayFromStart; // play this log back from the first play cycle
    // Called once the play cycles are over, before anything is shut down (the state dump).
    std::function<void(const class Runtime&)> atEnd;
};

// Exit statuses of the program.
enum ExitStatus : int {
    kExitNormal = 0,
    kExitDataError = 1,      // Game.dat missing or damaged, a damaged data file, a map that cannot load
    kExitKitFailed = -1,     // the window could not be opened
};

class Runtime {
public:
    Runtime(kit::Kit& kit, RuntimeOptions options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The whole program: start-up, play cycles until the end, shutdown. Returns the exit status.
    int run();

    // --- the pieces of run(), in order ---
    // Start-up up to the play cycles; false when the program must end (exit status set).
    bool startUp();
    // One play cycle's set-up (return to title starts here again).
    void setUpPlayCycle();
    // Runs frames while the game runs (RunState 1) and the window is open.
    void frameLoop();
    // One frame: the update half and, when the clock allows, the draw half.
    void frameStep();
    void shutdown();
    // The replay log of the run so far (every recorded play cycle), for --record-replay.
    ReplayRecords recordedReplay();

    // Reads the input state once (frame loop, error screen, placement).
    void updateInput();
    // Sets the frame-skip level (clamped) and its draw speed.
    void setFrameSkipLevel(int level);

    kit::Kit& kit;
    RuntimeOptions options;
    core::Session session;
    core::InputState input;
    core::ReplayLog replay;
    ErrorScreen errors;
    data::GameInfo gameInfo;
    LauncherSettings launcher;
    data::Databases databases;
    // The main event object's game state: system variables, key configuration.
    event::GameState gameState;
    RuntimeHost host;
    event::VariableStore variables;
    FrameClock clock;
    FrameStages stages;
    // The message and choice windows, reading the variable store and the system database.
    StoreTextValues textValues;
    DatabaseCells systemCells;
    text::MessageSystem messages;
    std::array<int64_t, 5> frameStartHistory{};
    int exitStatus = kExitNormal;
    // The sound channels, made anew every play cycle, with the MIDI and speech libraries.
    audio::MidiLibrary midi;
    audio::SpeechLibrary speech;
    SoundPlayerSlot sound;
    WindowEffects windowEffects{sound};
    // The current map with its characters, camera and screen. Its map list is
    // the system database's.
    map::World world;
    RuntimeWorldHost worldHost{*this};
    MapCharacterWorld characters{world};
    MapCharacterQuery characterQuery{world};
    RuntimeQueries queries{*this};
    // The common events of the play cycle and the interpreters that run them.
    data::CommonEventList commonEvents;
    data::CommonEventNameIndex commonEventNames;
    CommonEventTable commonEventTable{commonEvents, commonEventNames, kit, variables};
    // Pictures and the whole-screen effects (their settings live in the game state).
    picture::Pictures pictures;
    picture::ScreenEffects screen{kit, session,
                                  {gameState.screenTone, gameState.screenFlash, gameState.transitionRule,
                                   gameState.transitionLength, gameState.transitionStopsHero}};
    MapPictureWorld pictureWorld{session, world.map, messages};
    CacheInlinePictures inlinePictures{world.view.cache};
    ScreenEffectTargets effectTargets{pictures, world.map};
    MessageTextExpander textExpander{messages};
    event::EventContext eventContext{session, errors, input, variables, textExpander,
                                     commonEventTable, characters, queries};
    event::CommandTable commands;
    event::EventEngine events{eventContext, commands};
    // The save slots; a resumed game waits in the save host for the next frame.
    RuntimeSaveHost saveHost{*this};
    save::SaveManager saves{saveHost, kit.userFiles(), errors};
    // The fixed keys and the status line; the overlay's view of what is loaded.
    StatusLine status;
    RuntimeCensus census{world.view, pictures, sound};
    // Font files beside the game and in Data\ become usable by family name for the run.
    static void registerFonts(kit::Kit& kit);
    int playCycles = 0;  // play cycles set up so far (a return to title adds one)

private:
    // Packed game data: the archives that stand in for Data\ and its folders, opened with Game.dat's key.
    void openArchives();
    // A data file went missing during a play cycle's set-up: the program ends.
    void endForMissingData();
    void wireMessages();
    void placeParty();
    // The character options of Game.dat for the play cycle.
    map::MoveRules characterRules() const;
    // What the hero's update reads of this frame.
    map::PartyFrame partyFrame() const;
    void drawFrame();
    void keepRecordedCycle();
    void wireMapStages();
    void wirePictures();
    void wirePanoramaAndFog();
    void wireEvents();
    void drawTextEntries();
    void wireStatusLine();
    void wireSaves();
    void handleFunctionKeys();
    void drawStatusLine();
    void loadCommonEvents();
    void wireSound();
    void resetSound();
    void resumeSound();
    audio::SoundEnvironment soundEnvironment();
    bool firstPlayCycle_ = true;
    bool recordingCycle_ = false;
    ReplayRecords recorded_;
};

} // namespace shell
