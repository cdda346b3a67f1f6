// Every JSON example of the README and the docs builds with gamebuild, and the
// README's input script and replay file read. The examples are taken from the
// docs themselves, so that the docs cannot drift away from what the tools take.
//
// An example is a whole description, a part of one ("maps": [...]), a map event
// page, or one or more script commands; "..." stands for whatever the reader
// fills in and is left out. Each is built into a small game that has what the
// examples name: every image or sound file they mention, a tile set with a base
// image and seven autotiles, and common events to call by number or by name.
#include "authoring/GameBuilder.h"
#include "kit/InputScript.h"
#include "shell/ReplayFile.h"
#include "support/ImageFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

using nlohmann::json;

namespace {

struct Block {
    std::string place;  // "docs/maps.md:40"
    std::string language;
    std::string text;
};

std::vector<Block> fencedBlocks(const std::string& relative) {
    std::ifstream f(std::string(SOURCE_ROOT) + "/" + relative);
    EXPECT_TRUE(f.good()) << relative;
    std::vector<Block> out;
    std::string line;
    bool inside = false;
    for (int n = 1; std::getline(f, line); ++n) {
        if (line.rfind("```", 0) == 0) {
            if (!inside) out.push_back({relative + ":" + std::to_string(n), line.substr(3), ""});
            inside = !inside;
        } else if (inside) {
            out.back().text += line + "\n";
        }
    }
    return out;
}

// The example without its "..." placeholders (and the commas beside them);
// texts are kept as they are.
std::string withoutEllipses(const std::string& text) {
    std::string out;
    bool string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (string) {
            out += c;
            if (c == '\\' && i + 1 < text.size()) out += text[++i];
            else if (c == '"') string = false;
        } else if (text.compare(i, 3, "...") == 0) {
            i += 2;
            size_t next = text.find_first_not_of(" \t\n", i + 1);
            if (next != std::string::npos && text[next] == ',') {
                i = next;
            } else {
                const size_t last = out.find_last_not_of(" \t\n");
                if (last != std::string::npos && out[last] == ',') out.erase(last);
            }
        } else {
            string = c == '"';
            out += c;
        }
    }
    return out;
}

// The JSON values written one after another (separated by blanks, commas or // comments).
std::vector<json> values(const std::string& text, const std::string& place) {
    std::vector<json> out;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (std::isspace((unsigned char)c) || c == ',') {
            ++i;
        } else if (text.compare(i, 2, "//") == 0) {
            i = text.find('\n', i);
        } else {
            // One value: up to the end of its brackets or of its string.
            const size_t start = i;
            int depth = 0;
            bool string = false;
            do {
                const char d = text[i];
                if (string) {
                    if (d == '\\') ++i;
                    else if (d == '"') string = false;
                } else if (d == '"') {
                    string = true;
                } else if (d == '{' || d == '[') {
                    ++depth;
                } else if (d == '}' || d == ']') {
                    --depth;
                }
                ++i;
            } while (i < text.size() && (depth > 0 || string));
            const json v = json::parse(text.substr(start, i - start), nullptr, false, true);
            EXPECT_FALSE(v.is_discarded()) << place << ": " << text.substr(start, i - start);
            out.push_back(v);
        }
    }
    return out;
}

// Every text of a JSON value, and the names that callByName calls.
void collect(const json& v, std::set<std::string>& texts, std::set<std::string>& calledNames) {
    if (v.is_string()) texts.insert(v.get<std::string>());
    if (v.is_object() && v.contains("callByName") && v["callByName"].is_string())
        calledNames.insert(v["callByName"].get<std::string>());
    if (v.is_structured())
        for (const json& e : v) collect(e, texts, calledNames);
}

bool isPage(const json& v) {
    return v.is_object() && (v.contains("graphic") || v.contains("conditions") || v.contains("move"));
}

class Examples {
public:
    Examples() {
        const auto png = testsupport::encodePng(256, 256, std::vector<uint32_t>(256 * 256, 0xFF30A050u));
        pngBytes_.assign(png.begin(), png.end());
        dir_.write("assets/MapChip/docs-base.png", pngBytes_);
        dir_.write("assets/MapChip/docs-autotile.png", pngBytes_);
    }

