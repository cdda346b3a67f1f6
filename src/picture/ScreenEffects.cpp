/*
 * Runs the whole-screen tone, flash and transitions. The tone and flash live in arrays held by
 * reference through ScreenSettings, so a saved game carries them. Commands set targets and
 * counters, the update stages advance them by the session's frame step, and the draw stages read
 * them. A transition needs a frozen copy of the screen: prepareTransition or runTransition capture
 * it into a work screen and suspend drawing. drawTransition then fades that copy out, or blends it
 * through the rule image, until remaining_ drops below zero.
 */
#include "picture/ScreenEffects.h"

#include "core/Session.h"
#include "data/DataFolder.h"
#include "kit/Kit.h"

#include <algorithm>

namespace picture {

namespace {

// A colour channel of the command (100 neutral) as a tone channel.
int16_t toneChannel(int32_t component) { return (int16_t)std::clamp((component - 100) * 255 / 100, -255, 255); }

// Totals are kept as 16-bit values; a length below 0 ends at once.
int16_t frames(int32_t length) { return (int16_t)std::clamp<int64_t>((int64_t)length + 1, 0, 32767); }

// Indices into the tone array: three current, three target, three start, then remaining and total.
enum Tone { kCurrent = 0, kTarget = 3, kStart = 6, kRemaining = 9, kTotal = 10 };
// The flash's three channels are followed by remaining and total.
enum Flash { kFlashRemaining = 3, kFlashTotal = 4 };

} // namespace

ScreenEffects::ScreenEffects(kit::Kit& kit, core::Session& session, ScreenSettings settings)
    : kit_(kit), session_(session), s_(settings) {}

ScreenEffects::~ScreenEffects() {
    deleteScreens();
    if (rule_ > 0) kit_.graphics().deleteGraph(rule_);
}

void ScreenEffects::deleteScreens() {
    // Both work screens are freed and set to -1, so the next workScreen call makes them again.
    for (int* h : {&frozen_, &still_}) {
        if (*h > 0) kit_.graphics().deleteGraph(*h);
        *h = -1;
    }
}

void ScreenEffects::startPlayCycle() {
    // The work screens are made when a freeze or a still screen first needs them.
    deleteScreens();
    if (rule_ > 0) kit_.graphics().deleteGraph(rule_);
    rule_ = -1;
    active_ = heroStopped_ = false;
    remaining_ = 20;
}

void ScreenEffects::toneOrFlash(int32_t colour, int32_t length) {
    const int16_t r = toneChannel(colour & 255), g = toneChannel((colour >> 8) & 255),
                  b = toneChannel((colour >> 16) & 255);
    // Bit 24 replaces the flash outright, with remaining equal to total, and leaves the tone
    // untouched.
    if (colour & (1 << 24)) {
        s_.flash = {r, g, b, frames(length), frames(length)};
        return;
    }
    auto& t = s_.tone;
    // A new tone starts from the current values, so interrupting a running change continues
    // smoothly.
    for (int i = 0; i < 3; ++i) t[(size_t)kStart + i] = t[(size_t)kCurrent + i];
    t[kTarget] = r;
    t[kTarget + 1] = g;
    t[kTarget + 2] = b;
    t[kRemaining] = t[kTotal] = frames(length);
}

void ScreenEffects::updateToneAndFlash() {
    auto& t = s_.tone;
    if (t[kRemaining] >= 0) {
        for (int i = 0; i < 3; ++i) {
            const int target = t[(size_t)kTarget + i], start = t[(size_t)kStart + i];
            // A total of 0 or less (a damaged save) is at the target.
            t[(size_t)kCurrent + i] =
                (int16_t)(t[kTotal] > 0 ? target + t[kRemaining] * (start - target) / t[kTotal] : target);
        }
        // Remaining reaches 0 and stays for one more update, which writes the exact target before
        // remaining becomes -1 and updates stop.
        if (t[kRemaining] != 0) t[kRemaining] = (int16_t)std::max(t[kRemaining] - session_.frameStep, 0);
        else t[kRemaining] = -1;
    }
    // The flash counter may pass below 0; drawFlash skips it then.
    if (s_.flash[kFlashRemaining] > 0) s_.flash[kFlashRemaining] = (int16_t)(s_.flash[kFlashRemaining] - session_.frameStep);
}

int ScreenEffects::workScreen(int& handle) {
    if (handle <= 0) {
        // The screen is 20 x 15 tiles at the session scale: 16-pixel tiles at scale 2 give 640 x
        // 480.
        const int w = 20 * session_.tileSize * session_.screenScale, h = 15 * session_.tileSize * session_.screenScale;
        handle = kit_.graphics().makeScreen(w, h);
    }
    return handle;
}

void ScreenEffects::applyToneBrightness() {
    const auto& t = s_.tone;
    // Only negative channels darken: -55 gives 200, while 0 and positive channels give 255.
    // Positive channels are added by drawPositiveTone.
    auto bright = [](int c) { return c <= 0 ? 255 + c : 255; };
    kit_.graphics().setDrawBright(bright(t[0]), bright(t[1]), bright(t[2]));
}

void ScreenEffects::drawStillImage() {
    kit_.graphics().setBlend(kit::BlendMode::None, 255);
    kit_.graphics().drawGraph(0, 0, workScreen(still_), false);
}

void ScreenEffects::drawPositiveTone() {
    const auto& t = s_.tone;
    // Skipped when no channel is positive; negative channels draw as 0 in the box.
    if (t[0] <= 0 && t[1] <= 0 && t[2] <= 0) return;
    kit::Graphics& g = kit_.graphics();
    g.setBlend(kit::BlendMode::Add, 255);
    g.drawBox(0, 0, kit::Graphics::kScreenWidth, kit::Graphics::kScreenHeight,
              kit::Rgb{(uint8_t)std::max<int>(t[0], 0), (uint8_t)std::max<int>(t[1], 0), (uint8_t)std::max<int>(t[2], 0)},
              true);
    g.setBlend(kit::BlendMode::None, 255);
}

void ScreenEffects::drawFlash() {
    const auto& f = s_.flash;
    if (f[kFlashRemaining] <= 0 || f[kFlashTotal] <= 0) return;
    kit::Graphics& g = kit_.graphics();
    g.setDrawBright(255, 255, 255);
    // Opacity falls with remaining: total 31 and remaining 15 give 15 * 255 / 31 = 123.
    g.setBlend(kit::BlendMode::Alpha, f[kFlashRemaining] * 255 / f[kFlashTotal]);
    // A channel below neutral has no colour to give: it counts as 0.
    auto c = [](int v) { return (uint8_t)std::clamp(v, 0, 255); };
    g.drawBox(0, 0, kit::Graphics::kScreenWidth, kit::Graphics::kScreenHeight, kit::Rgb{c(f[0]), c(f[1]), c(f[2])},
              true);
    g.setBlend(kit::BlendMode::None, 255);
}

void ScreenEffects::setTransition(int32_t rule, std::string_view ruleFile, int32_t lengthAndFlags) {
    s_.transitionRule = rule;
    // 0x1001E gives length 30 and stops the hero.
    s_.transitionLength = lengthAndFlags & 0xFFFF;
    s_.transitionStopsHero = (lengthAndFlags >> 16) & 1;
    // A negative rule number clears the rule image whatever file is named.
    reloadRule(rule >= 0 ? ruleFile : std::string_view());
}

void ScreenEffects::reloadRule(std::string_view ruleFile) {
    kit::Graphics& g = kit_.graphics();
    if (rule_ > 0) g.deleteGraph(rule_);
    rule_ = -1;
    // The old image is freed first; an empty name stops there.
    if (ruleFile.empty()) return;
    // An image that cannot be read leaves a plain fade; nothing is reported.
    if (auto bytes = kit_.files().readAll(data::dataPath(ruleFile))) rule_ = g.createGraphFromMem(bytes->data(), bytes->size());
}

void ScreenEffects::freeze() {
    const int w = 20 * session_.tileSize * session_.screenScale, h = 15 * session_.tileSize * session_.screenScale;
    kit_.graphics().captureDrawScreen(0, 0, w, h, workScreen(frozen_));
    // The suspension flag tells runTransition that a frame is already frozen.
    session_.drawSuspended = true;
}

bool ScreenEffects::prepareTransition(bool windowBusy) {
    if (windowBusy || active_) return false;
    freeze();
    return true;
}

bool ScreenEffects::runTransition(bool windowBusy) {
    // When nothing is frozen, a freeze is tried; if it fails, the start below goes ahead anyway.
    if (!session_.drawSuspended) prepareTransition(windowBusy);
    if (active_) return false;
    // Starting lifts the suspension, so the new screen draws beneath the frozen one.
    session_.drawSuspended = false;
    active_ = true;
    heroStopped_ = s_.transitionStopsHero != 0;
    remaining_ = s_.transitionLength;
    return true;
}

void ScreenEffects::showStillScreen() {
    session_.mapShown = false;
    const int w = 20 * session_.tileSize * session_.screenScale, h = 15 * session_.tileSize * session_.screenScale;
    kit_.graphics().captureDrawScreen(0, 0, w, h, workScreen(still_));
}

void ScreenEffects::showLiveMap() { session_.mapShown = true; }

// Floored at -10, so the counter cannot run far negative while idle.
void ScreenEffects::updateTransition() { remaining_ = std::max(remaining_ - session_.frameStep, -10); }

void ScreenEffects::drawTransition() {
    if (!active_) return;
    const int length = s_.transitionLength;
    // remaining_ below 0 ends the transition and frees the hero; a length of 0 or less ends it at
    // once, before any division.
    if (remaining_ < 0 || length <= 0) {
        active_ = heroStopped_ = false;
        return;
    }
    kit::Graphics& g = kit_.graphics();
    g.setDrawBright(255, 255, 255);
    if (rule_ > 0) {
        g.setBlend(kit::BlendMode::Alpha, 255);
        // The rule threshold rises as remaining falls: length 30 and remaining 15 give 255 - 127 =
        // 128.
        g.drawRuleBlend(0, 0, workScreen(frozen_), rule_, 255 - remaining_ * 255 / length, 64);
    } else {
        // Without a rule image the frozen screen fades out, opaque at the full length and clear at
        // 0.
        g.setBlend(kit::BlendMode::Alpha, remaining_ * 255 / length);
        g.drawGraph(0, 0, workScreen(frozen_), false);
    }
    g.setBlend(kit::BlendMode::None, 255);
}

} // namespace picture
