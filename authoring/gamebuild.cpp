// gamebuild DESCRIPTION.json OUTDIR: writes a game folder from its description.
#include "authoring/GameBuilder.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gamebuild DESCRIPTION.json OUTDIR\n");
        return 2;
    }
    std::ifstream f(argv[1], std::ios::binary);
    if (!f) {
        std::fprintf(stderr, "gamebuild: cannot read %s\n", argv[1]);
        return 1;
    }
    nlohmann::json d;
    try {
        d = nlohmann::json::parse(f, nullptr, true, true);
    } catch (const nlohmann::json::exception& e) {
        std::fprintf(stderr, "gamebuild: %s: %s\n", argv[1], e.what());
        return 1;
    }
    try {
        authoring::BuildOptions o;
        o.baseDir = std::filesystem::absolute(argv[1]).parent_path();
        authoring::buildGame(d, argv[2], o);
    } catch (const authoring::DescriptionError& e) {
        std::fprintf(stderr, "gamebuild: %s: %s\n", argv[1], e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gamebuild: %s\n", e.what());
        return 1;
    }
    return 0;
}
