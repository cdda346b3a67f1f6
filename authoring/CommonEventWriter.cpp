/*
 * Turns the description's common event lists into the data model and writes them out.
 * commonEventsFrom places each event at its list position or at its explicit "number", filling any
 * gap with default events. commonEventFrom reads one event's name, trigger, condition and script.
 * addCommonEvents always writes CommonEvent.dat, even with no events, and then writes one file per
 * "commonFiles" key.
 */
#include "authoring/CommonEventWriter.h"

#include "authoring/DescriptionFields.h"
#include "authoring/ScriptAssembler.h"

#include <map>

namespace authoring {

using nlohmann::json;

namespace {

// The fields of a common event.
constexpr const char* kCommonEventFields[] = {"number", "name", "trigger", "condition", "script"};

// Besides these names, a trigger may be given as a number from 0 to 15, since it must fit the low
// four bits of the trigger byte.
const std::map<std::string, int> kTriggers = {
    {"called", data::kTriggerCalled},
    {"autorun", data::kTriggerAutoRun},
    {"parallel", data::kTriggerParallel},
    {"parallelAlways", data::kTriggerParallelAlways},
};

data::CommonEvent commonEventFrom(const json& d, const std::string& where) {
    allowOnly(d, kCommonEventFields, where);
    data::CommonEvent e;
    if (d.contains("name")) e.name = gameText(d["name"], where + ".name");
    int kind = d.contains("trigger") ? named(d["trigger"], kTriggers, where + ".trigger", 0, 15) : 0;
    // Without a condition, the operator stays 2, which is "==" in comparisonOperators.
    int op = 2;
    if (d.contains("condition")) {
        const json& c = d["condition"];
        // The compared value must be a literal integer; the variable in c[0] may be anything
        // valueId accepts.
        if (!c.is_array() || c.size() != 3 || !c[2].is_number_integer())
            throw DescriptionError(where + ".condition: [variable, operator, number] is expected");
        e.conditionVariable = valueId(c[0], where + ".condition[0]");
        op = named(c[1], comparisonOperators(), where + ".condition[1]", 0, 15);
        e.conditionValue = valueId(c[2], where + ".condition[2]");
    }
    // The kind fills the low four bits and the operator the high four. For example, operator "<"
    // (4) adds 4 << 4 = 64 to the kind.
    e.trigger = (uint8_t)(kind | op << 4);
    e.commands = assembleScript(d.contains("script") ? d["script"] : json::array(), where + ".script");
    return e;
}

} // namespace

data::CommonEventList commonEventsFrom(const json& list, const std::string& where) {
    if (!list.is_array()) throw DescriptionError(where + ": a list of common events is expected");
    data::CommonEventList out;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string w = where + "[" + std::to_string(i) + "]";
        size_t at = out.size();
        if (list[i].is_object() && list[i].contains("number")) {
            const json& n = list[i]["number"];
            // A number may equal the current count but not be below it. After each push the count
            // is at + 1, so a repeated or decreasing number is rejected.
            if (!n.is_number_integer() || n.get<int64_t>() < (int64_t)out.size() || n.get<int64_t>() > 99999)
                throw DescriptionError(w + ".number: numbers must increase (and stay below 100000)");
            at = n.get<size_t>();
        }
        // Example: after events 0 and 1, "number": 5 resizes the list to 5, so 2 to 4 are default
        // events, and the new event lands at 5.
        out.resize(at);  // the numbers skipped get default events
        out.push_back(commonEventFrom(list[i], w));
    }
    // Numbers are stamped from final positions, so the default filler events get their numbers
    // too.
    for (size_t i = 0; i < out.size(); ++i) out[i].number = (int32_t)i;
    return out;
}

void addCommonEvents(const json& d, GameFiles& out, const BuildOptions& o) {
    data::CommonEventList events;
    if (d.contains("commonEvents")) events = commonEventsFrom(d["commonEvents"], "commonEvents");
    out.push_back({std::filesystem::path("Data") / "BasicData" / "CommonEvent.dat", data::writeCommonEventDat(events, o.seed)});
    if (!d.contains("commonFiles")) return;
    const json& files = d["commonFiles"];
    if (!files.is_object()) throw DescriptionError("commonFiles: an object of file name -> common events is expected");
    for (auto it = files.begin(); it != files.end(); ++it) {
        const std::string where = "commonFiles." + it.key();
        // An empty base makes pathInside only validate the key and return it as a path relative to
        // the game folder.
        out.push_back({pathInside({}, it.key(), where), data::writeCommonFile(commonEventsFrom(it.value(), where))});
    }
}

} // namespace authoring
