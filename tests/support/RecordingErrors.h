#pragma once
// An error reporter that keeps every error screen (as UTF-8) for tests to check.
#include "core/ErrorReporter.h"
#include "kit/Encoding.h"

#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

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
        screens.push_back({kit::cp932ToUtf8(m), kit::cp932ToUtf8(l), kit::cp932ToUtf8(d)});
    }
    std::string errorLocationLine() const override { return kLocation; }
    void publishLocation(int, int, int) override {}
    void requestExit(int status) override { exitStatus = status; }

    // The messages alone.
    std::vector<std::string> messages() const {
        std::vector<std::string> m;
        for (const auto& s : screens) m.push_back(s.message);
        return m;
    }

    std::vector<ErrorScreenText> screens;
    int exitStatus = 0;
};

} // namespace testsupport
