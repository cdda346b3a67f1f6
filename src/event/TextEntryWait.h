#pragma once
// The one-line text entry an interpreter waits for: the kit's entry, the place
// that receives the typed text and the text stored when the entry is
// cancelled. The entry is closed with the wait (also when its interpreter goes).
#include "kit/TextEntries.h"

#include <cstdint>
#include <string>

namespace event {

class TextEntryWait {
public:
    TextEntryWait() = default;
    TextEntryWait(const TextEntryWait&) = delete;
    TextEntryWait& operator=(const TextEntryWait&) = delete;
    ~TextEntryWait() { close(); }

    void open(kit::TextEntries& entries, int handle, int32_t target, std::string cancelText) {
        close();
        entries_ = &entries;
        handle_ = handle;
        target_ = target;
        cancelText_ = std::move(cancelText);
    }
    void close() {
        if (entries_ && handle_ > 0) entries_->close(handle_);
        entries_ = nullptr;
        handle_ = 0;
    }
    bool isOpen() const { return handle_ > 0; }
    int handle() const { return handle_; }
    int32_t target() const { return target_; }
    const std::string& cancelText() const { return cancelText_; }
    kit::TextEntries* entries() const { return entries_; }

private:
    kit::TextEntries* entries_ = nullptr;
    int handle_ = 0;
    int32_t target_ = 0;
    std::string cancelText_;
};

} // namespace event
