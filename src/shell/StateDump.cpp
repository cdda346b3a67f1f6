#include "shell/StateDump.h"

#include "kit/Encoding.h"
#include "kit/Kit.h"
#include "shell/Runtime.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace shell {

namespace {

nlohmann::json messageDump(const text::MessageSystem& m) {
    auto readable = [](const std::string& s) { return kit::cp932ToUtf8(text::restoreEscapes(s)); };
    nlohmann::json choices = nlohmann::json::array();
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
    using nlohmann::json;
    json j;
    j["frame"] = rt.kit.framesDone();
    j["runState"] = rt.session.runState;
    j["exitStatus"] = rt.exitStatus;
    j["testMode"] = rt.session.testMode;
    j["tileSize"] = rt.session.tileSize;
    j["frameStep"] = rt.session.frameStep;
    j["frameCounter"] = rt.session.frameCounter;
    j["frameSkip"] = rt.session.frameSkipLevel;
    j["title"] = kit::cp932ToUtf8(rt.gameInfo.title());
    j["map"] = rt.session.currentMap;
    j["hero"] = nullptr;
    j["variables"] = json::array();
    j["strings"] = json::array();
    j["systemVariables"] = json::array();
    json errors = json::array();
    for (const ErrorRecord& e : rt.errors.records())
        errors.push_back({{"frame", e.frame}, {"message", e.message}, {"location", e.location}, {"detail", e.detail}});
    j["errors"] = errors;
    json boxes = json::array();
    for (const kit::MessageBoxRecord& b : rt.kit.messageBoxes())
        boxes.push_back({{"frame", b.frame}, {"title", b.title}, {"text", b.text}});
    j["messageBoxes"] = boxes;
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
