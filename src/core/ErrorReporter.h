#pragma once
// How script and data errors found while playing reach the player: the modal
// three-line error screen, and the location of the command being executed.
#include <string>
#include <string_view>

namespace core {

class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    // Shows the error screen (CP932 message, location and detail lines) and waits
    // until it is dismissed; play goes on afterwards.
    virtual void showErrorScreen(std::string_view message, std::string_view location, std::string_view detail) = 0;
    // "処理地点:【マップEv %d コモンEv %d 行%d】..." for the last published location.
    virtual std::string errorLocationLine() const = 0;
    // Every interpreter publishes where it is before it executes a command.
    virtual void publishLocation(int mapEvent, int commonEvent, int line) = 0;
    // A damaged masked file: the error screen was shown, and the program must end
    // with this exit status as soon as the current step returns.
    virtual void requestExit(int status) = 0;
    // A script command refused without stopping play (CP932 message and location
    // line): in test play a line in Log.txt and on standard error; nothing otherwise.
    virtual void testPlayNote(std::string_view message, std::string_view location) {}
};

// Shows nothing and ends nothing: for programs that drive readers and stores
// without a screen (fuzz targets, benchmarks).
class SilentErrors final : public ErrorReporter {
public:
    void showErrorScreen(std::string_view, std::string_view, std::string_view) override {}
    std::string errorLocationLine() const override { return {}; }
    void publishLocation(int, int, int) override {}
    void requestExit(int) override {}
};

} // namespace core
