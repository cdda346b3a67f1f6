// ".common" files named by scripts.
#include "data/CommonEvent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image(data, data + size);
    // Both flag values run on the same bytes, so each branch of the reader sees every input.
    data::parseCommonFile(image, true);
    data::parseCommonFile(image, false);
    return 0;
}
