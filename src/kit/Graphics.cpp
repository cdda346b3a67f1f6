/*
 * Draws onto the 640 x 480 back buffer with pixman, in memory. Each handle maps to a Graph, a
 * window onto a premultiplied PixelStore that derived graphics and temporary sub-views share, so
 * they all see the same pixels. Every draw call ends in one of three places: compose, the row
 * blender in drawUnscaled, or the affine span drawer for turned graphics. compose uses pixman
 * operators for None, Alpha, Add and Multiply at plain brightness; otherwise it renders the source
 * into scratch_, scales it by brightness and then composites it or combines it by hand. The blend
 * parameter reaches pixman as a cached solid white mask, or is folded into a colour's alpha first.
 */
#include "kit/Graphics.h"

#include "kit/AffineSpan.h"
#include "kit/GraphInternal.h"
#include "kit/PixelOps.h"
#include "kit/RowBlend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kit {
namespace {

// Largest width or height accepted for a new graphic or work screen; at the limit one store holds
// 16384 x 16384 pixels of 4 bytes, 1 GiB.
constexpr int kMaxGraphSide = 16384;

// The colour channels are premultiplied by alpha before being widened; multiplying by 257
// stretches 8 bits to 16, so 255 becomes 65535 and 128 becomes 32896.
pixman_image_t* solidImage(Rgb c, int alpha) {
    pixman_color_t pc;
    // pixman takes premultiplied 16-bit channels.
    pc.alpha = (uint16_t)(alpha * 257);
    pc.red = (uint16_t)(mulDiv255(c.r, alpha) * 257);
    pc.green = (uint16_t)(mulDiv255(c.g, alpha) * 257);
    pc.blue = (uint16_t)(mulDiv255(c.b, alpha) * 257);
    return pixman_image_create_solid_fill(&pc);
}

// m is row-major 2x3, m[0..2] for x and m[3..5] for y. pixman maps destination coordinates to
// source ones, so callers pass the inverse of where the image lands. Nearest filtering keeps
// pixels sharp, with no mixing of neighbours.
void setAffine(pixman_image_t* img, const double m[6]) {
    pixman_f_transform ft;
    ft.m[0][0] = m[0]; ft.m[0][1] = m[1]; ft.m[0][2] = m[2];
    ft.m[1][0] = m[3]; ft.m[1][1] = m[4]; ft.m[1][2] = m[5];
    ft.m[2][0] = 0;    ft.m[2][1] = 0;    ft.m[2][2] = 1;
    pixman_transform t;
    pixman_transform_from_pixman_f_transform(&t, &ft);
    pixman_image_set_transform(img, &t);
    pixman_image_set_filter(img, PIXMAN_FILTER_NEAREST, nullptr, 0);
}

// Combines premultiplied source rows with opaque destination rows channel by
// channel; `channel(source, destination, sourceAlpha)` gives the unclamped result.
template <typename Channel>
void combineRows(const uint32_t* src, int srcStride, uint32_t* dst, int dstStride, int w, int h, Channel channel) {
    // A fully transparent source pixel leaves the destination untouched; any other pixel yields an
    // opaque result, as the back buffer is opaque.
    for (int y = 0; y < h; ++y) {
        const uint32_t* srow = src + (size_t)y * srcStride;
        uint32_t* drow = dst + (size_t)y * dstStride;
        for (int x = 0; x < w; ++x) {
            const uint32_t s = srow[x];
            const uint32_t sa = s >> 24;
            if (sa == 0) continue;
            const uint32_t dp = drow[x];
            uint32_t out = 0xFF000000u;
            // sh = 0, 8, 16 visits blue, green and red; the source alpha goes to channel as its
            // own argument rather than as a channel.
            for (int sh = 0; sh <= 16; sh += 8) {
                const int v = channel((int)((s >> sh) & 255), (int)((dp >> sh) & 255), sa);
                // The clamp turns Subtract's negative results into 0 and any sum above 255 into
                // 255.
                out |= (uint32_t)std::clamp(v, 0, 255) << sh;
            }
            drow[x] = out;
        }
    }
}

} // namespace

