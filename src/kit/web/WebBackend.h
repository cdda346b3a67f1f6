#pragma once
// The kit in a web browser (WebAssembly): the page's canvas through SDL's own
// browser backend, message boxes and the text entry as elements of the page,
// and waits that hand control back to the browser, so the tab never freezes.
//
// The program keeps its own loops: every wait sleeps through Asyncify, and a
// frame that did not wait still yields once before the next one begins.
#include "kit/Backend.h"
#include "kit/Clock.h"

#include <cstdint>
#include <memory>

namespace kit::web {

// Hands control back to the browser and keeps the page's frame figures: the
// time each frame ran (update and draw) between two yields.
class Yielder {
public:
    // Sleeps `ms` milliseconds of real time in the browser.
    void sleep(int ms);
    // The end of one frame: yields when the frame has not yet (or, with
    // `animationFrame`, waits for the browser's next animation frame), and
    // reports the frame's running time to the page.
    void frameEnd(bool animationFrame);

private:
    double resumedAt_ = -1;
    double worked_ = 0;
    bool yielded_ = false;
};

// A window on the page's canvas, played with the player's devices.
std::unique_ptr<Backend> windowBackend(std::shared_ptr<Yielder> yielder);
// Scripted input as in a headless run (the same frames, the same virtual time),
// shown on the page's canvas one frame per animation frame.
std::unique_ptr<Backend> scriptedBackend(std::unique_ptr<Backend> headless, std::shared_ptr<Yielder> yielder);
// The browser's monotonic clock; sleeping yields.
std::unique_ptr<Clock> browserClock(std::shared_ptr<Yielder> yielder);

// Writes of the browser's persistent folder reach IndexedDB now; false when
// the browser refused.
bool syncPersistentFiles();

} // namespace kit::web
