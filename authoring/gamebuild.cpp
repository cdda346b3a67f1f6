// gamebuild [--base DIR] [--pack[=folders]] DESCRIPTION.json OUTDIR: writes a game folder
// from its description. Relative asset folders are taken from DIR (default: the
// description's folder). --pack writes the packed form: Data\ in "Data.zolt", or with
// "=folders" one archive per folder of Data\, encrypted with the description's archive key.
#include "authoring/GameBuilder.h"
#include "authoring/GamePacker.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: gamebuild [--base DIR] [--pack | --pack=folders] DESCRIPTION.json OUTDIR\n"
    "\n"
    "Writes the game folder OUTDIR from a game description (JSON; see README.md and docs/).\n"
    "\n"
    "  --base DIR      the folder that the description's asset folders are relative to\n"
    "                  (default: the description's own folder)\n"
    "  --pack          the packed form: everything under Data in Data.zolt, encrypted with\n"
    "                  the description's archive key when it has one\n"
    "  --pack=folders  the packed form with one archive per folder of Data\n"
    "  -h, --help      print this help\n"
    "\n"
    "Exit status: 0 written, 1 a mistake in the description (the message names its place), 2 a wrong command line.\n";

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    std::string base;
    std::optional<authoring::PackLayout> pack;
    for (bool more = true; more && !args.empty();) {
        if (args.size() >= 2 && args[0] == "--base") {
            base = args[1];
            args.erase(args.begin(), args.begin() + 2);
        } else if (args[0] == "--pack" || args[0] == "--pack=folders") {
            pack = args[0] == "--pack" ? authoring::PackLayout::OneArchive : authoring::PackLayout::ArchivePerFolder;
            args.erase(args.begin());
        } else {
            more = false;
        }
    }
    if (args.size() != 2 || args[0].rfind("-", 0) == 0) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::ifstream f(args[0], std::ios::binary);
    if (!f) {
        std::fprintf(stderr, "gamebuild: cannot read %s\n", args[0].c_str());
        return 1;
    }
    nlohmann::json d;
    try {
        d = nlohmann::json::parse(f, nullptr, true, true);
    } catch (const nlohmann::json::exception& e) {
        std::fprintf(stderr, "gamebuild: %s: %s\n", args[0].c_str(), e.what());
        return 1;
    }
    try {
        authoring::BuildOptions o;
        o.baseDir = base.empty() ? std::filesystem::absolute(args[0]).parent_path() : std::filesystem::path(base);
        authoring::buildGame(d, args[1], o);
        if (pack) {
            const std::string key = d.contains("archiveKey") ? authoring::gameText(d["archiveKey"], "archiveKey") : "";
            authoring::packGameFolder(args[1], key, *pack);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gamebuild: %s: %s\n", args[0].c_str(), e.what());
        return 1;
    }
    return 0;
}
