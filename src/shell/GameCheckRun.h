#pragma once
// One run of the game check: the kit it reads through, what the readers showed,
// the references collected and the report being filled.
#include "core/ErrorReporter.h"
#include "kit/Kit.h"
#include "shell/GameCheckReferences.h"
#include "shell/GameCheckReport.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace shell::check {

// Error screens the readers show, kept as text instead.
class RecordedErrors final : public core::ErrorReporter {
public:
    std::vector<std::string> lines;  // UTF-8, one per screen
    void showErrorScreen(std::string_view message, std::string_view location, std::string_view detail) override;
    std::string errorLocationLine() const override { return {}; }
    void publishLocation(int, int, int) override {}
    void requestExit(int) override {}
};

class CheckRun {
public:
    CheckRun(kit::Kit& kit, Report& report, std::FILE* progress);

    // Looks a file up as the player does and reports where it is not found as
    // expected. False when it is missing. Each path is looked at once; later
    // references add their place to what was found.
    bool lookUp(const std::string& path, const Place& from);
    // Runs a reader of a data file that exists; what it showed (message boxes,
    // error screens) becomes a "damaged" finding. Returns the reader's result.
    template <class Reader>
    bool read(const std::string& path, Reader&& reader, const Place* from = nullptr) {
        const size_t boxes = kit_.messageBoxes().size();
        errors.lines.clear();
        const bool ok = reader();
        std::vector<std::string> shown;
        for (size_t i = boxes; i < kit_.messageBoxes().size(); ++i) shown.push_back(kit_.messageBoxes()[i].text);
        for (const std::string& l : errors.lines) shown.push_back(l);
        damaged(path, shown, from);
        return ok;
    }
    // Looks up and decodes every collected reference, the list growing as
    // ".common" files bring their events.
    void checkReferences();
    // Speech, MIDI, internet access and fonts.
    void noteDifferences(const std::vector<std::string>& fontNames);

    void addFinding(Problem p, const std::string& pathCp932, const std::string& detail, const Place* from);

    kit::Kit& kit() { return kit_; }
    RecordedErrors errors;
    ReferenceCollector collector;

private:
    void damaged(const std::string& path, const std::vector<std::string>& shown, const Place* from);
    void decode(const Reference& ref);
    void tick(size_t done, size_t total);

    kit::Kit& kit_;
    Report& report_;
    std::FILE* progress_;
    std::chrono::steady_clock::time_point start_;
    bool progressShown_ = false;
    std::map<std::string, bool> found_;                   // path key -> found
    std::map<std::string, std::vector<size_t>> findings_;  // path key -> findings about it
};

} // namespace shell::check