// Opaque pixels pass unchanged and alpha 0 maps to 0 whatever the colour, so every fully
// transparent pixel is stored the same way.
uint32_t premultiply(uint32_t argb) {
    uint32_t a = argb >> 24;
    if (a == 255) return argb;
    if (a == 0) return 0;
    return (a << 24) | (mulDiv255((argb >> 16) & 255, a) << 16) | (mulDiv255((argb >> 8) & 255, a) << 8) |
           mulDiv255(argb & 255, a);
}

// Each channel is divided by alpha with rounding (a / 2 added first) and capped at 255; channel 64
// at alpha 128 gives (16320 + 64) / 128 = 128.
uint32_t unpremultiply(uint32_t p) {
    uint32_t a = p >> 24;
    if (a == 255 || a == 0) return a == 0 ? 0 : p;
    auto ch = [&](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (ch((p >> 16) & 255) << 16) | (ch((p >> 8) & 255) << 8) | ch(p & 255);
}

// Both images point into the shared store at (x0, y0) with the store's full row stride, so a
// derived rectangle's rows skip the parent's pixels beside it. A failed creation leaves a null
// image, which add rejects.
Graph::Graph(std::shared_ptr<PixelStore> s, int x, int y, int width, int height)
    : store(std::move(s)), x0(x), y0(y), w(width), h(height) {
    img = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, bits(), stride());
    opaque = pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, bits(), stride());
}

// Only the images are released here; the store goes when the last Graph holding it is destroyed.
Graph::~Graph() {
    if (img) pixman_image_unref(img);
    if (opaque) pixman_image_unref(opaque);
}

// The back buffer starts opaque black and is kept outside graphs_, so no handle can delete it.
Graphics::Graphics() {
    auto store = std::make_shared<PixelStore>();
    store->w = kScreenWidth;
    store->h = kScreenHeight;
    store->px.assign((size_t)kScreenWidth * kScreenHeight, 0xFF000000u);
    back_ = std::make_unique<Graph>(store, 0, 0, kScreenWidth, kScreenHeight);
}

// Only masks made by paramMask are non-null here; each Graph releases its own images.
Graphics::~Graphics() {
    for (void* m : paramMasks_)
        if (m) pixman_image_unref(static_cast<pixman_image_t*>(m));
}

Graph* Graphics::find(int handle) const {
    auto it = graphs_.find(handle);
    return it == graphs_.end() ? nullptr : it->second.get();
}

// Handles come from a counter starting at 1 and are never handed out twice; a Graph whose images
// could not be made is dropped and reported as -1.
int Graphics::add(std::unique_ptr<Graph> g) {
    if (!g->img || !g->opaque) return -1;
    int h = nextHandle_++;
    graphs_[h] = std::move(g);
    return h;
}

// argb must hold w * h row-major pixels without padding; each is premultiplied as it is stored.
int Graphics::createGraphFromPixels(int w, int h, const uint32_t* argb) {
    if (w <= 0 || h <= 0 || w > kMaxGraphSide || h > kMaxGraphSide) return -1;
    auto store = std::make_shared<PixelStore>();
    store->w = w;
    store->h = h;
    store->px.resize((size_t)w * h);
    for (size_t i = 0; i < store->px.size(); ++i) store->px[i] = premultiply(argb[i]);
    return add(std::make_unique<Graph>(store, 0, 0, w, h));
}

int Graphics::createGraphFromMem(const void* data, size_t size) {
    int w, h;
    std::vector<uint32_t> argb;
    if (!data || !decodeImage(data, size, &w, &h, &argb)) return -1;
    return createGraphFromPixels(w, h, argb.data());
}

// A work screen starts opaque black, like the back buffer.
int Graphics::makeScreen(int w, int h) {
    if (w <= 0 || h <= 0 || w > kMaxGraphSide || h > kMaxGraphSide) return -1;
    auto store = std::make_shared<PixelStore>();
    store->w = w;
    store->h = h;
    store->px.assign((size_t)w * h, 0xFF000000u);
    return add(std::make_unique<Graph>(store, 0, 0, w, h));
}

// The rectangle must lie wholly inside the parent; x > p->w - w is x + w > p->w without overflow,
// so a 100-wide parent refuses x 60, w 50. Offsets add to the parent's, so nested derivations
// still point into the first store.
int Graphics::deriveGraph(int x, int y, int w, int h, int parent) {
    Graph* p = find(parent);
    if (!p || x < 0 || y < 0 || w <= 0 || h <= 0 || x > p->w - w || y > p->h - h) return -1;
    return add(std::make_unique<Graph>(p->store, p->x0 + x, p->y0 + y, w, h));
}

