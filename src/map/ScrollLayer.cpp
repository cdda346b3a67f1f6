/*
 * Keeps a panorama or fog image in step with the settings it is bound to, moves its offsets each
 * frame and draws it wrapped around its own edges. draw first notices a changed text flag, a
 * pending reload or a number that differs from current_, and reselects. Selection clears the
 * image, loads it through the graphic cache, writes the number, text and speeds back into the
 * settings, and shows an error screen on failure. step then works out the offsets again from the
 * last drift inputs. Offsets are in eighths of a pixel, wrapped to the image size.
 */
#include "map/ScrollLayer.h"

#include "core/ErrorReporter.h"
#include "core/Text.h"
#include "kit/Kit.h"
#include "map/GraphicCache.h"
#include "map/MapEffects.h"
#include "map/MapRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace map {

namespace {

// A remainder that is never negative; for example wrap(-3, 16) is 13. n is never 0 here, because
// the spans come from w_ and h_, which are at least 1.
int64_t wrap(int64_t v, int64_t n) {
    const int64_t r = v % n;
    return r < 0 ? r + n : r;
}

// A line of the text form as a decimal number (0 when it holds none).
int32_t number(const std::string& line) {
    // strtoll reads any leading whitespace, sign and digits, so "12abc" gives 12. The result is
    // clamped into the int32 range.
    const long long v = std::strtoll(line.c_str(), nullptr, 10);
    return (int32_t)std::clamp<long long>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '\n') out.emplace_back();
        else if (c != '\r') out.back() += c;
    }
    return out;
}

kit::BlendMode fogBlend(int32_t type) {
    if (type <= 0) return kit::BlendMode::Alpha;
    if (type == 1) return kit::BlendMode::Add;
    if (type == 2) return kit::BlendMode::Subtract;
    return kit::BlendMode::Multiply;
}

} // namespace

void ScrollLayer::reset() {
    clearImage();
    current_ = -1;
    reload_ = true;
    // Divisor 0 keeps the layer fixed to the screen until the settings give another value.
    if (s_.divisor) *s_.divisor = 0;
}

void ScrollLayer::clearImage() {
    slot_ = -1;
    // A 2-by-2 size keeps the wrap spans non-zero while no image is loaded.
    w_ = h_ = 2;
    accX_ = accY_ = offX_ = offY_ = 0;
}

bool ScrollLayer::load(const std::string& fileName) {
    // An empty name fails here without asking the cache.
    if (fileName.empty() || !cache_.load(fileName, 1, 1, GraphicCache::Grid::Counts)) return false;
    const int slot = cache_.slot(fileName);
    int w = 0, h = 0;
    if (slot < 0 || !cache_.imageSize(slot, &w, &h) || w < 1 || h < 1) return false;
    slot_ = slot;
    w_ = w;
    h_ = h;
    return true;
}

void ScrollLayer::selectByNumber() {
    const int32_t n = *s_.number;
    clearImage();
    // The number counts as chosen even when its image is missing, so the error shows once.
    current_ = n;
    // Only -1 clears the text; other negative numbers load nothing but keep it.
    if (n == -1) s_.text->clear();
    if (n < 0 || !imageList) return;
    const LayerImage e = imageList(n);
    // An entry with no file name shows no error, and its speeds still apply.
    if (!e.fileName.empty()) {
        if (load(e.fileName)) {
            *s_.text = e.fileName;
        } else {
            errors_.showErrorScreen(
                core::formatText(kind_ == Kind::Panorama ? "遠景画像%d番に変更されましたが、画像がありません！"
                                                         : "フォグ画像%d番に変更されましたが、画像がありません！",
                                 {n}),
                e.fileName, "");
        }
    }
    *s_.speedX = e.speedX;
    *s_.speedY = e.speedY;
    // An entry without a divisor keeps the current one.
    if (e.hasDivisor) *s_.divisor = e.divisor;
    // Applies the new speeds once right away, using the last drift inputs.
    step();
}

void ScrollLayer::selectByText() {
    *s_.textChanged = false;
    const std::vector<std::string> l = lines(*s_.text);
    if (l.size() > 1) *s_.speedX = number(l[1]);
    if (l.size() > 2) *s_.speedY = number(l[2]);
    if (l.size() > 3) *s_.divisor = std::clamp(number(l[3]), -1, 1);
    clearImage();
    if (l[0].empty()) {
        *s_.number = current_ = -1;
        return;
    }
    if (load(l[0])) {
        *s_.number = current_ = -2;
        return;
    }
    // On failure current_ takes the unchanged number, so draw does not retry every frame and the
    // error appears once.
    current_ = *s_.number;
    errors_.showErrorScreen(core::sjis(kind_ == Kind::Panorama ? "遠景画像が変更されましたが、以下の画像はありません！"
                                                               : "フォグ画像が変更されましたが、以下の画像はありません！"),
                            l[0], "");
}

