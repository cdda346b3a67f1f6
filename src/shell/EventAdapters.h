#pragma once
// The event subsystem's view of the common event list.
#include "data/CommonEvent.h"
#include "event/EventContext.h"

namespace shell {

class CommonEventTable final : public event::CommonEvents {
public:
    explicit CommonEventTable(const data::CommonEventList& list) : list_(list) {}
    int count() const override { return (int)list_.size(); }
    const data::CommandList* commands(int n) const override {
        return inside(n) ? &list_[(size_t)n].commands : nullptr;
    }
    uint8_t triggerByte(int n) const override { return inside(n) ? list_[(size_t)n].trigger : 0; }
    int32_t conditionVariable(int n) const override { return inside(n) ? list_[(size_t)n].conditionVariable : 0; }
    int32_t conditionValue(int n) const override { return inside(n) ? list_[(size_t)n].conditionValue : 0; }

private:
    bool inside(int n) const { return n >= 0 && (size_t)n < list_.size(); }
    const data::CommonEventList& list_;
};

} // namespace shell
