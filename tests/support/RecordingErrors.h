#pragma once
// An error reporter that remembers what it was asked to show (UTF-8).
#include "core/ErrorReporter.h"
#include "kit/Encoding.h"

#include <string>
#include <vector>

namespace testsupport {

class RecordingErrors : public core::ErrorReporter {
public:
    void showErrorScreen(std::string_view m, std::string_view l, std::string_view d) override {
        messages.push_back(kit::cp932ToUtf8(m));
        locations.push_back(kit::cp932ToUtf8(l));
        details.push_back(kit::cp932ToUtf8(d));
    }
    std::string errorLocationLine() const override { return "LOCATION"; }
    void publishLocation(int, int, int line) override { lastLine = line; }
    void requestExit(int status) override { exitStatus = status; }
    std::vector<std::string> messages, locations, details;
    int lastLine = -1;
    int exitStatus = 0;
};

} // namespace testsupport
