// Input scripts given on the command line.
#include "kit/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    if (auto s = kit::parseInputScript(std::string(reinterpret_cast<const char*>(data), size), &error)) {
        kit::DeviceState d;
        for (const auto& e : s->events) kit::applyInputEvent(e, d);
    }
    return 0;
}
