/*
 * Collects the files a built game can refer to under Data\, keyed by a lowercased, forward-slash
 * form of each name so that lookups ignore case and separator style. of() walks every asset folder
 * recursively and records the run-time names. has() and imageSize() then answer queries against
 * those keys. imageSize reads the file from disk again on each call.
 */
#include "authoring/AssetIndex.h"

#include "authoring/DescriptionFields.h"
#include "kit/ImageFile.h"

#include <cctype>
#include <fstream>
#include <iterator>

namespace authoring {

namespace fs = std::filesystem;
using nlohmann::json;

std::string AssetIndex::key(const std::string& name) {
    std::string k = name;
    // Example: "Graphics\Hero.PNG" becomes "graphics/hero.png". The cast to unsigned char keeps
    // bytes above 127, such as those of UTF-8 names, out of the negative range that std::tolower
    // does not accept.
    for (char& c : k) c = c == '\\' ? '/' : (char)std::tolower((unsigned char)c);
    return k;
}

AssetIndex AssetIndex::of(const json& d, const BuildOptions& o) {
    AssetIndex index;
    // With checkFiles off, has() says yes to every name, but the folders are still indexed so
    // imageSize keeps working.
    index.anyFile_ = !o.checkFiles;
    if (d.contains("assets")) {
        const json& a = d["assets"];
        std::vector<std::string> names;
        if (a.is_string()) {
            names.push_back(a.get<std::string>());
        } else if (a.is_array()) {
            for (size_t i = 0; i < a.size(); ++i) names.push_back(textOf(a[i], "assets[" + std::to_string(i) + "]"));
        } else {
            fail("assets", "a folder or a list of folders is expected");
        }
        for (const std::string& name : names) {
            const fs::path folder = o.baseDir / name;
            if (!fs::is_directory(folder)) fail("assets", "no folder " + folder.string());
            index.folders_.push_back(folder);
            // Keys are relative to their own folder, so a file with the same relative path in a
            // later folder overwrites the earlier entry in files_.
            for (const auto& e : fs::recursive_directory_iterator(folder))
                if (e.is_regular_file()) index.files_[key(fs::relative(e.path(), folder).generic_string())] = e.path();
        }
    }
    if (d.contains("assetsAtRunTime")) {
        const json& r = d["assetsAtRunTime"];
        if (!r.is_array()) fail("assetsAtRunTime", "a list of file names under Data\\ is expected");
        for (size_t i = 0; i < r.size(); ++i)
            index.atRunTime_.insert(key(textOf(r[i], "assetsAtRunTime[" + std::to_string(i) + "]")));
    }
    return index;
}

bool AssetIndex::has(const std::string& name) const {
    const std::string k = key(name);
    // Run-time names satisfy has() only; imageSize searches files_ alone and so reports false for
    // them.
    return anyFile_ || files_.count(k) || atRunTime_.count(k);
}

bool AssetIndex::imageSize(const std::string& name, int* w, int* h) const {
    auto it = files_.find(key(name));
    if (it == files_.end()) return false;
    std::ifstream f(it->second, std::ios::binary);
    // The whole file is read into memory before its header is decoded.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
    return kit::imageFileSize(bytes.data(), bytes.size(), w, h);
}

std::string AssetIndex::missingMessage(const std::string& name) {
    return "'" + name + "' is not among the assets (list it in \"assetsAtRunTime\" when the game gets it another way)";
}

} // namespace authoring
