// A typical busy frame: three full-screen layers, 900 tiles of 32 x 32, 100
// rotated and scaled 64 x 64 sprites and 200 glyphs of text.
#include "kit/Fonts.h"
#include "kit/Graphics.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Fills w × h ARGB pixels and returns the handle from createGraphFromPixels. With alphaEdges set,
// a 4-pixel border gets alpha 0x80; every other pixel is opaque.
int makeGraph(kit::Graphics& g, int w, int h, uint32_t seed, bool alphaEdges) {
    std::vector<uint32_t> px((size_t)w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The seed product wraps modulo 2^32; only its low 24 bits, mixed with the position,
            // become the colour.
            uint32_t c = (seed * 2654435761u) ^ (uint32_t)(x * 131 + y * 71);
            uint32_t a = (alphaEdges && (x < 4 || y < 4 || x >= w - 4 || y >= h - 4)) ? 0x80u : 0xFFu;
            px[(size_t)y * w + x] = (a << 24) | (c & 0xFFFFFF);
        }
    return g.createGraphFromPixels(w, h, px.data());
}

void BusyFrame(benchmark::State& state) {
    kit::Graphics g;
    kit::Fonts fonts(g);
    const int layer = makeGraph(g, 640, 480, 1, false);
    const int panorama = makeGraph(g, 640, 480, 2, true);
    const int fog = makeGraph(g, 640, 480, 3, true);
    const int tiles = makeGraph(g, 256, 256, 4, true);
    std::vector<int> cells;
    // Cuts 64 cells of 32 × 32 from the 256 × 256 sheet in an 8 × 8 grid; for example i = 9 starts
    // at (32, 32).
    for (int i = 0; i < 64; ++i) cells.push_back(g.deriveGraph((i % 8) * 32, (i / 8) * 32, 32, 32, tiles));
    const int sprite = makeGraph(g, 64, 64, 5, true);
    const int font = fonts.createFont("", 22, 6, kit::FontStyle::AntialiasEdge);
    // 20 characters of 10 lines: 200 glyphs (full-width letters).
    std::string line;
    for (int i = 0; i < 20; ++i) line += "\x82\xa0";
    // One call before the loop, so the timed draws find their glyphs already cached.
    fonts.drawString(0, 0, line, kit::Rgb{255, 255, 255}, font);  // glyphs cached before timing

    for (auto _ : state) {
        g.clearDrawScreen();
        g.setBlend(kit::BlendMode::None, 255);
        g.drawGraph(0, 0, layer, false);
        g.drawGraph(0, 0, panorama, true);
        // 30 columns by 30 rows, shifted up and left so that part of the grid falls off screen,
        // with a small vertical jitter from i % 7. For example, i = 31 is drawn at x = -128, y =
        // -205.
        for (int i = 0; i < 900; ++i) g.drawGraph((i % 30) * 32 - 160, (i / 30) * 32 - 240 + (i % 7), cells[i % 64], true);
        g.setBlend(kit::BlendMode::Alpha, 200);
        for (int i = 0; i < 100; ++i)
            g.drawRotaGraph(20 + (i * 37) % 600, 20 + (i * 53) % 440, 1.0 + (i % 3) * 0.5, i * 0.1, sprite, true);
        g.setBlend(kit::BlendMode::Add, 128);
        g.drawGraph(0, 0, fog, true);
        // Blending goes back to None before the text is drawn.
        g.setBlend(kit::BlendMode::None, 255);
        for (int l = 0; l < 10; ++l) fonts.drawString(20, 40 + l * 26, line, kit::Rgb{255, 255, 255}, font);
        benchmark::DoNotOptimize(g.backBuffer());
    }
}
BENCHMARK(BusyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
