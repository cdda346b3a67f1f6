// CommonEvent.dat images (masked container, records, command lists, routes).
#include "data/CommonEvent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto p = data::parseCommonEventDat(std::vector<uint8_t>(data, data + size));
    data::buildCommonEventNameIndex(p.events);
    return 0;
}
