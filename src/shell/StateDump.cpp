/*
 * Turns much of the Runtime into one indented JSON text for inspection, without changing anything.
 * stateDumpJson writes the run, window, map, error, event and input fields itself. It calls
 * helpers for the characters, variables, messages, sound and pictures. Game text is converted from
 * cp932 to UTF-8 along the way. writeStateDump writes the result to a file.
 */
#include "shell/StateDump.h"

#include "event/StringOperation.h"
#include "kit/Encoding.h"
#include "kit/Kit.h"
#include "shell/Runtime.h"
#include "text/ReadableText.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace shell {

namespace {

using nlohmann::json;

// The variable store, the system variables and strings, the start position and
// an outline of the databases.
void addVariables(json& j, const Runtime& rt) {
    const event::VariableStore& v = rt.variables;
    // A set index past the store's size gives an empty array, so "variables" is always present and
    // "spareVariables" always has nine entries.
    auto set = [&](size_t i) { return i < v.variableSets.size() ? json(v.variableSets[i]) : json::array(); };
    j["variables"] = set(0);
    json spare = json::array();
    // Sets 1 to 9 inclusive; set 0 is already under "variables".
    for (size_t i = 1; i <= 9; ++i) spare.push_back(set(i));
    j["spareVariables"] = spare;
    json strings = json::array();
    for (const std::string& s : v.stringVariables) strings.push_back(kit::cp932ToUtf8(s));
    j["strings"] = strings;
    const event::SystemVariables& sys = v.systemVariables();
    json sv = json::array(), ss = json::array();
    // Each system variable is read with the game state passed in, not from a stored array.
    for (int i = 0; i < event::SystemVariables::kVariableCount; ++i) sv.push_back(sys.read(rt.gameState, i));
    for (int i = 0; i < event::SystemVariables::kStringCount; ++i) ss.push_back(kit::cp932ToUtf8(sys.readString(i)));
    j["systemVariables"] = sv;
    j["systemStrings"] = ss;
    // Written as a three-element array: map, x and y.
    j["start"] = {rt.session.startMap, rt.session.startX, rt.session.startY};
    auto outline = [](const data::Database& db) {
        json types = json::array();
        // A negative entry count is written as 0.
        for (int t = 0; t < db.typeCount(); ++t)
            types.push_back({{"name", kit::cp932ToUtf8(db.typeName(t))},
                             {"items", db.itemCount(t)},
                             {"entries", std::max(db.entryCount(t), 0)}});
        return types;
    };
    j["databases"] = {{"user", outline(rt.databases.user)},
                      {"changeable", outline(rt.databases.changeable)},
                      {"system", outline(rt.databases.system)}};
}

// The party and the map events: positions in half tiles, as scripts read them.
void addCharacters(json& j, const map::World& w) {
    // The same x, y and direction object is used for the hero, the followers and the map events,
    // which also get id and page.
    auto place = [](const map::Character& c) { return json{{"x", c.x}, {"y", c.y}, {"direction", c.direction}}; };
    j["hero"] = place(w.cast.hero);
    // Integer division truncates toward zero, so a scroll of 7 gives 1.
    j["camera"] = {{"x", w.map.scrollX / 4}, {"y", w.map.scrollY / 4}};
    json followers = json::array();
    for (const map::Character& f : w.cast.followers) followers.push_back(place(f));
    j["followers"] = followers;
    json events = json::array();
    for (const map::Character& e : w.cast.events) {
        json o = place(e);
        o["id"] = e.id;
        o["page"] = e.page;
        events.push_back(o);
    }
    j["mapEvents"] = events;
}

// Each text twice: as written (display codes as escape codes, values expanded)
// and as the letters the window shows.
json messageDump(const text::MessageSystem& m) {
    auto written = [](const std::string& s) { return kit::cp932ToUtf8(text::writtenForm(s)); };
    auto letters = [](const std::string& s) { return kit::cp932ToUtf8(text::shownLetters(s)); };
    json choices = json::array(), choiceLetters = json::array();
    // choiceCount bounds the loop, so a count of zero gives two empty arrays.
    for (int i = 0; i < m.state().choiceCount; ++i) {
        choices.push_back(written(m.choiceString(i)));
        choiceLetters.push_back(letters(m.choiceString(i)));
    }
    return {{"messageOpen", m.messageOpen()},
            {"messageText", written(m.state().messageText)},
            {"messageLetters", letters(m.state().messageText)},
            {"lastMessage", written(m.lastMessage())},
            {"lastMessageLetters", letters(m.lastMessage())},
            {"choiceOpen", m.choiceWindow().open()},
            {"choices", choices},
            {"choiceLetters", choiceLetters},
            {"cursorLine", m.cursorLine()},
            {"lastChoiceResult", m.state().lastChoiceResult}};
}

// The sound channels: what plays, how loud, what is loaded and queued.
json soundDump(const Runtime& rt) {
    json j;
    // These three fields come before the player check, so they appear even when no sound player
    // exists.
    j["midiAvailable"] = rt.session.midiAvailable;
    j["speechLoaded"] = rt.speech.loaded();
    j["kitSounds"] = rt.kit.sounds().count();
    const audio::SoundPlayer* p = rt.sound.get();
    // Without a player the bgm, bgs, seQueue and loaded fields are left out.
    if (!p) return j;
    // Each channel's entry mixes the player's number, position and length for channel c with the
    // channel state m and the resume file name r.
    auto music = [&](int c, const audio::MusicChannel& m, const core::SoundResume& r) {
        return json{{"number", p->currentNumber(c)},
                    {"file", kit::cp932ToUtf8(r.fileName)},
                    {"targetVolume", m.targetVolume},
                    {"volume", m.currentVolume},
                    {"percent", m.tempoPercent},
                    {"fading", m.fadeCounter >= 0},
                    {"midi", m.playingMidi},
                    {"positionMs", p->positionMs(c)},
                    {"lengthMs", p->lengthMs(c)}};
    };
    j["bgm"] = music(audio::kBgm, p->bgm, p->bgmResume);
    j["bgs"] = music(audio::kBgs, p->bgs, p->bgsResume);
    j["seQueue"] = p->seQueue.size();
    // Loaded entry counts in the order BGM, BGS, SE.
    j["loaded"] = {p->loadedEntries(audio::kBgm), p->loadedEntries(audio::kBgs), p->loadedEntries(audio::kSe)};
    return j;
}

// The pictures in number order as scripts see them, and the whole-screen effects.
void addPictures(json& j, const Runtime& rt) {
    json list = json::array();
    // Pictures keep the order of list(); x, y and opacity come from field selectors 0, 1 and 5,
    // the same selectors scripts use.
    for (const auto& [number, p] : rt.pictures.list())
        list.push_back({{"number", number},
                        {"x", rt.pictures.field(number, 0)},
                        {"y", rt.pictures.field(number, 1)},
                        {"opacity", rt.pictures.field(number, 5)},
                        {"shown", p.shown}});
    j["pictures"] = list;
    const auto& tone = rt.gameState.screenTone;
    j["screen"] = {{"tone", {tone[0], tone[1], tone[2]}},
                   {"flashRemaining", rt.gameState.screenFlash[3]},
                   {"transitionActive", rt.screen.transitionActive()},
                   {"drawSuspended", rt.session.drawSuspended},
                   {"mapShown", rt.session.mapShown},
                   {"shake", {rt.world.map.effects.shakeX(), rt.world.map.effects.shakeY()}},
                   {"zoom", rt.world.map.effects.zoomPercent()}};
    // Each layer entry pairs its state with its divisor: parallaxDivisors[0] for the panorama and
    // [1] for the fog.
    auto layer = [](const map::ScrollLayer& l, int32_t divisor) {
        return json{{"number", l.currentNumber()}, {"image", l.hasImage()}, {"divisor", divisor},
                    {"offsetX", l.offsetX()}, {"offsetY", l.offsetY()}};
    };
    j["layers"] = {{"panorama", layer(rt.world.view.panorama, rt.gameState.parallaxDivisors[0])},
                   {"fog", layer(rt.world.view.fog, rt.gameState.parallaxDivisors[1])}};
}

} // namespace

