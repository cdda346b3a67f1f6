#pragma once
// A headless kit on a fresh game folder with an error reporter that records what
// it is asked to show: for loaders and drawing tested without the whole player.
#include "kit/Kit.h"
#include "support/RecordingErrors.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

struct HeadlessKit {
    TempDir dir;
    std::unique_ptr<kit::Kit> kit;
    RecordingErrors errors;

    HeadlessKit() {
        kit::KitOptions o;
        o.headless = true;
        o.gameFolder = dir.str();
        kit = kit::Kit::create(o);
    }
    // Writes a file of the game folder ("Data/BasicData/x.dat").
    void write(const std::string& rel, const std::vector<uint8_t>& bytes) const {
        dir.write(rel, std::string(bytes.begin(), bytes.end()));
    }
    // Message boxes shown so far, as "title|text" in UTF-8.
    std::vector<std::string> boxes() const {
        std::vector<std::string> v;
        for (const auto& b : kit->messageBoxes()) v.push_back(b.title + "|" + b.text);
        return v;
    }
};

} // namespace testsupport
