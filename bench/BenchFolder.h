#pragma once
// What the benchmarks share: a game folder of their own under the temporary
// folder, and patterned images written into it through the kit.
#include "kit/Kit.h"

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

// Removed with everything in it at the end.
struct Folder {
    fs::path path;
    explicit Folder(const std::string& name) {
        path = fs::temp_directory_path() / (name + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(path / "Data");
    }
    ~Folder() { fs::remove_all(path); }
};

// A PNG of w x h patterned pixels (drawn on the screen, then saved); `alpha`
// gives it a soft alpha pattern instead of opaque pixels.
inline void writeImage(kit::Kit& kit, const fs::path& file, int w, int h, uint32_t seed, bool alpha = false) {
    fs::create_directories(file.parent_path());
    auto& g = kit.graphics();
    std::vector<uint32_t> px((size_t)w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t a = alpha ? (uint32_t)((x * 7 + y * 5) % 256) << 24 : 0xFF000000u;
            px[(size_t)y * w + x] = a | (((seed * 2654435761u) ^ (uint32_t)(x * 131 + y * 71)) & 0xFFFFFF);
        }
    const int graph = g.createGraphFromPixels(w, h, px.data());
    g.clearDrawScreen();
    g.drawGraph(0, 0, graph, false);
    g.saveDrawScreenPng(0, 0, w, h, file.string(), 1);
    g.deleteGraph(graph);
}

} // namespace bench
