// Start-up (once per process) and shutdown.
#include "core/Text.h"
#include "data/DatabaseFile.h"
#include "kit/Kit.h"
#include "shell/Runtime.h"

#include <algorithm>
#include <cstdio>

namespace shell {

void Runtime::registerFonts(kit::Kit& kit) {
    // Font files beside the game, then in Data\, usable by family name for the run.
    for (const char* folder : {"", "Data"})
        for (const char* pattern : {"*.ttf", "*.ttc"})
            for (const auto& e : kit.folder().list(folder, pattern)) {
                if (e.isFolder) continue;
                std::string rel = std::string(folder).empty() ? e.name : std::string(folder) + "\\" + e.name;
                if (auto path = kit.folder().resolve(rel)) kit.fonts().registerFontFile(*path);
            }
}

bool Runtime::startUp() {
    kit.setLogEnabled(session.testMode);
    // Test play starts with the rate line; after that only F8 changes it (a return to title keeps it).
    if (session.testMode) status.infoMode = 1;
    kit.log(core::sjis("Main 初期化開始\n"));
    registerFonts(kit);
    kit.log(core::sjis("フォント読み込み完了\n"));

    // Game.dat comes first: a missing or damaged one ends the program before any window.
    const data::GameInfo::LoadResult gameDat = gameInfo.load(kit);
    if (gameDat == data::GameInfo::LoadResult::Missing)
        std::fprintf(stderr, "Game: no Game.dat in %s\nGive the game folder: Game /path/to/game (or --game /path/to/game)\n",
                     kit.folder().root().c_str());
    if (gameDat != data::GameInfo::LoadResult::Ok) {
        kit.fonts().unregisterFontFiles();
        exitStatus = kExitDataError;
        return false;
    }
    for (int speed : {data::GameInfo::EventSpeedFactor, data::GameInfo::PartySpeedFactor})
        gameInfo.setOption(speed, std::max(gameInfo.option(speed), 4));
    session.midiAvailable = true;
    kit.log(core::sjis("ゲーム基本情報ファイル読み込み完了\n"));
    // A game folder that cannot be written keeps what the player writes in the user's own folder.
    kit.userFiles().choose("Game", gameInfo.title());

    if (gameInfo.option(data::GameInfo::ChipSize) == 16) {
        session.tileSize = 16;
        session.screenScale = 2;
    } else {
        session.tileSize = 32;
        session.screenScale = 1;
    }
    // At most 60 frames per second: a divider above 60 still advances one unit per frame.
    session.frameStep = std::max(60 / std::max(gameInfo.option(data::GameInfo::FrameRate), 1), 1);
    const int ts = session.tileSize;
    session.defaultFontSize = ts == 32 ? 22 : 12;
    session.messageAnchorX = ts * 10;
    session.messageAnchorY = (int)(ts * 4.3);
    session.textEntryX = (int)(ts * 4.7);
    session.textEntryY = (int)(ts * 12.5);
    kit.fonts().setDefaultFontSize(session.defaultFontSize);

    kit.log(core::sjis("第二次初期化　開始\n"));
    const std::string startingTitle = core::sjis("起動中です、この処理にはしばらく時間がかかることがあります");

    launcher.read(kit.userFiles());
    // A missing Game.ini (Start -1) is a first start. There is one renderer here,
    // so there is no renderer switch to announce: the first start is silent.
    const int start = launcher.start;
    // Crash guard: Start stays 1 on disk while the kit starts, so a crash there
    // makes the next run choose software mode.
    if (start == 1 || launcher.softModeFlag == 1) {
        launcher.write(kit.userFiles(), 1, 1, 0);
        launcher.softModeFlag = 1;
    } else {
        launcher.write(kit.userFiles(), 1, launcher.softModeFlag, 0);
    }

    kit::WindowSettings window;
    window.titleUtf8 = kit::cp932ToUtf8(startingTitle);
    window.windowed = launcher.windowModeFlag == 1;
    window.softwareRenderer = launcher.softModeFlag == 1;
    if (kit.init(window) != 0) {
        exitStatus = kExitKitFailed;
        kit.fonts().unregisterFontFiles();
        return false;
    }
    kit.setWindowTitle(gameInfo.title());
    kit.setFrameStep(session.frameStep);
    // The MIDI library refuses without a SoundFont: MIDI music is then off for
    // the run, and the player is told so once.
    std::string noMidi;
    if (gameInfo.option(data::GameInfo::MidiFlag) == 1 &&
        midi.openDevice(gameInfo.option(data::GameInfo::MidiDevice) != 0 ? -1000 : -1, &noMidi) != 0) {
        session.midiAvailable = false;
        midi.close();
        kit.messageBox(core::sjis("エラー"),
                       core::formatText("MIDIシンセサイザーまたはSoundFontが見つかりませんでした。\n%s\n\n"
                                        "MIDI再生なしで起動します。",
                                        {noMidi}));
    }
    launcher.write(kit.userFiles(), 0, launcher.softModeFlag, 0);
    openArchives();
    messages.loadIcons();

    // The databases: a missing file (its message box was shown) or a failed
    // checksum ends the program here.
    const data::DbLoad loaded = data::loadDatabases(databases, kit, errors);
    if (loaded == data::DbLoad::Missing || loaded == data::DbLoad::ChecksumFailed) {
        kit.fonts().deleteAllFonts();
        kit.end();
        kit.fonts().unregisterFontFiles();
        exitStatus = kExitDataError;
        return false;
    }
    kit.log(core::sjis("タイトル処理開始\n"));
    firstPlayCycle_ = true;
    return true;
}

void Runtime::shutdown() {
    sound.reset();
    kit.sounds().removeAll();
    // Full screen switched on or off while playing is kept for the next run.
    launcher.windowModeFlag = kit.windowed() ? 1 : 0;
    kit.fonts().deleteAllFonts();
    kit.end();
    if (gameInfo.option(data::GameInfo::MidiFlag) == 1) midi.close();
    launcher.write(kit.userFiles(), 0, launcher.softModeFlag, session.frameSkipLevel);
    kit.fonts().unregisterFontFiles();
    speech.release();
}

} // namespace shell
