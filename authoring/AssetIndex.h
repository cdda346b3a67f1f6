#pragma once
// The files a built game will have under Data\: those of the description's asset
// folders, and those it says the game gets another way ("assetsAtRunTime": a
// script writes them, a later step copies them in). References to files are
// checked against it.
#include "authoring/GameBuilder.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace authoring {

class AssetIndex {
public:
    // Lists the asset folders of a description ("assets": a folder or a list of
    // folders, relative to options.baseDir). Throws DescriptionError.
    static AssetIndex of(const nlohmann::json& description, const BuildOptions& options);

    // The asset folders, in the order given (their contents are copied into Data\).
    const std::vector<std::filesystem::path>& folders() const { return folders_; }
    // True when Data\ + name will exist in the game (names as the game writes
    // them, "\" or "/", any case), or is declared as coming at run time (or when
    // files are not checked).
    bool has(const std::string& name) const;
    // The size of an image among the assets; false when it is none, cannot be
    // decoded, or comes only at run time.
    bool imageSize(const std::string& name, int* w, int* h) const;
    // The message for a reference to a file that is not there.
    static std::string missingMessage(const std::string& name);

private:
    static std::string key(const std::string& name);

    std::vector<std::filesystem::path> folders_;
    std::map<std::string, std::filesystem::path> files_;  // key -> file on disk (the last folder wins)
    std::set<std::string> atRunTime_;
    bool anyFile_ = false;  // every name counts as there (BuildOptions::checkFiles off)
};

} // namespace authoring