    // Builds one fenced JSON block; "" when it builds, else the mistake.
    std::string build(const Block& b) {
        const std::string text = withoutEllipses(b.text);
        std::set<std::string> texts, called;
        json d = context();
        const json part = json::parse("{" + text + "}", nullptr, false, true);
        if (!part.is_discarded() && part.is_object()) {
            collect(part, texts, called);
            for (auto it = part.begin(); it != part.end(); ++it) d[it.key()] = it.value();
        } else {
            const std::vector<json> list = values(text, b.place);
            for (const json& v : list) collect(v, texts, called);
            if (list.size() == 1 && list[0].is_object() && list[0].contains("title")) {
                d = list[0];
            } else if (!list.empty() && isPage(list[0])) {
                d["maps"][0]["events"] = json::array({{{"x", 1}, {"y", 1}, {"pages", list}}});
            } else {
                d["commonEvents"].push_back({{"name", "Example"}, {"script", list}});
            }
        }
        for (const std::string& name : called)
            if (name.find(".common") == std::string::npos) d["commonEvents"].push_back({{"name", name}});
        provideFiles(texts);
        authoring::BuildOptions o;
        o.baseDir = dir_.path();
        try {
            authoring::buildGame(d, dir_.path() / "game", o);
        } catch (const authoring::DescriptionError& e) {
            return e.what();
        }
        return "";
    }

private:
    // A game for the examples to live in: a tile set, a map for pages, and ten
    // common events to call by number.
    static json context() {
        json d = {{"title", "Examples"}, {"assets", "assets"}};
        d["tileSets"] = json::array({{{"base", "MapChip\\docs-base.png"},
                                      {"autotiles", std::vector<std::string>(7, "MapChip\\docs-autotile.png")}}});
        d["maps"] = json::array({{{"width", 20}, {"height", 15}}});
        d["commonEvents"] = json::array();
        for (int i = 0; i < 10; ++i) d["commonEvents"].push_back({{"name", "Called " + std::to_string(i)}});
        return d;
    }

    // The image and sound files an example names, among the assets.
    void provideFiles(const std::set<std::string>& texts) {
        static const std::regex kFile(R"(^[^\n]*\.(png|ogg|wav|mid)$)", std::regex::icase);
        for (std::string t : texts) {
            if (!std::regex_match(t, kFile)) continue;
            for (char& c : t)
                if (c == '\\') c = '/';
            dir_.write("assets/" + t, pngBytes_);
        }
    }

    testsupport::TempDir dir_;
    std::string pngBytes_;
};

TEST(DocExamples, EveryExampleBuildsAndTheReadmesInputFilesRead) {
    Examples examples;
    int built = 0;
    for (const char* doc : {"README.md", "docs/databases.md", "docs/maps.md", "docs/messages.md", "docs/pictures.md",
                            "docs/scripts.md", "docs/formats.md"})
        for (const Block& b : fencedBlocks(doc)) {
            if (b.language != "json") continue;
            EXPECT_EQ(examples.build(b), "") << b.place << "\n" << b.text;
            ++built;
        }
    EXPECT_GE(built, 20);

    int replays = 0, scripts = 0;
    for (const Block& b : fencedBlocks("README.md")) {
        std::string error;
        if (b.text.rfind("REPLAY 1", 0) == 0) {
            const auto r = shell::parseReplay(b.text, &error);
            ASSERT_TRUE(r.has_value()) << b.place << ": " << error;
            EXPECT_FALSE(r->codes.empty());
            ++replays;
        } else if (std::regex_search(b.text, std::regex(R"(^\d+ (down|up|press) )"))) {
            EXPECT_TRUE(kit::parseInputScript(b.text, &error).has_value()) << b.place << ": " << error;
            ++scripts;
        }
    }
    EXPECT_EQ(replays, 1);
    EXPECT_EQ(scripts, 1);
}

} // namespace