std::string stateDumpJson(const Runtime& rt) {
    json j;
    j["frame"] = rt.kit.framesDone();
    j["runState"] = rt.session.runState;
    j["exitStatus"] = rt.exitStatus;
    j["testMode"] = rt.session.testMode;
    j["tileSize"] = rt.session.tileSize;
    j["frameStep"] = rt.session.frameStep;
    j["frameCounter"] = rt.gameState.frameCounter;
    j["frameSkip"] = rt.session.frameSkipLevel;
    j["title"] = kit::cp932ToUtf8(rt.gameInfo.title());
    j["playCycles"] = rt.playCycles;
    j["window"] = {{"title", rt.kit.windowTitle()},
                   {"windowed", rt.kit.windowed()},
                   {"magnification", rt.kit.windowMagnification()},
                   {"sizeState", rt.status.windowSizeState}};
    j["statusLine"] = {{"infoMode", rt.status.infoMode},
                       {"skipKeyPosition", rt.status.skipKeyPosition},
                       {"updateRate", rt.status.rates.updateRate()},
                       {"drawRate", rt.status.rates.drawRate()},
                       {"screenshots", rt.status.screenshots},
                       {"variableViewPages", rt.status.variableViewPages}};
    j["map"] = rt.session.currentMap;
    const auto& m = rt.world.map;
    // "events" is the number of events in the map data, not their contents.
    j["mapData"] = {{"loaded", m.loaded}, {"width", m.data.width}, {"height", m.data.height},
                    {"tileSet", m.data.tileSet}, {"events", m.data.events.size()}, {"frameCounter", m.frameCounter},
                    {"loopHorizontal", m.loopHorizontal}, {"loopVertical", m.loopVertical}};
    addCharacters(j, rt.world);
    addVariables(j, rt);
    json errors = json::array();
    for (const ErrorRecord& e : rt.errors.records())
        errors.push_back({{"frame", e.frame}, {"message", e.message}, {"location", e.location}, {"detail", e.detail}});
    j["errors"] = errors;
    json boxes = json::array();
    for (const kit::MessageBoxRecord& b : rt.kit.messageBoxes())
        boxes.push_back({{"frame", b.frame}, {"title", b.title}, {"text", b.text}});
    j["messageBoxes"] = boxes;
    {
        const event::EventEngine& ev = rt.events;
        const event::Interpreter& main = ev.main();
        json runners = json::array();
        // A runner is active when its interpreter pointer is non-null.
        for (const auto& r : ev.runners()) runners.push_back({{"commonEvent", r.commonEvent}, {"active", (bool)r.interpreter}});
        j["events"] = {{"commonEvents", rt.commonEvents.size()},
                       {"mainRunning", main.isRunning()},
                       {"mainCommonEvent", main.isRunning() ? main.commonEvent() : -1},
                       {"mainMapEvent", main.isRunning() ? main.mapEvent() : -1},
                       {"mainLine", main.isRunning() ? main.pc : -1},
                       {"mainWaitsForKey", main.keyInputPending},
                       {"textEntryOpen", event::textEntryToDraw(main) > 0},
                       {"parallelCommonEvents", runners}};
    }
    const auto& in = rt.input;
    j["messages"] = messageDump(rt.messages);
    j["sound"] = soundDump(rt);
    addPictures(j, rt);
    j["input"] = {{"dir4", in.dir4}, {"dir8", in.dir8}, {"confirm", in.confirm.held}, {"cancel", in.cancel.held},
                  {"sub", in.sub.held}, {"mouseX", in.mouseX}, {"mouseY", in.mouseY}};
    // Two-space indent, non-ASCII kept as UTF-8, and invalid UTF-8 replaced with U+FFFD instead of
    // throwing during the dump.
    return j.dump(2, ' ', false, json::error_handler_t::replace);
}

bool writeStateDump(const Runtime& rt, const std::string& path) {
    // Binary mode keeps the newline as a single "\n" on every platform.
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    f << stateDumpJson(rt) << "\n";
    // False when the file could not be opened or the write failed.
    return (bool)f;
}

} // namespace shell
