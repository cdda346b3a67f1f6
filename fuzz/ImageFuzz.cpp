// Image files from the game folder.
#include "kit/Graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kit::Graphics graphics;
    int h = graphics.createGraphFromMem(data, size);
    // Only a positive handle is a loaded image; it is drawn plainly, then rotated and scaled,
    // before it is freed.
    if (h > 0) {
        graphics.drawGraph(0, 0, h, true);
        graphics.drawRotaGraph(320, 240, 1.5, 0.7, h, true);
        graphics.deleteGraph(h);
    }
    return 0;
}