bool Graphics::getGraphSize(int handle, int* w, int* h) const {
    Graph* g = find(handle);
    if (!g) return false;
    if (w) *w = g->w;
    if (h) *h = g->h;
    return true;
}

// The pixels live on while any other Graph shares the store.
void Graphics::deleteGraph(int handle) { graphs_.erase(handle); }
void Graphics::deleteAllGraphs() { graphs_.clear(); }

// The parameter is clamped, so setBlend(Alpha, 300) stores 255.
void Graphics::setBlend(BlendMode mode, int param) {
    mode_ = mode;
    param_ = std::clamp(param, 0, 255);
}

void Graphics::setDrawBright(int r, int g, int b) {
    bright_ = Rgb{(uint8_t)std::clamp(r, 0, 255), (uint8_t)std::clamp(g, 0, 255), (uint8_t)std::clamp(b, 0, 255)};
}

// Brightness sits in the colour channels under alpha 255, the per-channel factor form that
// scalePixels and blendRowsBright take.
uint32_t Graphics::brightFactors() const {
    return 0xFF000000u | ((uint32_t)bright_.r << 16) | ((uint32_t)bright_.g << 8) | bright_.b;
}

const uint32_t* Graphics::backBuffer() const { return back_->bits(); }

// Reads outside the screen give 0; reads inside always report alpha 255.
uint32_t Graphics::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return 0;
    return back_->bits()[(size_t)y * kScreenWidth + x] | 0xFF000000u;
}

// The offset into the shared store makes the store's width, not the graphic's, the row length.
uint32_t Graphics::graphPixel(int handle, int x, int y) const {
    Graph* g = find(handle);
    if (!g || x < 0 || y < 0 || x >= g->w || y >= g->h) return 0;
    return unpremultiply(g->bits()[(size_t)y * g->store->w + x]);
}

void Graphics::clearDrawScreen() {
    std::fill(back_->store->px.begin(), back_->store->px.end(), 0xFF000000u);
}

