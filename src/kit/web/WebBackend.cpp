/*
 * Fits the kit's backend and clock to a browser page: small JavaScript bridges call handlers the
 * page may set on Module, and the async ones suspend the program through Asyncify until the page
 * answers. WindowBackend draws and reads devices through an SdlBackend but takes typed text,
 * composition, title, full screen and message boxes from the page; ScriptedBackend draws through
 * SDL while another backend supplies the input. Both, and BrowserClock, share one Yielder, which
 * hands control to the browser on each sleep and frame end and reports each frame's working time
 * to the page.
 */
#include "kit/web/WebBackend.h"

#include "kit/SdlBackend.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdlib>
#include <string>

namespace kit::web {

namespace {

// --- The page's side (web/game.js answers these; each is optional) ---------

EM_ASYNC_JS(int, pageMessageBox, (const char* title, const char* text, int okCancel), {
    if (!Module.gameMessageBox) return 1;
    return await Module.gameMessageBox(UTF8ToString(title), UTF8ToString(text), !!okCancel);
});

// Resolves on the browser's next requestAnimationFrame, so the caller resumes once per displayed
// frame.
EM_ASYNC_JS(void, pageNextAnimationFrame, (), {
    await new Promise(resolve => requestAnimationFrame(() => resolve()));
});

// FS.syncfs(false, …) writes the in-memory files out to persistent storage; an error resolves to
// 0, success to 1.
EM_ASYNC_JS(int, pageSyncFiles, (), {
    return await new Promise(resolve => FS.syncfs(false, err => resolve(err ? 0 : 1)));
});

EM_JS(void, pageTextInput, (int on), {
    if (Module.gameTextInput) Module.gameTextInput(!!on);
});

EM_JS(void, pageFullscreen, (int on), {
    if (Module.gameFullscreen) Module.gameFullscreen(!!on);
});

EM_JS(void, pageTitle, (const char* title), {
    if (Module.gameTitle) Module.gameTitle(UTF8ToString(title));
});

EM_JS(void, pageFrameTime, (double ms), {
    if (Module.gameFrameTime) Module.gameFrameTime(ms);
});

// Text the page's input element took since the last call (malloc'd UTF-8).
EM_JS(char*, pageTakeTyped, (), {
    const s = Module.gameTakeTyped ? Module.gameTakeTyped() : "";
    const n = lengthBytesUTF8(s) + 1;
    const p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});

EM_JS(char*, pageComposition, (), {
    const s = Module.gameComposition ? Module.gameComposition() : "";
    const n = lengthBytesUTF8(s) + 1;
    const p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});

// Takes over a buffer the page filled through _malloc and frees it; null becomes an empty string.
std::string take(char* p) {
    std::string s = p ? p : "";
    std::free(p);
    return s;
}

// The canvas keeps the picture's own size; the page scales it to the window
// (nearest neighbour, whole multiples when asked), so SDL must not resize it.
void keepCanvasSize() {
    if (SDL_Window* w = SDL_GetWindowFromID(1)) SDL_SetWindowResizable(w, SDL_FALSE);
}

class WindowBackend final : public Backend {
public:
    explicit WindowBackend(std::shared_ptr<Yielder> y) : yielder_(std::move(y)) {}
    bool headless() const override { return false; }
    bool open(const WindowSettings& s) override {
        WindowSettings settings = s;
        settings.magnification = 1.0;
        settings.windowed = true;
        // SDL always opens at magnification 1 and windowed, as the page does the scaling and full
        // screen; the caller's title still goes to the page.
        if (!sdl_.open(settings)) return false;
        keepCanvasSize();
        pageTitle(s.titleUtf8.c_str());
        return true;
    }
    void close() override { sdl_.close(); }
    bool pump(DeviceState& d) override {
        // SDL's own text events come from the same key presses the page's input
        // element sees; the element's text (composed by the input method) counts.
        const size_t typedBefore = d.typed.size();
        d.composition = composition_;
        const bool open = sdl_.pump(d);
        // SDL's text from this pump is cut away and the page's typed text appended instead, so
        // each key press counts once.
        d.typed.resize(typedBefore);
        d.typed += take(pageTakeTyped());
        // Read after the pump and kept, so the next frame shows this composition while SDL pumps.
        composition_ = take(pageComposition());
        d.composition = composition_;
        return open;
    }
    void present(const uint32_t* argb) override { sdl_.present(argb); }
    void setTitle(const std::string& utf8) override { pageTitle(utf8.c_str()); }
    // Full screen is the page's: the stage with the canvas fills the screen.
    void setWindowed(bool windowed) override { pageFullscreen(!windowed); }
    void setMagnification(double m) override {
        // Only stored and reported back; the canvas keeps its size, and values of zero or below
        // are ignored.
        if (m > 0) magnification_ = m;
    }
    double magnification() const override { return magnification_; }
    void usableScreenSize(int* w, int* h) const override {
        *w = EM_ASM_INT({ return window.innerWidth; });
        *h = EM_ASM_INT({ return window.innerHeight; });
    }
    void setMouseCursorVisible(bool visible) override { sdl_.setMouseCursorVisible(visible); }
    void setMousePos(int x, int y) override {}
    void setTextInput(bool on) override {
        // SDL and the page hear of a change only when the state flips.
        if (on == textInput_) return;
        textInput_ = on;
        sdl_.setTextInput(on);
        pageTextInput(on);
    }
    // Yields without waiting for an animation frame, and only when nothing in the frame slept.
    void beginFrame(int) override { yielder_->frameEnd(false); }
    int messageBox(const std::string& title, const std::string& text, bool okCancel) override {
        // Any answer but 2 counts as 1, which is also what a page without a message-box handler
        // returns.
        return pageMessageBox(title.c_str(), text.c_str(), okCancel) == 2 ? 2 : 1;
    }

private:
    std::shared_ptr<Yielder> yielder_;
    SdlBackend sdl_;
    std::string composition_;
    double magnification_ = 1.0;
    bool textInput_ = false;
};

class ScriptedBackend final : public Backend {
public:
    ScriptedBackend(std::unique_ptr<Backend> input, std::shared_ptr<Yielder> y)
        : input_(std::move(input)), yielder_(std::move(y)) {}
    bool headless() const override { return true; }
    bool open(const WindowSettings& s) override {
        WindowSettings settings = s;
        settings.magnification = 1.0;
        settings.windowed = true;
        // The input backend opens with the caller's settings; only the SDL screen is forced to 1x
        // and windowed.
        if (!input_->open(s) || !screen_.open(settings)) return false;
        keepCanvasSize();
        pageTitle(s.titleUtf8.c_str());
        return true;
    }
    void close() override {
        screen_.close();
        input_->close();
    }
    bool pump(DeviceState& d) override {
        DeviceState ignored;
        // Draining SDL keeps the page's events from piling up while only the script's state is
        // returned.
        screen_.pump(ignored);  // the page's own events are not the script's
        return input_->pump(d);
    }
    void present(const uint32_t* argb) override { screen_.present(argb); }
    void setTitle(const std::string& utf8) override { pageTitle(utf8.c_str()); }
    void setWindowed(bool w) override { input_->setWindowed(w); }
    void setMagnification(double m) override { input_->setMagnification(m); }
    double magnification() const override { return input_->magnification(); }
    void usableScreenSize(int* w, int* h) const override { input_->usableScreenSize(w, h); }
    void setMouseCursorVisible(bool v) override { input_->setMouseCursorVisible(v); }
    void setMousePos(int x, int y) override { input_->setMousePos(x, y); }
    void setTextInput(bool on) override { input_->setTextInput(on); }
    void beginFrame(int next) override {
        input_->beginFrame(next);
        // Waits for an animation frame, so scripted frames are shown one per display frame instead
        // of as fast as they run.
        yielder_->frameEnd(true);
    }
    int messageBox(const std::string& title, const std::string& text, bool okCancel) override {
        return input_->messageBox(title, text, okCancel);
    }

private:
    std::unique_ptr<Backend> input_;
    std::shared_ptr<Yielder> yielder_;
    SdlBackend screen_;
};

class BrowserClock final : public Clock {
public:
    explicit BrowserClock(std::shared_ptr<Yielder> y) : yielder_(std::move(y)) {}
    int64_t nowMs() override { return (int64_t)emscripten_get_now(); }
    void sleepMs(int ms) override { yielder_->sleep(ms); }
    bool isVirtual() const override { return false; }

private:
    std::shared_ptr<Yielder> yielder_;
};

} // namespace

void Yielder::sleep(int ms) {
    const double now = emscripten_get_now();
    // Time since the last resume counts as work, the sleep itself does not; before the first
    // frameEnd resumedAt_ is -1 and nothing is counted.
    if (resumedAt_ >= 0) worked_ += now - resumedAt_;
    emscripten_sleep(ms > 0 ? (unsigned)ms : 0);
    resumedAt_ = emscripten_get_now();
    // Tells frameEnd that this frame has already yielded.
    yielded_ = true;
}

void Yielder::frameEnd(bool animationFrame) {
    const double now = emscripten_get_now();
    if (resumedAt_ >= 0) worked_ += now - resumedAt_;
    // Resumed at 100 ms, sleeping at 104, resumed at 110 and ending at 113, a frame reports 7 ms.
    // The first call, with no resume before it, reports nothing.
    if (resumedAt_ >= 0) pageFrameTime(worked_);
    worked_ = 0;
    if (animationFrame) pageNextAnimationFrame();
    else if (!yielded_) emscripten_sleep(0);
    yielded_ = false;
    resumedAt_ = emscripten_get_now();
}

std::unique_ptr<Backend> windowBackend(std::shared_ptr<Yielder> yielder) {
    return std::make_unique<WindowBackend>(std::move(yielder));
}

std::unique_ptr<Backend> scriptedBackend(std::unique_ptr<Backend> headless, std::shared_ptr<Yielder> yielder) {
    return std::make_unique<ScriptedBackend>(std::move(headless), std::move(yielder));
}

std::unique_ptr<Clock> browserClock(std::shared_ptr<Yielder> yielder) {
    return std::make_unique<BrowserClock>(std::move(yielder));
}

bool syncPersistentFiles() { return pageSyncFiles() != 0; }

} // namespace kit::web
