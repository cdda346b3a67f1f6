/*
 * Reads the monotonic clock in whole milliseconds; sleeping calls nanosleep again with the
 * remaining time whenever it is interrupted.
 */
#include "kit/Clock.h"

#include <time.h>

namespace kit {

int64_t RealClock::nowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

void RealClock::sleepMs(int ms) {
    if (ms <= 0) return;
    timespec ts{ms / 1000, (long)(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0) {
    }
}

} // namespace kit