void Graphics::compose(void* srcV, int srcDx, int srcDy, void* maskV, int maskDx, int maskDy, Rect r,
                       bool paramApplied) {
    auto* src = static_cast<pixman_image_t*>(srcV);
    auto* mask = static_cast<pixman_image_t*>(maskV);
    // Clip to the screen.
    int x1 = std::max(r.x, 0), y1 = std::max(r.y, 0);
    int x2 = std::min(r.x + r.w, kScreenWidth), y2 = std::min(r.y + r.h, kScreenHeight);
    if (x1 >= x2 || y1 >= y2) return;
    const int w = x2 - x1, h = y2 - y1;
    // paramApplied means drawCoverage already put the parameter into the colour's alpha, so it is
    // not applied twice; a zero parameter in any mode but None draws nothing.
    const int param = (mode_ == BlendMode::None || paramApplied) ? 255 : param_;
    if (param == 0 && mode_ != BlendMode::None) return;
    pixman_image_t* dst = back_->img;

    pixman_op_t op = PIXMAN_OP_OVER;
    bool pixmanMode = true;
    // These four modes map to pixman operators; Subtract, Invert and MultiplyAlpha are combined by
    // hand further down.
    switch (mode_) {
        case BlendMode::None:
        case BlendMode::Alpha: op = PIXMAN_OP_OVER; break;
        case BlendMode::Add: op = PIXMAN_OP_ADD; break;
        case BlendMode::Multiply: op = PIXMAN_OP_MULTIPLY; break;
        default: pixmanMode = false; break;
    }
    // White brightness leaves pixels as they are, so pixman can composite straight from the
    // source.
    const bool plainBright = bright_ == Rgb{255, 255, 255};

    if (pixmanMode && plainBright) {
        // pixman takes a single mask, so when a coverage mask is given no parameter mask is added
        // here. Otherwise, a parameter below 255 brings in the cached white mask, whose alpha
        // scales the source.
        auto* pm = static_cast<pixman_image_t*>(param < 255 && !mask ? paramMask(param) : nullptr);
        pixman_image_composite32(op, src, mask ? mask : pm, dst, x1 + srcDx, y1 + srcDy, x1 + maskDx,
                                 y1 + maskDy, x1, y1, w, h);
        return;
    }

    // General path: render the source into the scratch buffer, apply brightness, then combine.
    // SRC writes every pixel of the rectangle, so the buffer needs no clearing.
    if (scratch_.size() < (size_t)w * h) scratch_.resize((size_t)w * h);
    uint32_t* t = scratch_.data();
    pixman_image_t* tmp = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, t, w * 4);
    if (!tmp) return;
    // tmp starts at (0, 0), so the offsets x1 + srcDx and y1 + srcDy pick the same source pixels
    // the direct path would.
    pixman_image_composite32(PIXMAN_OP_SRC, src, mask, tmp, x1 + srcDx, y1 + srcDy, x1 + maskDx, y1 + maskDy, 0,
                             0, w, h);
    if (!plainBright) scalePixels(t, (size_t)w * h, brightFactors());
    if (pixmanMode) {
        pixman_image_composite32(op, tmp, static_cast<pixman_image_t*>(param < 255 ? paramMask(param) : nullptr), dst,
                                 0, 0, 0, 0, x1, y1, w, h);
        pixman_image_unref(tmp);
        return;
    }
    pixman_image_unref(tmp);
    // d is the clipped rectangle's top-left in the back buffer; its rows step by the store's
    // width.
    uint32_t* d = back_->bits() + (size_t)y1 * back_->store->w + x1;
    const int ds = back_->store->w;
    switch (mode_) {
        case BlendMode::Subtract:
            // Subtract takes the premultiplied source channel, scaled by the parameter, off the
            // destination; combineRows stops the result at 0.
            combineRows(t, w, d, ds, w, h, [param](int sc, int dc, uint32_t) { return dc - (int)mulDiv255(sc, param); });
            break;
        case BlendMode::Invert:
            // Invert keeps 255 - a of the destination, where a is the source alpha at the
            // parameter, and adds the inverted premultiplied source (sa - sc) at the parameter;
            // opaque white at 255 gives 0.
            combineRows(t, w, d, ds, w, h, [param](int sc, int dc, uint32_t sa) {
                const uint32_t a = mulDiv255(sa, param);
                return (int)(mulDiv255(dc, 255 - a) + mulDiv255(sa - sc, param));
            });
            break;
        default:  // MultiplyAlpha
            // MultiplyAlpha fades the source toward white where its alpha times the parameter is
            // low, then multiplies the destination by it. A nearly transparent pixel gives faded
            // near 255 and keeps the destination; opaque black gives 0.
            combineRows(t, w, d, ds, w, h, [param](int sc, int dc, uint32_t sa) {
                const uint32_t a = mulDiv255(sa, param);
                const int faded = (int)mulDiv255(sc, param) + 255 - (int)a;
                return (int)mulDiv255(dc, std::clamp(faded, 0, 255));
            });
            break;
    }
}

void* Graphics::paramMask(int param) {
    void*& m = paramMasks_[(size_t)param];
    if (!m) m = solidImage(Rgb{255, 255, 255}, param);
    return m;
}

// Swapped corners are put in order first. An outline is four filled boxes one pixel thick: top
// row, bottom row, then the two sides between them, so each corner is drawn once.
void Graphics::drawBox(int x1, int y1, int x2, int y2, Rgb c, bool filled) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (!filled) {
        drawBox(x1, y1, x2, y1 + 1, c, true);
        drawBox(x1, y2 - 1, x2, y2, c, true);
        drawBox(x1, y1 + 1, x1 + 1, y2 - 1, c, true);
        drawBox(x2 - 1, y1 + 1, x2, y2 - 1, c, true);
        return;
    }
    // A plain colour takes the draw brightness itself, so it is drawn in one step.
    const Rgb lit{(uint8_t)mulDiv255(c.r, bright_.r), (uint8_t)mulDiv255(c.g, bright_.g),
                  (uint8_t)mulDiv255(c.b, bright_.b)};
    const Rgb bright = bright_;
    bright_ = Rgb{255, 255, 255};
    pixman_image_t* s = solidImage(lit, 255);
    compose(s, 0, 0, nullptr, 0, 0, Rect{x1, y1, x2 - x1, y2 - y1}, false);
    pixman_image_unref(s);
    bright_ = bright;
}

