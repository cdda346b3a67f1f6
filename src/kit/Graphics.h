#pragma once
// Drawing: the 640 x 480 back buffer, graphic handles and every drawing
// operation with the current blend mode, blend parameter and draw brightness.
// All compositing is done in memory (ARGB32), so what a window shows and what a
// headless run saves are the same pixels.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kit {

enum class BlendMode {
    None = 0,           // opaque copy (the image's own transparency still applies)
    Alpha = 1,          // source over destination, alpha x param / 255
    Add = 2,            // destination + source x param / 255, clamped
    Subtract = 3,       // destination - source x param / 255, clamped
    Multiply = 4,       // destination x source / 255
    Invert = 10,        // (255 - source) blended at param
    MultiplyAlpha = 11  // source faded toward white by its alpha, then multiplied
};

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct Graph;       // pixels of one graphic handle (internal)
struct PixelStore;  // shared pixel memory (internal)

class Graphics {
public:
    static constexpr int kScreenWidth = 640;
    static constexpr int kScreenHeight = 480;
    static constexpr Rgb kTransparentKey{254, 0, 254};

    Graphics();
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // --- graphic handles: > 0, never reused; -1 reports a failure ---
    // PNG (with alpha), BMP or JPEG from memory. Images without alpha take the
    // transparent key colour (254, 0, 254) as transparent.
    int createGraphFromMem(const void* data, size_t size);
    // An off-screen work screen, filled only by captureDrawScreen.
    int makeScreen(int w, int h);
    // A graphic from raw ARGB pixels (straight alpha, 0xAARRGGBB).
    int createGraphFromPixels(int w, int h, const uint32_t* argb);
    // A sub-rectangle sharing the parent's pixels (-1 when outside the parent).
    int deriveGraph(int x, int y, int w, int h, int parent);
    bool getGraphSize(int handle, int* w, int* h) const;
    void deleteGraph(int handle);
    void deleteAllGraphs();
    int liveGraphicCount() const { return (int)graphs_.size(); }

    // --- draw state ---
    void setBlend(BlendMode mode, int param);
    BlendMode blendMode() const { return mode_; }
    int blendParam() const { return param_; }
    void setDrawBright(int r, int g, int b);
    Rgb drawBright() const { return bright_; }

    // --- drawing onto the back buffer (x2 / y2 exclusive) ---
    void clearDrawScreen();
    void drawBox(int x1, int y1, int x2, int y2, Rgb colour, bool filled);
    void drawLine(int x1, int y1, int x2, int y2, Rgb colour);
    void drawGraph(int x, int y, int handle, bool trans);
    // Stretched into the rectangle; x2 < x1 or y2 < y1 mirrors.
    void drawExtendGraph(int x1, int y1, int x2, int y2, int handle, bool trans);
    // A sub-rectangle (sx, sy, sw, sh) of the graphic, unscaled at (x, y).
    void drawRectGraph(int x, int y, int sx, int sy, int sw, int sh, int handle, bool trans);
    // A sub-rectangle stretched into (x1, y1)-(x2, y2).
    void drawRectExtendGraph(int x1, int y1, int x2, int y2, int sx, int sy, int sw, int sh, int handle,
                             bool trans);
    // Centred at (cx, cy), scaled by zoom and turned clockwise by angle (radians).
    void drawRotaGraph(double cx, double cy, double zoom, double angle, int handle, bool trans);
    // The graphic's point (ox, oy) lands on (x, y); scaled by zoomX / zoomY and turned about that point.
    void drawRotaGraph2(double x, double y, double ox, double oy, double zoomX, double zoomY, double angle,
                        int handle, bool trans);
    // An 8-bit coverage mask drawn in a colour (text glyphs), optionally scaled.
    void drawCoverage(double x, double y, const uint8_t* mask, int w, int h, int stride, Rgb colour,
                      double scaleX = 1.0, double scaleY = 1.0);

    // The graphic at (x, y) shown through a rule image (stretched over it): where
    // the rule's brightness lies below the border (0..255) the graphic is gone,
    // above it it is drawn, with a soft edge `range` levels wide between. Border
    // 0 draws it whole, 255 not at all. Alpha blending at the blend parameter.
    void drawRuleBlend(int x, int y, int handle, int ruleHandle, int border, int range);

    // Copies the back buffer rectangle into a work screen (or any graphic).
    void captureDrawScreen(int x1, int y1, int x2, int y2, int handle);
    // Saves a rectangle of the back buffer as PNG (compression level 0..9) to an operating-system path.
    bool saveDrawScreenPng(int x1, int y1, int x2, int y2, const std::string& osPath, int level) const;

    // The back buffer, 640 x 480 ARGB (alpha 255), row-major.
    const uint32_t* backBuffer() const;
    uint32_t pixel(int x, int y) const;  // 0xFFRRGGBB
    // Straight-alpha ARGB pixel of a graphic (for tests and tools).
    uint32_t graphPixel(int handle, int x, int y) const;

private:
    struct Rect {
        int x, y, w, h;
    };
    Graph* find(int handle) const;
    int add(std::unique_ptr<Graph> g);
    // Composites `src` (and the optional coverage `mask`) onto the back buffer over
    // `r` with the current blend state. A source pixel for screen (X, Y) is taken at
    // (X + srcDx, Y + srcDy) before the image's own transform. `paramApplied` says
    // the blend parameter is already folded into the source's alpha.
    void compose(void* src, int srcDx, int srcDy, void* mask, int maskDx, int maskDy, Rect r,
                 bool paramApplied);
    void drawTransformed(Graph& g, bool trans, const double m[6], Rect bounds);
    // A graphic's rectangle unscaled: source pixel (X + srcDx, Y + srcDy) for screen (X, Y).
    void drawUnscaled(Graph& g, bool trans, int srcDx, int srcDy, Rect r);
    // The draw brightness as per-channel factors 0xFFRRGGBB.
    uint32_t brightFactors() const;
    // A solid white of the given alpha, made once and kept for the run.
    void* paramMask(int param);

    std::unique_ptr<Graph> back_;
    std::map<int, std::unique_ptr<Graph>> graphs_;
    int nextHandle_ = 1;
    BlendMode mode_ = BlendMode::None;
    int param_ = 255;
    Rgb bright_{255, 255, 255};
    std::vector<uint32_t> scratch_;  // a source rendered before its brightness is applied
    std::vector<uint8_t> coverageScratch_;  // a glyph's coverage in rows that pixman can read
    std::array<void*, 256> paramMasks_{};  // pixman images
};

} // namespace kit