void ScrollLayer::drift(int frameStep, int scrollX, int scrollY, int shakeX, int shakeY) {
    // At least 1, because the fog divides its speed by it.
    frameStep_ = std::max(frameStep, 1);
    scrollX_ = scrollX;
    scrollY_ = scrollY;
    shakeX_ = shakeX;
    shakeY_ = shakeY;
    if (slot_ >= 0) step();
}

// Offsets in eighths of a pixel: the drift, the camera divided by the parallax
// (scroll in quarter pixels, so times 2), and the shake added as it is.
void ScrollLayer::step() {
    if (!bound()) return;
    const int64_t f = frameStep_, spanX = 8LL * w_, spanY = 8LL * h_;
    const bool panorama = kind_ == Kind::Panorama;
    // The panorama speed is multiplied by the frame step and the fog speed is divided by it with
    // integer division. For example, fog speed 3 at frame step 2 moves 1 per step.
    accX_ = wrap(accX_ + (panorama ? (int64_t)*s_.speedX * f : *s_.speedX / f), spanX);
    accY_ = wrap(accY_ + (panorama ? (int64_t)*s_.speedY * f : *s_.speedY / f), spanY);
    const int64_t d = *s_.divisor;
    // Example: scrollX 100 with divisor 2 gives -200 / 2 = -100 eighths. A divisor of -1 flips the
    // sign so the layer moves against the camera.
    const int64_t px = d != 0 ? -((int64_t)scrollX_ * 2) / d : 0, py = d != 0 ? -((int64_t)scrollY_ * 2) / d : 0;
    offX_ = wrap(accX_ + px + shakeX_, spanX);
    offY_ = wrap(accY_ + py + shakeY_, spanY);
}

void ScrollLayer::draw(int scale, const MapEffects& effects) {
    if (!bound()) return;
    // A text change takes priority. A number of -2 with text present parses the text again instead
    // of looking up -2.
    if (*s_.textChanged) selectByText();
    else if (reload_ || *s_.number != current_) {
        if (*s_.number == -2 && !s_.text->empty()) selectByText();
        else selectByNumber();
    }
    reload_ = false;
    const int handle = cache_.handle(slot_, 0);
    // Nothing is drawn for "none" or when the cache has no handle for the slot.
    if (current_ == -1 || handle <= 0) return;

    kit::Graphics& g = kit_.graphics();
    const bool fog = kind_ == Kind::Fog;
    // A missing blend pointer means alpha and a missing opacity means 255; opacity is clamped to
    // 0..255.
    if (fog) g.setBlend(fogBlend(s_.blend ? *s_.blend : 0), s_.opacity ? std::clamp(*s_.opacity, 0, 255) : 255);
    else g.setBlend(kit::BlendMode::None, 255);
    const int zoom = effects.zoomPercent();
    // Drawn unstretched only when scale times zoom percent is exactly 100.
    const bool plain = (int64_t)scale * zoom == 100;
    // Whole-pixel offsets; the remaining eighths are used only for rounding when stretched.
    int cx = (int)(offX_ / 8), cy = (int)(offY_ / 8);
    if (!plain) {
        // Stretched, half pixels round up.
        if (offX_ % 8 >= 4 && ++cx >= w_) cx = 0;
        if (offY_ % 8 >= 4 && ++cy >= h_) cy = 0;
    }
    const int w = w_, h = h_;
    // The image turned around its own edges by (cx, cy): four pieces.
    const int pieces[4][6] = {{0, 0, w - cx, h - cy, cx, cy},
                              {w - cx, h - cy, cx, cy, 0, 0},
                              {w - cx, 0, cx, h - cy, 0, cy},
                              {0, h - cy, w - cx, cy, cx, 0}};
    for (const auto& p : pieces) {
        if (p[2] <= 0 || p[3] <= 0) continue;
        if (plain) {
            g.drawRectGraph(p[4], p[5], p[0], p[1], p[2], p[3], handle, fog);
            continue;
        }
        const int zx = effects.zoomCentreX(), zy = effects.zoomCentreY();
        // Stretched pieces map their corners through screenCoordinate around the zoom centre.
        g.drawRectExtendGraph(screenCoordinate(p[4], scale, zoom, zx), screenCoordinate(p[5], scale, zoom, zy),
                              screenCoordinate(p[4] + p[2], scale, zoom, zx), screenCoordinate(p[5] + p[3], scale, zoom, zy),
                              p[0], p[1], p[2], p[3], handle, fog);
    }
    // Restores the plain blend for whatever draws next.
    g.setBlend(kit::BlendMode::None, 255);
}

} // namespace map