void Graphics::drawLine(int x1, int y1, int x2, int y2, Rgb c) {
    int bx = std::min(x1, x2), by = std::min(y1, y2);
    // The mask spans the line's bounding box, so (0,0)-(3,1) gives w 4 and h 2; a line spanning
    // more than four screens in either direction is skipped to bound the mask.
    int w = std::abs(x2 - x1) + 1, h = std::abs(y2 - y1) + 1;
    if (w > 4 * kScreenWidth || h > 4 * kScreenHeight) return;
    std::vector<uint8_t> mask((size_t)w * h, 0);
    // Bresenham, end point excluded as the kit's lines are.
    int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy, x = x1, y = y1;
    // The loop stops on reaching the end point before marking it, so (0,0)-(3,0) marks x 0, 1 and
    // 2.
    while (!(x == x2 && y == y2)) {
        mask[(size_t)(y - by) * w + (x - bx)] = 255;
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
    // A line from a point to itself marks nothing and draws nothing.
    if (x1 == x2 && y1 == y2) return;
    drawCoverage(bx, by, mask.data(), w, h, w, c);
}

void Graphics::drawCoverage(double x, double y, const uint8_t* mask, int w, int h, int stride, Rgb c,
                            double scaleX, double scaleY) {
    if (w <= 0 || h <= 0 || scaleX == 0 || scaleY == 0) return;
    // pixman wants 4-byte aligned rows: copy into a padded buffer.
    const int pstride = (w + 3) & ~3;
    if (coverageScratch_.size() < (size_t)pstride * h) coverageScratch_.resize((size_t)pstride * h);
    uint8_t* padded = coverageScratch_.data();
    for (int r = 0; r < h; ++r) std::memcpy(padded + (size_t)r * pstride, mask + (size_t)r * stride, w);
    pixman_image_t* m = pixman_image_create_bits(PIXMAN_a8, w, h, reinterpret_cast<uint32_t*>(padded), pstride);
    if (!m) return;
    // Except under None, the blend parameter becomes the colour's alpha, and compose is told the
    // parameter is already applied.
    const bool fold = mode_ != BlendMode::None;
    pixman_image_t* s = solidImage(c, fold ? param_ : 255);
    if (scaleX == 1.0 && scaleY == 1.0 && x == std::floor(x) && y == std::floor(y)) {
        int ix = (int)x, iy = (int)y;
        // Mask offsets -ix, -iy make screen (ix, iy) read mask (0, 0).
        compose(s, 0, 0, m, -ix, -iy, Rect{ix, iy, w, h}, true);
    } else {
        double x2 = x + w * scaleX, y2 = y + h * scaleY;
        // The inverse of screen = x + mask * scale is mask = (screen - x) / scale; with scaleX 2
        // and x 10, screen 14 reads mask 2.
        double m6[6] = {1.0 / scaleX, 0, -x / scaleX, 0, 1.0 / scaleY, -y / scaleY};
        setAffine(m, m6);
        // The box is rounded outwards; min and max also order the corners when a negative scale
        // mirrors.
        int bx1 = (int)std::floor(std::min(x, x2)), by1 = (int)std::floor(std::min(y, y2));
        int bx2 = (int)std::ceil(std::max(x, x2)), by2 = (int)std::ceil(std::max(y, y2));
        compose(s, 0, 0, m, 0, 0, Rect{bx1, by1, bx2 - bx1, by2 - by1}, true);
    }
    pixman_image_unref(s);
    pixman_image_unref(m);
}

void Graphics::drawGraph(int x, int y, int handle, bool trans) {
    Graph* g = find(handle);
    if (!g) return;
    // srcDx = -x and srcDy = -y make screen (x, y) read the graphic's (0, 0).
    drawUnscaled(*g, trans, -x, -y, Rect{x, y, g->w, g->h});
}

void Graphics::drawRectGraph(int x, int y, int sx, int sy, int sw, int sh, int handle, bool trans) {
    Graph* g = find(handle);
    if (!g) return;
    // Keep the source rectangle inside the graphic.
    if (sx < 0) { x -= sx; sw += sx; sx = 0; }
    if (sy < 0) { y -= sy; sh += sy; sy = 0; }
    sw = std::min(sw, g->w - sx);
    sh = std::min(sh, g->h - sy);
    if (sw <= 0 || sh <= 0) return;
    drawUnscaled(*g, trans, sx - x, sy - y, Rect{x, y, sw, sh});
}

void Graphics::drawUnscaled(Graph& g, bool trans, int srcDx, int srcDy, Rect r) {
    const bool rowMode = mode_ == BlendMode::None || mode_ == BlendMode::Alpha || mode_ == BlendMode::Add;
    // Only rows drawn in None, Alpha or Add under a tinted brightness are blended here, with
    // brightness and the parameter in one pass; everything else goes to compose.
    if (!rowMode || bright_ == Rgb{255, 255, 255}) {
        // pixman's own fast paths serve the plain brightness.
        compose(g.view(trans), srcDx, srcDy, nullptr, 0, 0, r, false);
        return;
    }
    const int x1 = std::max(r.x, 0), y1 = std::max(r.y, 0);
    const int x2 = std::min(r.x + r.w, kScreenWidth), y2 = std::min(r.y + r.h, kScreenHeight);
    if (x1 >= x2 || y1 >= y2) return;
    const int param = mode_ == BlendMode::None ? 255 : param_;
    if (param == 0) return;
    const uint32_t* src = g.bits() + (size_t)(y1 + srcDy) * g.store->w + (x1 + srcDx);
    uint32_t* dst = back_->bits() + (size_t)y1 * back_->store->w + x1;
    // The fourth argument is 0 for a transparent draw and 0xFF000000 otherwise; the brightness
    // factors lose their alpha byte.
    blendRowsBright(src, g.store->w, trans ? 0 : 0xFF000000u, dst, back_->store->w, x2 - x1, y2 - y1,
                    brightFactors() & 0x00FFFFFFu, (uint32_t)param, mode_ == BlendMode::Add ? SpanOp::Add : SpanOp::Over);
}

void Graphics::drawTransformed(Graph& g, bool trans, const double m[6], Rect bounds) {
    // m maps screen to source; any shear or rotation term counts as turned.
    const bool rotated = m[1] != 0 || m[3] != 0;
    const bool spanMode = mode_ == BlendMode::None || mode_ == BlendMode::Alpha || mode_ == BlendMode::Add;
    if (rotated && spanMode && bright_ == Rgb{255, 255, 255}) {
        // Turned graphics: only the covered pixels are visited.
        int x1 = std::max(bounds.x, 0), y1 = std::max(bounds.y, 0);
        int x2 = std::min(bounds.x + bounds.w, kScreenWidth), y2 = std::min(bounds.y + bounds.h, kScreenHeight);
        if (x1 >= x2 || y1 >= y2) return;
        AffineSource src{g.bits(), g.store->w, g.w, g.h, !trans};
        drawAffineSpans(src, back_->bits(), back_->store->w, x1, y1, x2, y2, m,
                        mode_ == BlendMode::Add ? SpanOp::Add : SpanOp::Over, mode_ == BlendMode::None ? 255 : param_);
        return;
    }
    // A private view, so the graphic's own image never carries a transform.
    pixman_image_t* v = pixman_image_create_bits(trans ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, g.w, g.h, g.bits(),
                                                 g.stride());
    if (!v) return;
    setAffine(v, m);
    compose(v, 0, 0, nullptr, 0, 0, bounds, false);
    pixman_image_unref(v);
}

void Graphics::drawExtendGraph(int x1, int y1, int x2, int y2, int handle, bool trans) {
    Graph* g = find(handle);
    if (!g) return;
    drawRectExtendGraph(x1, y1, x2, y2, 0, 0, g->w, g->h, handle, trans);
}

void Graphics::drawRectExtendGraph(int x1, int y1, int x2, int y2, int sx, int sy, int sw, int sh, int handle,
                                   bool trans) {
    Graph* g = find(handle);
    // An empty destination, or a source rectangle not wholly inside the graphic, draws nothing.
    if (!g || x1 == x2 || y1 == y2) return;
    if (sx < 0 || sy < 0 || sw <= 0 || sh <= 0 || sx > g->w - sw || sy > g->h - sh) return;
    // The same size as the source needs no scaling and takes the unscaled path.
    if (x2 - x1 == sw && y2 - y1 == sh) {
        drawRectGraph(x1, y1, sx, sy, sw, sh, handle, trans);
        return;
    }
    // A temporary Graph on the stack shares the store, so the source rectangle becomes its own
    // image starting at (0, 0).
    Graph sub(g->store, g->x0 + sx, g->y0 + sy, sw, sh);
    double W = x2 - x1, H = y2 - y1;
    // Screen X reads source (X - x1) * sw / W; with x1 20, x2 120 and sw 50, screen 70 reads 25. A
    // negative W from x2 < x1 mirrors.
    double m[6] = {sw / W, 0, -x1 * sw / W, 0, sh / H, -y1 * sh / H};
    drawTransformed(sub, trans, m, Rect{std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)});
}

