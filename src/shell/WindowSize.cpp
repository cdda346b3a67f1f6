/*
 * Computes the window-size key's next state and the magnification that state asks for.
 */
#include "shell/WindowSize.h"

namespace shell {

int nextWindowSizeState(int state, bool softwareMode) {
    const int next = (state + 1) % 3;
    return next == kSizeHalf && softwareMode ? kSizeOne : next;
}

double fitMagnification(int usableWidth, int usableHeight) {
    const double x = usableWidth / 640.0, y = usableHeight / 480.0;
    // 1920x1040 gives x 3.0 and y 2.17, so the result is 2.13. With x 2.0 and y 1.95 the two are
    // within 0.1 of each other, so x wins and the result is 1.96.
    const double r = y + 0.1 <= x ? y : x;
    return r - 0.04;
}

double magnificationOf(int state, int usableWidth, int usableHeight) {
    switch (state) {
        case kSizeFit: return fitMagnification(usableWidth, usableHeight);
        case kSizeHalf: return 0.5;
        default: return 1.0;
    }
}

} // namespace shell
