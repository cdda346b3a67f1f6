#pragma once
// The modal error screen: a dark red band over the current picture with the
// message, the location and a detail line, dismissed by a new confirm press or
// click (or by holding either for more than 30 passes). Headless runs print the
// lines to standard error and go on at once.
#include "core/ErrorReporter.h"

#include <functional>
#include <string>
#include <vector>

namespace kit {
class Kit;
}
namespace core {
struct ButtonState;
struct Session;
class InputState;
}

namespace shell {

// The dismissal rule, one pass of the wait loop at a time: a new press of confirm
// or the left button, or either held for more than 30 consecutive passes.
class Dismissal {
public:
    // The buttons of the input state that dismiss the screen: confirm and the left
    // button; once a replay's stop is requested the game inputs no longer change,
    // and the player's own confirm key (the replay's fast key) does it.
    bool pass(const core::InputState& input, const core::Session& session);

private:
    bool pass(const core::ButtonState& confirm, const core::ButtonState& click);
    int held_ = 0;
};

struct ErrorRecord {
    int frame;
    std::string message, location, detail;  // UTF-8
};

class ErrorScreen final : public core::ErrorReporter {
public:
    // `pollInput` updates the input state once (the screen's wait loop reads it).
    ErrorScreen(kit::Kit& kit, core::Session& session, const core::InputState& input, std::function<void()> pollInput);

    void showErrorScreen(std::string_view message, std::string_view location, std::string_view detail) override;
    std::string errorLocationLine() const override;
    void publishLocation(int mapEvent, int commonEvent, int line) override;
    void requestExit(int status) override;
    void testPlayNote(std::string_view message, std::string_view location) override;

    const std::vector<ErrorRecord>& records() const { return records_; }
    // The font size the screen restores when it closes: the game's default font
    // size as scripts last set it (system variable 8). Unset: the start-up default.
    std::function<int()> defaultFontSize;
    // Draws the band and the three lines over the back buffer.
    void draw(std::string_view message, std::string_view location, std::string_view detail);

private:
    void waitForDismissal();
    void restoreFontSize();

    kit::Kit& kit_;
    core::Session& session_;
    const core::InputState& input_;
    std::function<void()> pollInput_;
    int mapEvent_ = 0, commonEvent_ = 0, line_ = 0;
    std::vector<ErrorRecord> records_;
};

} // namespace shell
