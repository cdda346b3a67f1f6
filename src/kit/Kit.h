#pragma once
// The platform layer of the player: one object that offers the window, drawing,
// fonts, input devices, time, message boxes and the game folder's files. The
// rest of the player talks to the platform only through it.
#include "kit/Backend.h"
#include "kit/Clock.h"
#include "kit/DeviceState.h"
#include "kit/FileLayer.h"
#include "kit/Fonts.h"
#include "kit/GameFolder.h"
#include "kit/Graphics.h"
#include "kit/UserFiles.h"
#include "kit/TextEntries.h"
#include "kit/audio/AudioDevice.h"
#include "kit/audio/MidiSynth.h"
#include "kit/audio/Mixer.h"
#include "kit/audio/Sounds.h"
#include "kit/audio/SpeechSynth.h"
#include "kit/audio/WavWriter.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

struct LocalTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

struct KitOptions {
    std::string gameFolder = ".";
    bool headless = false;
    std::string inputScript;  // headless: the script's text (already read)
    // Frames to run before the kit asks the program to end; 0: no limit.
    int maxFrames = 0;
    struct Screenshot {
        int frame;
        std::string path;
    };
    std::vector<Screenshot> screenshots;
    bool noWait = false;                 // do not pace (waits return at once)
    bool integerScale = false;           // the window shows the picture at whole multiples only
    std::optional<LocalTime> fixedTime;  // headless date and time at the start
    int64_t headlessStartTick = 1000000; // the virtual clock's first reading
    std::string audioDumpPath;           // headless: every mixed sample goes to this WAV file
};

struct MessageBoxRecord {
    int frame;
    std::string title, text;  // UTF-8
};

class Kit {
public:
    // A kit on the headless or the SDL backend; nothing is opened yet.
    static std::unique_ptr<Kit> create(KitOptions options, std::string* error = nullptr);
    // A kit on a backend and clock of the caller's (a window driven by a test).
    static std::unique_ptr<Kit> create(KitOptions options, std::unique_ptr<Backend> backend,
                                       std::unique_ptr<Clock> clock, std::string* error = nullptr);
    ~Kit();

    // --- lifecycle and window ---
    int init(const WindowSettings& settings);  // 0 ok, -1 failure
    void end();
    bool headless() const { return backend_->headless(); }
    bool initialised() const { return initialised_; }
    void setWindowTitle(std::string_view cp932);
    const std::string& windowTitle() const { return windowTitle_; }  // UTF-8, as last set
    // Window (true) or full screen. Alt+Enter switches between them at any time.
    void setWindowMode(bool windowed);
    bool windowed() const { return windowed_; }
    void setWindowMagnification(double m) { backend_->setMagnification(m); }
    double windowMagnification() const { return backend_->magnification(); }
    void usableScreenSize(int* w, int* h) const { backend_->usableScreenSize(w, h); }
    void setMouseCursorVisible(bool v) { backend_->setMouseCursorVisible(v); }
    int desktopColorDepth() const { return 32; }

    // --- messages, frames ---
    // Collects window events and input. 0 normally, -1 once the window is being closed (and from then on).
    // Alt+Enter is handled here: it switches full screen, and its Enter is not seen by the game.
    int processMessages();
    bool endRequested() const { return endRequested_; }
    // Presents the back buffer; its contents stay.
    void flip();
    // Marks the end of one frame of the program: scripted input moves on, requested
    // screenshots are written, and the frame limit is checked. Without a sound
    // device (headless) the mixer advances by one frame's samples here.
    void frameDone();
    int framesDone() const { return frame_; }
    // The screenshots asked for that were not written: writes that failed, and
    // (once the run is over) frames the run never reached.
    std::vector<std::string> screenshotProblems() const;

    // --- time ---
    int64_t nowMs() { return clock_->nowMs(); }
    int64_t tickCountMs() { return clock_->nowMs(); }
    // Sleeps while processing messages; returns early when the window is closed.
    void waitMs(int ms);
    LocalTime localTime();
    int64_t unixTime();
    bool virtualClock() const { return clock_->isVirtual(); }

    // --- input ---
    const DeviceState& devices() const { return devices_; }
    uint32_t pad1State() const { return kit::pad1State(devices_); }
    int takeWheel();              // notches since the last call
    void setMousePos(int x, int y);
    // Waits until no key is held, then until one is pressed (or the window closes).
    void waitKey();

    // --- message boxes, log ---
    int messageBox(std::string_view titleCp932, std::string_view textCp932, bool okCancel = false);
    const std::vector<MessageBoxRecord>& messageBoxes() const { return messageBoxes_; }
    void setLogEnabled(bool on) { logEnabled_ = on; }
    void log(std::string_view cp932);

    // --- subsystems ---
    Graphics& graphics() { return graphics_; }
    Fonts& fonts() { return fonts_; }
    GameFolder& folder() { return folder_; }
    // Where saves, Game.ini and screenshots are written and read back.
    UserFiles& userFiles() { return userFiles_; }
    FileLayer& files() { return files_; }
    // One-line text entries; typed text and key presses reach the active one as
    // messages are processed.
    TextEntries& textEntries() { return textEntries_; }
    void drawTextEntry(int handle, int x, int y, const TextEntryColours& colours) {
        textEntries_.draw(handle, fonts_, graphics_, x, y, colours, devices_);
    }
    Sounds& sounds() { return sounds_; }
    Mixer& mixer() { return mixer_; }
    MidiSynth& midiSynth() { return midi_; }
    SpeechSynth& speechSynth() { return speech_; }

    // --- sound timing ---
    // 1/60-second units a frame lasts (the game's frame step): how far the mixer
    // advances per frame when no device drives it.
    void setFrameStep(int step) { frameStep_ = step < 1 ? 1 : step; }
    // Sample frames mixed per frame at 60 frames per second (44100 / 60).
    static constexpr int kSamplesPerFrame = kMixRate / 60;
    bool audioDevice() const { return device_.isOpen(); }

private:
    void advanceAudio(int frames);
    void takeWindowKeys();
    Kit(KitOptions options, std::unique_ptr<Backend> backend, std::unique_ptr<Clock> clock);

    KitOptions options_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<Clock> clock_;
    int64_t startMs_ = 0;
    GameFolder folder_;
    FileLayer files_;
    UserFiles userFiles_{folder_};
    Graphics graphics_;
    Fonts fonts_;
    TextEntries textEntries_;
    Mixer mixer_;
    Sounds sounds_{mixer_};
    MidiSynth midi_{mixer_};
    SpeechSynth speech_;
    AudioDevice device_;
    WavFileWriter audioDump_;
    std::vector<int16_t> mixBuffer_;
    int frameStep_ = 1;
    DeviceState devices_;
    bool initialised_ = false;
    bool endRequested_ = false;
    bool windowed_ = true;
    bool altEnterHeld_ = false;
    std::string windowTitle_;
    int frame_ = 0;
    bool logEnabled_ = false;
    std::vector<MessageBoxRecord> messageBoxes_;
    std::vector<std::string> outputProblems_;  // screenshots that could not be written
};

} // namespace kit
