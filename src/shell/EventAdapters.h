#pragma once
// The event subsystem's view of the common event list.
#include "data/CommonEvent.h"
#include "event/EventContext.h"

#include <string>
#include <unordered_map>

namespace kit {
class Kit;
}
namespace event {
class VariableStore;
}

namespace shell {

// The common events of the play cycle, with their name index and the ".common"
// files scripts have loaded into them.
class CommonEventTable final : public event::CommonEvents {
public:
    CommonEventTable(data::CommonEventList& list, data::CommonEventNameIndex& names, kit::Kit& kit,
                     event::VariableStore& variables)
        : list_(list), names_(names), kit_(kit), variables_(variables) {}
    int count() const override { return (int)list_.size(); }
    const data::CommandList* commands(int n) const override {
        return inside(n) ? &list_[(size_t)n].commands : nullptr;
    }
    uint8_t triggerByte(int n) const override { return inside(n) ? list_[(size_t)n].trigger : 0; }
    int32_t conditionVariable(int n) const override { return inside(n) ? list_[(size_t)n].conditionVariable : 0; }
    int32_t conditionValue(int n) const override { return inside(n) ? list_[(size_t)n].conditionValue : 0; }
    int findByName(std::string_view name) const override;
    // The file is read once per play cycle; its events are appended (a running
    // event's commands never move) and their names replace earlier ones.
    int loadFile(std::string_view name) override;
    // A new play cycle: the files are forgotten with the events they added.
    void forgetFiles() { files_.clear(); }

private:
    bool inside(int n) const { return n >= 0 && (size_t)n < list_.size(); }
    data::CommonEventList& list_;
    data::CommonEventNameIndex& names_;
    kit::Kit& kit_;
    event::VariableStore& variables_;
    // File name as the script wrote it -> number of the file's first event.
    std::unordered_map<std::string, int> files_;
};

} // namespace shell
