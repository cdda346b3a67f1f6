#pragma once
// Whole-screen effects: the colour tone over the map view, the flash, the
// transition from a frozen image of the old screen (a fade or through a rule
// image) and the still screen shown in place of the live map; with the two
// work screens that hold the frozen and the still image.
#include <array>
#include <cstdint>
#include <string_view>

namespace kit {
class Kit;
}
namespace core {
struct Session;
}

namespace picture {

// The settings the main event object keeps (a saved game carries them).
struct ScreenSettings {
    // Current R, G, B; target R, G, B; start R, G, B; remaining; total. -255..255, 0 unchanged.
    std::array<int16_t, 11>& tone;
    // R, G, B; remaining; total.
    std::array<int16_t, 5>& flash;
    int32_t& transitionRule;       // -1 or less: a plain fade
    int32_t& transitionLength;     // frames
    uint8_t& transitionStopsHero;  // the hero takes no input while a transition runs
};

class ScreenEffects {
public:
    ScreenEffects(kit::Kit& kit, core::Session& session, ScreenSettings settings);
    ~ScreenEffects();
    ScreenEffects(const ScreenEffects&) = delete;
    ScreenEffects& operator=(const ScreenEffects&) = delete;

    // At every play-cycle start: the work screens made again, no transition.
    void startPlayCycle();

    // --- commands ---
    // Tone or flash (151): R, G, B in bits 0..7, 8..15, 16..23 (100 neutral), bit 24 the flash.
    void toneOrFlash(int32_t colour, int32_t length);
    // Transition settings (160): the rule number and its image file (empty or
    // unreadable: a plain fade); bits 0..15 of `lengthAndFlags` the length, bit 16 stops the hero.
    void setTransition(int32_t rule, std::string_view ruleFile, int32_t lengthAndFlags);
    // Prepare (161): freezes the last drawn frame and stops drawing. False while a
    // text window is busy or a transition runs (try again next frame).
    bool prepareTransition(bool windowBusy);
    // Run (162): freezes first when nothing is frozen (unless a window is busy),
    // then waits for a running transition, then starts. False to try again.
    bool runTransition(bool windowBusy);
    // Still screen (177) and live map (178).
    void showStillScreen();
    void showLiveMap();
    // The rule image again (a loaded game's settings).
    void reloadRule(std::string_view ruleFile);

    // --- frame stages ---
    void updateTransition();
    void updateToneAndFlash();
    // Draw brightness from the tone's negative channels (before the map view).
    void applyToneBrightness();
    // In place of the map view while the live map is not shown.
    void drawStillImage();
    // The tone's positive channels as an additive box over the map view.
    void drawPositiveTone();
    void drawFlash();
    void drawTransition();

    bool transitionActive() const { return active_; }
    // The running transition keeps the hero still (and the interpreters wait for it).
    bool transitionStopsHero() const { return active_ && heroStopped_; }
    int transitionRemaining() const { return remaining_; }
    bool hasRuleImage() const { return rule_ > 0; }

private:
    void freeze();
    void deleteScreens();

    kit::Kit& kit_;
    core::Session& session_;
    ScreenSettings s_;
    // A work screen, made (black) on first use.
    int workScreen(int& handle);
    int frozen_ = -1, still_ = -1;  // the work screens
    int rule_ = -1;                 // the rule image, -1 for a plain fade
    bool active_ = false;
    bool heroStopped_ = false;
    int remaining_ = 20;
};

} // namespace picture