void Graphics::drawRotaGraph(double cx, double cy, double zoom, double angle, int handle, bool trans) {
    Graph* g = find(handle);
    if (!g) return;
    // The graphic's centre is the turning point.
    drawRotaGraph2(cx, cy, g->w / 2.0, g->h / 2.0, zoom, zoom, angle, handle, trans);
}

void Graphics::drawRotaGraph2(double x, double y, double ox, double oy, double zx, double zy, double angle,
                              int handle, bool trans) {
    Graph* g = find(handle);
    if (!g || zx == 0 || zy == 0 || !std::isfinite(zx) || !std::isfinite(zy) || !std::isfinite(angle)) return;
    const double c = std::cos(angle), s = std::sin(angle);
    // Screen = P + R(angle) * S * (src - o); the transform needs the inverse.
    double m[6];
    m[0] = c / zx;  m[1] = s / zx;
    m[3] = -s / zy; m[4] = c / zy;
    m[2] = ox - (m[0] * x + m[1] * y);
    m[5] = oy - (m[3] * x + m[4] * y);
    double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
    const double corners[4][2] = {{0, 0}, {(double)g->w, 0}, {0, (double)g->h}, {(double)g->w, (double)g->h}};
    // The four corners mapped to the screen give the bounding box; a box wholly off-screen draws
    // nothing.
    for (const auto& k : corners) {
        double px = (k[0] - ox) * zx, py = (k[1] - oy) * zy;
        double sx = x + c * px - s * py, sy = y + s * px + c * py;
        minX = std::min(minX, sx); maxX = std::max(maxX, sx);
        minY = std::min(minY, sy); maxY = std::max(maxY, sy);
    }
    if (maxX < 0 || maxY < 0 || minX > kScreenWidth || minY > kScreenHeight) return;
    // The box is limited to one pixel beyond the screen, so it stays small and fits in int.
    minX = std::max(minX, -1.0); minY = std::max(minY, -1.0);
    maxX = std::min(maxX, kScreenWidth + 1.0); maxY = std::min(maxY, kScreenHeight + 1.0);
    Rect b{(int)std::floor(minX), (int)std::floor(minY), 0, 0};
    b.w = (int)std::ceil(maxX) - b.x;
    b.h = (int)std::ceil(maxY) - b.y;
    drawTransformed(*g, trans, m, b);
}

