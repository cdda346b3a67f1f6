/*
 * Reports script errors to the player through core::ErrorReporter: scripts publish the current
 * event location, the location line is built from those three numbers, and each shown error is
 * first kept as a UTF-8 record. showErrorScreen picks its path by the kit's state: a headless run
 * prints and draws once, a kit without a window uses a message box, and otherwise the band is
 * drawn and the screen waits for Dismissal before the font size is restored. requestExit, and a
 * window closing during the wait, only set session state for the caller's loop to act on.
 */
#include "shell/ErrorScreen.h"

#include "core/InputState.h"
#include "core/Session.h"
#include "core/Text.h"
#include "kit/Kit.h"

#include <cstdio>

namespace shell {

ErrorScreen::ErrorScreen(kit::Kit& kit, core::Session& session, const core::InputState& input,
                         std::function<void()> pollInput)
    : kit_(kit), session_(session), input_(input), pollInput_(std::move(pollInput)) {}

// Uses the numbers last given to publishLocation; before any call all three are 0.
std::string ErrorScreen::errorLocationLine() const {
    return core::sjis("処理地点:【マップEv ") + std::to_string(mapEvent_) + core::sjis(" コモンEv ") +
           std::to_string(commonEvent_) + core::sjis(" 行") + std::to_string(line_) +
           core::sjis("】  　※もし並列処理のｴﾗｰなら地点不明です");
}

void ErrorScreen::publishLocation(int mapEvent, int commonEvent, int line) {
    mapEvent_ = mapEvent;
    commonEvent_ = commonEvent;
    line_ = line;
}

void ErrorScreen::requestExit(int status) {
    session_.exitStatus = status;
    session_.runState = core::kQuit;
}

// Only in test mode; the CP932 line goes to the kit log unchanged, and a UTF-8 copy goes to
// standard error.
void ErrorScreen::testPlayNote(std::string_view message, std::string_view location) {
    if (!session_.testMode) return;
    const std::string line = std::string(message) + "  " + std::string(location);
    kit_.log(line + "\n");
    std::fprintf(stderr, "Game: %s\n", kit::cp932ToUtf8(line).c_str());
}

void ErrorScreen::showErrorScreen(std::string_view message, std::string_view location, std::string_view detail) {
    ErrorRecord r{kit_.framesDone(), kit::cp932ToUtf8(message), kit::cp932ToUtf8(location), kit::cp932ToUtf8(detail)};
    records_.push_back(r);
    if (kit_.headless()) {
        // Printed, drawn over the last frame (a screenshot shows it), and dismissed at once.
        std::fprintf(stderr, "[error] %s\n        %s\n        %s\n", r.message.c_str(), r.location.c_str(),
                     r.detail.c_str());
        draw(message, location, detail);
        restoreFontSize();
        return;
    }
    // A message box changes neither the font size nor the drawing state, so nothing is restored on
    // this path.
    if (!kit_.initialised()) {
        // No window yet: the same three lines in a message box.
        std::string text = std::string(message) + "\n" + std::string(location) + "\n" + std::string(detail);
        kit_.messageBox(core::sjis("エラー"), text, false);
        return;
    }
    draw(message, location, detail);
    waitForDismissal();
    restoreFontSize();
}

void ErrorScreen::draw(std::string_view message, std::string_view location, std::string_view detail) {
    kit::Graphics& g = kit_.graphics();
    kit::Fonts& f = kit_.fonts();
    const kit::BlendMode mode = g.blendMode();
    const int param = g.blendParam();
    const kit::Rgb bright = g.drawBright();
    g.setDrawBright(255, 255, 255);
    g.setBlend(kit::BlendMode::Alpha, 180);
    g.drawBox(0, 192, 640, 288, kit::Rgb{90, 0, 0}, true);
    g.setBlend(kit::BlendMode::None, 255);
    // With 16-pixel tiles the three lines move up 20 pixels, the message from 224 to 204.
    const int d = session_.tileSize == 16 ? -20 : 0;
    const kit::Rgb white{255, 255, 255};
    f.setDefaultFontSize(16);
    f.drawDefaultString(30, 224 + d, message, white);
    f.setDefaultFontSize(10);
    f.drawDefaultString(30, 246 + d, location, white);
    f.drawDefaultString(30, 268 + d, detail, white);
    kit_.flip();
    g.setBlend(mode, param);
    g.setDrawBright(bright.r, bright.g, bright.b);
}

void ErrorScreen::restoreFontSize() {
    kit_.fonts().setDefaultFontSize(defaultFontSize ? defaultFontSize() : session_.defaultFontSize);
}

// A new press passes at once; holding counts consecutive passes, so the 31st held pass returns
// true, and a pass with neither button held starts the count again.
bool Dismissal::pass(const core::ButtonState& confirm, const core::ButtonState& click) {
    if (confirm.pressed || click.pressed) return true;
    if (confirm.held || click.held) return ++held_ > 30;
    held_ = 0;
    return false;
}

bool Dismissal::pass(const core::InputState& in, const core::Session& session) {
    if (session.replayStopRequested) return pass(in.replayFast, core::ButtonState{});
    return pass(in.confirm, in.mouseLeft);
}

void ErrorScreen::waitForDismissal() {
    Dismissal dismissal;
    for (;;) {
        // About 16 ms per pass, so a hold needs at least roughly half a second to dismiss.
        kit_.waitMs(16);
        if (kit_.processMessages() != 0) {
            session_.runState = core::kQuit;
            return;
        }
        if (pollInput_) pollInput_();
        if (dismissal.pass(input_, session_)) return;
    }
}

} // namespace shell
