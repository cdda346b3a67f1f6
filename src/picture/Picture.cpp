/*
 * Works out what a picture and its effects show on the current frame, each value moving linearly
 * from a start toward a target by frames left over total length. Picture::now and the local toward
 * share one formula; current, rectangle and turned build on now, and the PictureEffects getters
 * build on toward. PictureEffects::start takes the value shown now as the new start before setting
 * the target, so a new effect continues from where a running one stands; step then counts each
 * effect down by one frame.
 */
#include "picture/Picture.h"

#include <algorithm>
#include <cmath>

namespace picture {

namespace {

// target + (start - target) x left / length: at the target when the effect is over.
int32_t toward(int32_t target, int32_t start, int32_t left, int32_t length) {
    // Example: target 100, start 0, left 30, length 120 gives 100 + (0 - 100) x 30 / 120 = 75. The
    // 64-bit product keeps (start - target) x left from overflowing, and the division truncates
    // toward zero.
    if (left <= 0 || length <= 0) return target;
    return (int32_t)(target + ((int64_t)start - target) * left / length);
}

// Keeping each channel within 0..200 keeps the three channels packed by 65536 and 256 apart, so
// redOf, greenOf and blueOf read them back unchanged.
int32_t clampChannel(int32_t v) { return std::clamp(v, 0, 200); }

int32_t colourOf(int32_t r, int32_t g, int32_t b) {
    return clampChannel(r) * 65536 + clampChannel(g) * 256 + clampChannel(b);
}

} // namespace

int32_t PictureEffects::colourNow() const {
    const int32_t t = colourTarget, s = colourStart;
    // Each channel moves on its own: red going from 100 to 200 shows 150 halfway through.
    return colourOf(toward(redOf(t), redOf(s), colourLeft, colourLength),
                    toward(greenOf(t), greenOf(s), colourLeft, colourLength),
                    toward(blueOf(t), blueOf(s), colourLeft, colourLength));
}

int32_t PictureEffects::offsetX() const {
    // The offset move and the shake add up.
    return toward(offsetTargetX, offsetStartX, offsetLeft, offsetLength) + shake.offsetX();
}
int32_t PictureEffects::offsetY() const {
    return toward(offsetTargetY, offsetStartY, offsetLeft, offsetLength) + shake.offsetY();
}
int32_t PictureEffects::zoomPercent() const {
    return toward(zoomTargetPercent, zoomStartPercent, zoomLeft, zoomLength);
}
int32_t PictureEffects::zoomCentreX() const { return toward(zoomTargetX, zoomStartX, zoomLeft, zoomLength); }
int32_t PictureEffects::zoomCentreY() const { return toward(zoomTargetY, zoomStartY, zoomLeft, zoomLength); }

void PictureEffects::tintAdd(int32_t out[3]) const {
    const int32_t c = colourNow();
    out[0] = tintOf(redOf(c));
    out[1] = tintOf(greenOf(c));
    out[2] = tintOf(blueOf(c));
    if (flashLeft > 0 && flashLength > 0) {
        const int32_t f[3] = {redOf(flashColour), greenOf(flashColour), blueOf(flashColour)};
        // A flash channel of 200 with 10 of 20 frames left adds 100 x 255 x 10 / 20 / 100 = 127; a
        // channel below 100 subtracts.
        for (int i = 0; i < 3; ++i) out[i] += (int32_t)((int64_t)(f[i] - 100) * 255 * flashLeft / flashLength / 100);
    }
}

void PictureEffects::start(int t, int32_t a1, int32_t a2, int32_t a3, int32_t d) {
    // Arguments are offsets from 0 that shift onto the 0..200 command channel, where 100 leaves
    // the colour unchanged: -150 becomes 0. Adding in 64 bits keeps a1 + 100 from overflowing.
    auto channel = [](int32_t a) { return clampChannel((int32_t)std::clamp<int64_t>((int64_t)a + 100, 0, 200)); };
    switch (t) {
        case 0:
            flashColour = colourOf(channel(a1), channel(a2), channel(a3));
            flashLength = flashLeft = d;
            break;
        case 1:
            // Starting from the colour shown now, and not from the old target, lets a colour
            // change begun halfway continue smoothly.
            colourStart = colourNow();
            colourTarget = colourOf(channel(a1), channel(a2), channel(a3));
            colourLength = colourLeft = d;
            break;
        case 2:
            offsetStartX = toward(offsetTargetX, offsetStartX, offsetLeft, offsetLength);
            offsetStartY = toward(offsetTargetY, offsetStartY, offsetLeft, offsetLength);
            offsetTargetX = a1;
            offsetTargetY = a2;
            offsetLength = offsetLeft = d;
            break;
        case 3: shake.start(a1, a2, a3, d); break;
        case 4: {
            // A zoom starting from 100 percent takes the new centre as its start; otherwise the
            // centre slides from where it is now.
            const int32_t now = zoomPercent();
            if (now == 100) {
                zoomStartX = a1;
                zoomStartY = a2;
            } else {
                zoomStartX = zoomCentreX();
                zoomStartY = zoomCentreY();
            }
            zoomStartPercent = now;
            zoomTargetX = a1;
            zoomTargetY = a2;
            zoomTargetPercent = a3;
            zoomLength = zoomLeft = d;
            break;
        }
        default: break;
    }
}

void PictureEffects::step() {
    if (flashLeft > 0) --flashLeft;
    if (colourLeft > 0) --colourLeft;
    if (offsetLeft > 0) --offsetLeft;
    shake.step();
    // When the zoom ends, the stored start percent is set to the percent that is now shown.
    if (zoomLeft > 0 && --zoomLeft == 0) zoomStartPercent = zoomTargetPercent;
}

int32_t Picture::now(int32_t targetValue, int32_t startValue) const {
    if (remaining <= 0 || total <= 0) return targetValue;
    return (int32_t)(targetValue + ((int64_t)startValue - targetValue) * remaining / total);
}

PictureValues Picture::current() const {
    PictureValues v = target;
    v.tintR = now(target.tintR, start.tintR);
    v.tintG = now(target.tintG, start.tintG);
    v.tintB = now(target.tintB, start.tintB);
    // While erasing, only the tint keeps moving, and the opacity falls from the target to 0:
    // target 255 with 15 of 30 frames left gives 127. A total of 0 gives 0 at once, and std::max
    // turns the idle value -1 into 0.
    if (erasing) {
        // The fade out: the rest stays at the targets.
        v.opacity = total > 0 ? (int32_t)((int64_t)target.opacity * std::max(remaining, 0) / total) : 0;
        return v;
    }
    v.x = now(target.x, start.x);
    v.y = now(target.y, start.y);
    v.opacity = now(target.opacity, start.opacity);
    v.zoomX = now(target.zoomX, start.zoomX);
    v.zoomY = now(target.zoomY, start.zoomY);
    v.angle = now(target.angle, start.angle);
    return v;
}

EdgeRect Picture::rectangleOf(const PictureValues& v) const {
    // Example: a centre-anchored 64 x 32 cell at 100 percent placed at (160, 120) gives the edges
    // 128, 104, 192 and 136.
    const double w = (double)cellW * v.zoomX / 100.0, h = (double)cellH * v.zoomY / 100.0;
    double ox = 0, oy = 0;
    switch (v.anchor) {
        case 1: ox = w / 2; oy = h / 2; break;
        case 2: oy = h; break;
        case 3: ox = w; break;
        case 4: ox = w; oy = h; break;
        default: break;
    }
    // Clamping to the int32 range before rounding keeps an extreme zoom or position inside what
    // the conversion can hold.
    auto edge = [](double e) { return (int32_t)std::lround(std::clamp(e, (double)INT32_MIN, (double)INT32_MAX)); };
    const double left = v.x - ox, top = v.y - oy;
    return EdgeRect{edge(left), edge(top), edge(left + w), edge(top + h)};
}

EdgeRect Picture::rectangle() const {
    const EdgeRect t = rectangleOf(target);
    // During a move, each edge moves between the start and target rectangles, so a change of zoom
    // or anchor also moves the edges linearly. While erasing, the target rectangle holds, as in
    // current().
    if (erasing || remaining <= 0 || total <= 0) return t;
    const EdgeRect s = rectangleOf(start);
    return EdgeRect{now(t.left, s.left), now(t.top, s.top), now(t.right, s.right), now(t.bottom, s.bottom)};
}

bool Picture::turned() const {
    // An angle move in progress counts as turned even on frames where the angle is a whole turn,
    // so the rotated draw is used for the whole move.
    if (!erasing && remaining > 0 && total > 0 && start.angle != target.angle) return true;
    // 3600 tenths is one whole turn; multiples of it, including negative ones, give 0 and draw
    // unturned.
    return (erasing ? target.angle : now(target.angle, start.angle)) % 3600 != 0;
}

} // namespace picture
