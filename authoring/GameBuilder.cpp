/*
 * Turns a whole game description into files: Game.dat, the databases, common events, tile sets and
 * maps are all built in memory. Cross-file references are then checked against the asset index,
 * and only after that is anything written to disk. The helpers gameText, pathInside and writeFile
 * are shared by the other writers, which encode texts, validate game paths and store bytes through
 * them.
 */
#include "authoring/GameBuilder.h"

#include "authoring/AssetIndex.h"
#include "authoring/CommonEventWriter.h"
#include "authoring/DatabaseWriter.h"
#include "authoring/DescriptionFields.h"
#include "authoring/GameDatWriter.h"
#include "authoring/MapWriter.h"
#include "authoring/ReferenceCheck.h"
#include "authoring/StagedFolder.h"
#include "authoring/TileSetWriter.h"
#include "kit/Encoding.h"

#include <fstream>

namespace authoring {

namespace fs = std::filesystem;

std::string gameText(const nlohmann::json& value, const std::string& where) {
    if (!value.is_string()) throw DescriptionError(where + ": a text is expected");
    bool ok = true;
    // The text is converted to CP932; ok turns false when a character has no Shift-JIS code.
    std::string s = kit::utf8ToCp932(value.get<std::string>(), &ok);
    if (!ok) throw DescriptionError(where + ": the text has characters that Shift-JIS cannot hold");
    return s;
}

fs::path pathInside(const fs::path& out, const std::string& gamePath, const std::string& where) {
    std::string rel = gamePath;
    for (char& c : rel)
        if (c == '\\') c = '/';
    fs::path p(rel);
    // Backslashes become slashes first, so game-style paths are checked too. Empty paths, absolute
    // paths, any colon (as in drive letters) and any ".." part are rejected; for example,
    // "Data\..\x" fails.
    bool ok = !rel.empty() && p.is_relative() && rel.find(':') == std::string::npos;
    for (const auto& part : p) ok = ok && part != "..";
    if (!ok) throw DescriptionError(where + ": '" + gamePath + "' must name a file inside the game folder");
    return out / p;
}

void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    // The stream state is checked after the write, which also catches a file that could not be
    // opened.
    if (!f) throw DescriptionError("cannot write " + path.string());
}

namespace {

// The parts of a game description.
constexpr const char* kDescriptionFields[] = {
    "title",     "options",      "optionBytes",   "fonts",    "archiveKey",    "firstSystemString",
    "assets",    "assetsAtRunTime", "databases",  "commonEvents", "commonFiles", "tileSets",
    "tileSetFormat", "maps",
};

// What a build always makes, and so replaces in the output folder, also when the
// new build has none of it (an unpacked build removes an earlier Data.zolt).
const std::vector<std::string> kBuildProducts = {"Game.dat", "Data", "Data.zolt"};

// The asset folders' contents are copied into Data\.
void copyAssets(const AssetIndex& assets, const fs::path& out) {
    for (const fs::path& src : assets.folders()) {
        fs::create_directories(out / "Data");
        // overwrite_existing lets an asset replace a generated file of the same path, and a later
        // folder replace an earlier one.
        fs::copy(src, out / "Data", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
}

} // namespace

void buildGame(const nlohmann::json& d, const fs::path& out, const BuildOptions& o) {
    if (!d.is_object()) throw DescriptionError("the description must be a JSON object");
    allowOnly(d, kDescriptionFields, "description");
    // The assets are indexed first, so a bad "assets" field fails before any building starts.
    const AssetIndex assets = AssetIndex::of(d, o);
    // Everything is made and checked in memory first.
    GameFiles files;
    files.push_back({"Game.dat", buildGameDat(d, o.seed)});
    addDatabases(withMapList(d), files, o.seed);
    addCommonEvents(d, files, o);
    addTileSets(d, files, o);
    addMaps(d, files, o);
    // References are checked only once every part has built, and still before the output folder is
    // touched.
    checkReferences(d, assets);
    // Without "archiveKey", the key is empty; with one, it must be encodable as Shift-JIS like
    // other game texts.
    const std::string key = d.contains("archiveKey") ? gameText(d["archiveKey"], "archiveKey") : "";

    fillInPlace(out, kBuildProducts, [&](const fs::path& game) {
        // Generated files are written first, then the assets are copied over them, and packing
        // comes last so that it sees both.
        for (const GameFile& f : files) writeFile(game / f.path, f.bytes);
        copyAssets(assets, game);
        if (o.pack) packGameFolder(game, key, *o.pack);
    });
}

} // namespace authoring
