#include "kit/HeadlessBackend.h"

#include <cstdio>

namespace kit {

bool HeadlessBackend::pump(DeviceState& d) {
    last_ = &d;
    while (next_ < script_.events.size() && script_.events[next_].frame <= frame_) {
        if (!applyInputEvent(script_.events[next_], d)) closing_ = true;
        ++next_;
    }
    return !closing_;
}

void HeadlessBackend::setMousePos(int x, int y) {
    if (last_) {
        last_->mouseX = x;
        last_->mouseY = y;
    }
}

int HeadlessBackend::messageBox(const std::string& title, const std::string& text, bool) {
    std::fprintf(stderr, "[message box] %s: %s\n", title.c_str(), text.c_str());
    return 1;
}

} // namespace kit
