#include "shell/StateDump.h"

#include "kit/Encoding.h"
#include "kit/Kit.h"
#include "shell/Runtime.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace shell {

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
    const auto& m = rt.gameMap;
    j["mapData"] = {{"loaded", m.loaded}, {"width", m.data.width}, {"height", m.data.height},
                    {"tileSet", m.data.tileSet}, {"events", m.data.events.size()}, {"frameCounter", m.frameCounter},
                    {"loopHorizontal", m.loopHorizontal}, {"loopVertical", m.loopVertical}};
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
