/*
 * Builds the platform kit from options and drives its lifecycle and per-frame work. Creation picks
 * either a headless backend with scripted input and a virtual clock, or an SDL window with a real
 * clock; under Emscripten these are wrapped for the browser. The frame limit is also checked
 * against the requested screenshots at creation. init opens the backend and, off headless, a sound
 * device that feeds the mixer in real time; end closes them again. Each frame the caller runs
 * processMessages and then frameDone. Time queries read either the real clock, or a fixed start
 * time plus the clock's elapsed time.
 */
#include "kit/Kit.h"

#include "kit/Encoding.h"
#include "kit/HeadlessBackend.h"
#include "kit/KeyCodes.h"
#include "kit/SdlBackend.h"
#ifdef __EMSCRIPTEN__
#include "kit/web/WebBackend.h"
#endif

#include <cstdio>
#include <climits>
#include <ctime>

namespace kit {

namespace {

// Converts to UTF-8 and drops each '\r' that directly precedes '\n', so "a\r\nb" becomes "a\nb"; a
// lone '\r' is kept.
std::string forDisplay(std::string_view cp932) {
    std::string s = cp932ToUtf8(cp932);
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
        if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
    return out;
}

} // namespace

std::unique_ptr<Kit> Kit::create(KitOptions options, std::string* error) {
    std::unique_ptr<Backend> backend;
    std::unique_ptr<Clock> clock;
    if (options.headless) {
        std::string why;
        auto script = parseInputScript(options.inputScript, &why);
        if (!script) {
            if (error) *error = "input script: " + why;
            return nullptr;
        }
        // No limit was given: with no script the run lasts 600 frames; otherwise it lasts one past
        // the script's last frame (last frame 120 gives 121). The INT_MAX test keeps the +1 from
        // overflowing.
        if (options.maxFrames <= 0)
            options.maxFrames = options.inputScript.empty()     ? 600
                                : script->lastFrame() < INT_MAX ? script->lastFrame() + 1
                                                                : INT_MAX;
        backend = std::make_unique<HeadlessBackend>(std::move(*script));
        // The virtual clock's first reading is headlessStartTick, which is also what the
        // constructor stores as startMs_.
        clock = std::make_unique<VirtualClock>(options.headlessStartTick);
    } else {
        backend = std::make_unique<SdlBackend>();
        clock = std::make_unique<RealClock>();
    }
#ifdef __EMSCRIPTEN__
    // In a browser both show on the page's canvas and hand control back to it.
    auto yielder = std::make_shared<web::Yielder>();
    // Headless keeps the scripted backend and only wraps it; a window replaces both the backend
    // and the clock with browser ones.
    if (options.headless) {
        backend = web::scriptedBackend(std::move(backend), yielder);
    } else {
        backend = web::windowBackend(yielder);
        clock = web::browserClock(yielder);
    }
#endif
    // Rejected before anything is built. A shot at exactly maxFrames is allowed, since frameDone
    // writes shots before checking the limit. When maxFrames is 0 (no limit), every shot passes.
    for (const auto& shot : options.screenshots)
        if (options.maxFrames > 0 && shot.frame > options.maxFrames) {
            if (error)
                *error = "the screenshot at frame " + std::to_string(shot.frame) + " (" + shot.path +
                         ") comes after the last frame of the run, " + std::to_string(options.maxFrames) +
                         " (see --frames)";
            return nullptr;
        }
    return create(std::move(options), std::move(backend), std::move(clock), error);
}

std::unique_ptr<Kit> Kit::create(KitOptions options, std::unique_ptr<Backend> backend, std::unique_ptr<Clock> clock,
                                 std::string* error) {
    // The constructor is private, hence new rather than make_unique.
    std::unique_ptr<Kit> kit(new Kit(std::move(options), std::move(backend), std::move(clock)));
    if (!kit->folder_.valid()) {
        if (error) *error = "game folder not found: " + kit->options_.gameFolder;
        return nullptr;
    }
    return kit;
}

// Relies on declaration order in Kit.h: options_ is set before folder_ reads gameFolder, folder_
// before files_ and userFiles_, and graphics_ before fonts_.
Kit::Kit(KitOptions options, std::unique_ptr<Backend> backend, std::unique_ptr<Clock> clock)
    : options_(std::move(options)),
      backend_(std::move(backend)),
      clock_(std::move(clock)),
      folder_(options_.gameFolder),
      files_(folder_),
      fonts_(graphics_) {
    // Baseline for the elapsed seconds that localTime and unixTime add to a fixed start.
    startMs_ = clock_->nowMs();
    // The dump is stereo at kMixRate; failing to open it is only reported and the kit is still
    // built.
    if (!options_.audioDumpPath.empty() && !audioDump_.open(options_.audioDumpPath, 2, kMixRate))
        std::fprintf(stderr, "Game: cannot write the audio dump %s\n", options_.audioDumpPath.c_str());
}

Kit::~Kit() { end(); }

int Kit::init(const WindowSettings& requested) {
    // A second init does nothing and reports success.
    if (initialised_) return 0;
    WindowSettings settings = requested;
    settings.integerScale = settings.integerScale || options_.integerScale;
    windowed_ = settings.windowed;
    windowTitle_ = settings.titleUtf8;
    // On failure the backend is closed at once, and initialised_ stays false, so end will not
    // close it again.
    if (!backend_->open(settings)) {
        backend_->close();
        return -1;
    }
    initialised_ = true;
    if (!backend_->headless()) {
        std::string why;
        // Headless never opens a device, so frameDone advances the mixer itself. A failed device
        // leaves the game silent but running.
        if (!device_.open(mixer_, &why))
            std::fprintf(stderr, "Game: no sound device (%s); playing silently\n", why.c_str());
        // The device takes samples in real time, whatever the game thread does:
        // streams are decoded beside it, so a long frame leaves no gap.
        else {
            mixer_.startFeeding();
            midi_.setJoinLate(true);
        }
    }
    return 0;
}

void Kit::end() {
    // The dump is finalised before the initialised_ test, so a kit whose init failed or never ran
    // still closes its WAV file.
    if (audioDump_.isOpen() && !audioDump_.close())
        std::fprintf(stderr, "Game: cannot write the audio dump %s\n", options_.audioDumpPath.c_str());
    if (!initialised_) return;
    // The device is closed before the mixer stops feeding it.
    device_.close();
    mixer_.stopFeeding();
    backend_->close();
    initialised_ = false;
}

void Kit::setWindowTitle(std::string_view cp932) {
    windowTitle_ = cp932ToUtf8(cp932);
    backend_->setTitle(windowTitle_);
}

void Kit::setWindowMode(bool windowed) {
    windowed_ = windowed;
    backend_->setWindowed(windowed);
}

int Kit::processMessages() {
    mixer_.service();
    midi_.update();
    // Once end is requested the backend is no longer pumped, so every later call returns -1.
    if (!endRequested_ && !backend_->pump(devices_)) endRequested_ = true;
    // Text entries get the device state before takeWindowKeys clears Enter under Alt; the game's
    // later reads see the cleared keys.
    textEntries_.feed(devices_);
    // The input method is on only while an entry takes text.
    backend_->setTextInput(textEntries_.active() != 0);
    takeWindowKeys();
    return endRequested_ ? -1 : 0;
}

void Kit::takeWindowKeys() {
    auto& k = devices_.keys;
    const bool alt = k[key::LeftAlt] || k[key::RightAlt];
    const bool enter = k[key::Return] || k[key::NumpadEnter];
    // Toggles only on the frame Alt+Enter becomes held; holding it does not repeat the toggle, and
    // nothing happens before init.
    if (alt && enter && !altEnterHeld_ && initialised_) setWindowMode(!windowed_);
    altEnterHeld_ = alt && enter;
    // With Alt held, Enter belongs to the window: it must not also confirm in the game.
    if (alt) k[key::Return] = k[key::NumpadEnter] = 0;
}

void Kit::flip() { backend_->present(graphics_.backBuffer()); }

void Kit::frameDone() {
    // Without a device the mixer advances by the game's time: at frame step 2 that is 1470 sample
    // frames (735 × 2).
    if (!device_.isOpen()) advanceAudio(kSamplesPerFrame * frameStep_);
    ++frame_;
    // Shots are matched against the incremented count, so a shot for frame 1 is taken after the
    // first frameDone.
    for (const auto& s : options_.screenshots)
        if (s.frame == frame_ && !graphics_.saveDrawScreenPng(0, 0, 640, 480, s.path, 6))
            outputProblems_.push_back("cannot write the screenshot of frame " + std::to_string(s.frame) + " to " +
                                      s.path);
    // Reaching the limit only sets the request; the next processMessages returns -1.
    if (options_.maxFrames > 0 && frame_ >= options_.maxFrames) endRequested_ = true;
    // Tells the backend the number of the frame about to start.
    backend_->beginFrame(frame_ + 1);
}

// Without a device the mixer runs on the game's own time: exactly one frame's
// samples per frame, so positions, fades and loops repeat in every run.
void Kit::advanceAudio(int frames) {
    mixer_.service();
    // Interleaved stereo: two int16 samples per sample frame.
    mixBuffer_.resize((size_t)frames * 2);
    mixer_.mix(mixBuffer_.data(), frames);
    audioDump_.write(mixBuffer_.data(), (size_t)frames);
}

std::vector<std::string> Kit::screenshotProblems() const {
    std::vector<std::string> out = outputProblems_;
    // Shots beyond the frames done are reported as never reached; a mid-run call lists pending
    // shots as well.
    for (const auto& s : options_.screenshots)
        if (s.frame > frame_)
            out.push_back("the run ended after frame " + std::to_string(frame_) + ", before the screenshot of frame " +
                          std::to_string(s.frame) + " (" + s.path + ")");
    return out;
}

void Kit::waitMs(int ms) {
    // A zero or negative wait still processes messages once.
    if (ms <= 0) {
        processMessages();
        return;
    }
    // A virtual clock is left to its own sleepMs, and noWait on a real clock skips sleeping;
    // either way messages are processed once.
    if (clock_->isVirtual() || options_.noWait) {
        if (clock_->isVirtual()) clock_->sleepMs(ms);
        processMessages();
        return;
    }
    const int64_t until = clock_->nowMs() + ms;
    while (processMessages() == 0) {
        int64_t left = until - clock_->nowMs();
        if (left <= 0) break;
        // Sleeps at most 4 ms per step so messages keep flowing; a 10 ms wait sleeps 4, 4, then 2.
        // The loop stops early once processMessages returns -1.
        clock_->sleepMs((int)std::min<int64_t>(left, 4));
    }
}

LocalTime Kit::localTime() {
    LocalTime t;
    if (options_.fixedTime || clock_->isVirtual()) {
        std::tm tm{};
        // With no fixed time the base is LocalTime's default, 2000-01-01 00:00:00.
        LocalTime base = options_.fixedTime.value_or(LocalTime{});
        tm.tm_year = base.year - 1900;
        tm.tm_mon = base.month - 1;
        tm.tm_mday = base.day;
        tm.tm_hour = base.hour;
        tm.tm_min = base.minute;
        // Elapsed whole seconds go into tm_sec; timegm carries them over, so 3725 s after a
        // 00:00:00 start reads 01:02:05.
        tm.tm_sec = base.second + (int)((clock_->nowMs() - startMs_) / 1000);
        timegm(&tm);  // normalises the fields
        t = LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
        return t;
    }
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

int64_t Kit::unixTime() {
    if (options_.fixedTime || clock_->isVirtual()) {
        LocalTime b = options_.fixedTime.value_or(LocalTime{});
        std::tm tm{};
        tm.tm_year = b.year - 1900;
        tm.tm_mon = b.month - 1;
        tm.tm_mday = b.day;
        tm.tm_hour = b.hour;
        tm.tm_min = b.minute;
        tm.tm_sec = b.second;
        // The base is read as UTC by timegm, plus whole elapsed seconds (truncated).
        return (int64_t)timegm(&tm) + (clock_->nowMs() - startMs_) / 1000;
    }
    return (int64_t)std::time(nullptr);
}

int Kit::takeWheel() {
    int w = devices_.wheel;
    // Resets the accumulated notches so each notch is returned once.
    devices_.wheel = 0;
    return w;
}

void Kit::setMousePos(int x, int y) {
    backend_->setMousePos(x, y);
    // Updated here as well, so reads before the next pump already see the new position.
    devices_.mouseX = x;
    devices_.mouseY = y;
}

void Kit::waitKey() {
    // Headless returns at once, so scripted runs never block here.
    if (headless()) return;
    auto anyKey = [&] {
        for (uint8_t k : devices_.keys)
            if (k) return true;
        return pad1State() != 0;
    };
    while (processMessages() == 0 && anyKey()) clock_->sleepMs(10);
    while (processMessages() == 0 && !anyKey()) clock_->sleepMs(10);
}

int Kit::messageBox(std::string_view title, std::string_view text, bool okCancel) {
    // Every box is recorded with its frame and UTF-8 text before it is shown; the result comes
    // from the backend.
    MessageBoxRecord r{frame_, forDisplay(title), forDisplay(text)};
    messageBoxes_.push_back(r);
    return backend_->messageBox(r.title, r.text, okCancel);
}

void Kit::log(std::string_view cp932) {
    if (!logEnabled_) return;
    // Appends the raw CP932 bytes. Nothing is written if logging is off, the path does not
    // resolve, or the file cannot be opened.
    auto path = folder_.resolveForWrite("Log.txt");
    if (!path) return;
    if (FILE* f = std::fopen(path->c_str(), "ab")) {
        std::fwrite(cp932.data(), 1, cp932.size(), f);
        std::fclose(f);
    }
}

} // namespace kit