void Graphics::captureDrawScreen(int x1, int y1, int x2, int y2, int handle) {
    Graph* g = find(handle);
    if (!g) return;
    x1 = std::max(x1, 0); y1 = std::max(y1, 0);
    // Clipped both to the screen and to the graphic's size; (x1, y1) lands at the graphic's (0,
    // 0), and SRC overwrites it wholesale, alpha included.
    x2 = std::min({x2, kScreenWidth, x1 + g->w}); y2 = std::min({y2, kScreenHeight, y1 + g->h});
    if (x1 >= x2 || y1 >= y2) return;
    pixman_image_composite32(PIXMAN_OP_SRC, back_->img, nullptr, g->img, x1, y1, 0, 0, 0, 0, x2 - x1, y2 - y1);
}

bool Graphics::saveDrawScreenPng(int x1, int y1, int x2, int y2, const std::string& path, int level) const {
    x1 = std::max(x1, 0); y1 = std::max(y1, 0);
    x2 = std::min(x2, kScreenWidth); y2 = std::min(y2, kScreenHeight);
    if (x1 >= x2 || y1 >= y2) return false;
    // The back buffer's rows are kScreenWidth * 4 bytes apart.
    return writePng(path, back_->bits() + (size_t)y1 * kScreenWidth + x1, x2 - x1, y2 - y1, kScreenWidth * 4,
                    level);
}

} // namespace kit
