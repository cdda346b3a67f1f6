// gamebuild [--base DIR] [--pack[=folders]] DESCRIPTION.json OUTDIR: writes a game folder
// from its description. Relative asset folders are taken from DIR (default: the
// description's folder). --pack writes the packed form: Data\ in "Data.zolt", or with
// "=folders" one archive per folder of Data\, encrypted with the description's archive key.
#include "authoring/GameBuilder.h"
#include "authoring/GamePacker.h"

#include <cstdio>
#include <fstream>
#include <iterator>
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
    "Exit status: 0 written, 1 a mistake in the description (the message names its place; the\n"
    "output folder is then left as it was), 2 a wrong command line.\n";

// "line L, column C" of a byte offset into a text (columns count UTF-8 characters from 1).
std::string lineAndColumn(const std::string& text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if (((unsigned char)text[i] & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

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
    const std::string text((std::istreambuf_iterator<char>(f)), {});
    nlohmann::json d;
    try {
        d = nlohmann::json::parse(text, nullptr, true, true);
    } catch (const nlohmann::json::parse_error& e) {
        // Only the place: the parser's own message quotes what it read, which may be the archive key.
        // (The offset is that of the last byte read, counted from 1.)
        std::fprintf(stderr, "gamebuild: %s: %s: the JSON is not well formed there\n", args[0].c_str(),
                     lineAndColumn(text, e.byte == 0 ? 0 : e.byte - 1).c_str());
        return 1;
    } catch (const nlohmann::json::exception&) {
        std::fprintf(stderr, "gamebuild: %s: the JSON cannot be read\n", args[0].c_str());
        return 1;
    }
    try {
        authoring::BuildOptions o;
        o.baseDir = base.empty() ? std::filesystem::absolute(args[0]).parent_path() : std::filesystem::path(base);
        o.pack = pack;
        authoring::buildGame(d, args[1], o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gamebuild: %s: %s\n", args[0].c_str(), e.what());
        return 1;
    }
    return 0;
}
