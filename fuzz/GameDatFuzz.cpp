// Game.dat images.
#include "data/GameInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    data::GameInfo info;
    // The parser reports through this flag; the harness ignores its value.
    bool marker = false;
    info.parse(std::vector<uint8_t>(data, data + size), &marker);
    return 0;
}
