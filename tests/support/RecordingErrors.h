#pragma once
// An error reporter that remembers what it was asked to show (UTF-8).
#include "core/ErrorReporter.h"
#include "kit/Encoding.h"

#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

// The three lines of one error screen.
struct ErrorScreenText {
    std::string message, location, detail;
    bool operator==(const ErrorScreenText&) const = default;
    friend std::ostream& operator<<(std::ostream& o, const ErrorScreenText& e) {
        return o << "{" << e.message << " | " << e.location << " | " << e.detail << "}";
    }
};

class RecordingErrors : public core::ErrorReporter {
public:
    // The location line every report that asks for one receives.
    static constexpr const char* kLocation = "LOCATION";

    void showErrorScreen(std::string_view m, std::string_view l, std::string_view d) override {
        messages.push_back(kit::cp932ToUtf8(m));
        locations.push_back(kit::cp932ToUtf8(l));
        details.push_back(kit::cp932ToUtf8(d));
    }
    std::string errorLocationLine() const override { return kLocation; }
    void publishLocation(int, int, int line) override { lastLine = line; }
    void requestExit(int status) override { exitStatus = status; }
    void testPlayNote(std::string_view m, std::string_view l) override {
        notes.push_back(kit::cp932ToUtf8(m) + " | " + kit::cp932ToUtf8(l));
    }

    // Every screen shown so far, with its three lines.
    std::vector<ErrorScreenText> screens() const {
        std::vector<ErrorScreenText> s;
        for (size_t i = 0; i < messages.size(); ++i) s.push_back({messages[i], locations[i], details[i]});
        return s;
    }
    void clear() {
        messages.clear();
        locations.clear();
        details.clear();
        notes.clear();
    }

    std::vector<std::string> messages, locations, details;
    std::vector<std::string> notes;  // "message | location"
    int lastLine = -1;
    int exitStatus = 0;
};

} // namespace testsupport
