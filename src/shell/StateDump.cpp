#include "shell/StateDump.h"

#include "event/StringOperation.h"
#include "kit/Encoding.h"
#include "kit/Kit.h"
#include "shell/Runtime.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace shell {

namespace {

using nlohmann::json;

// The variable store, the system variables and strings, the start position and
// an outline of the databases.
void addVariables(json& j, const Runtime& rt) {
    const event::VariableStore& v = rt.variables;
    auto set = [&](size_t i) { return i < v.variableSets.size() ? json(v.variableSets[i]) : json::array(); };
    j["variables"] = set(0);
    json spare = json::array();
    for (size_t i = 1; i <= 9; ++i) spare.push_back(set(i));
    j["spareVariables"] = spare;
    json strings = json::array();
    for (const std::string& s : v.stringVariables) strings.push_back(kit::cp932ToUtf8(s));
    j["strings"] = strings;
    const event::SystemVariables& sys = v.systemVariables();
    json sv = json::array(), ss = json::array();
    for (int i = 0; i < event::SystemVariables::kVariableCount; ++i) sv.push_back(sys.read(rt.gameState, i));
    for (int i = 0; i < event::SystemVariables::kStringCount; ++i) ss.push_back(kit::cp932ToUtf8(sys.readString(i)));
    j["systemVariables"] = sv;
    j["systemStrings"] = ss;
    j["start"] = {rt.session.startMap, rt.session.startX, rt.session.startY};
    auto outline = [](const data::Database& db) {
        json types = json::array();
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

json messageDump(const text::MessageSystem& m) {
    auto readable = [](const std::string& s) { return kit::cp932ToUtf8(text::restoreEscapes(s)); };
    json choices = json::array();
    for (int i = 0; i < m.state().choiceCount; ++i) choices.push_back(readable(m.choiceString(i)));
    return {{"messageOpen", m.messageOpen()},
            {"messageText", readable(m.state().messageText)},
            {"lastMessage", readable(m.lastMessage())},
            {"choiceOpen", m.choiceWindow().open()},
            {"choices", choices},
            {"cursorLine", m.cursorLine()},
            {"lastChoiceResult", m.state().lastChoiceResult}};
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
    j["map"] = rt.session.currentMap;
    const auto& m = rt.gameMap;
    j["mapData"] = {{"loaded", m.loaded}, {"width", m.data.width}, {"height", m.data.height},
                    {"tileSet", m.data.tileSet}, {"events", m.data.events.size()}, {"frameCounter", m.frameCounter},
                    {"loopHorizontal", m.loopHorizontal}, {"loopVertical", m.loopVertical}};
    j["hero"] = nullptr;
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
    j["input"] = {{"dir4", in.dir4}, {"dir8", in.dir8}, {"confirm", in.confirm.held}, {"cancel", in.cancel.held},
                  {"sub", in.sub.held}, {"mouseX", in.mouseX}, {"mouseY", in.mouseY}};
    return j.dump(2, ' ', false, json::error_handler_t::replace);
}

bool writeStateDump(const Runtime& rt, const std::string& path) {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    f << stateDumpJson(rt) << "\n";
    return (bool)f;
}

} // namespace shell
