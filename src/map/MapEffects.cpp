/*
 * Advances the map's shake and zoom once per update. startShake and startZoom only set up an axis
 * or a zoom move. update steps both shake axes, turns their positions into pixel offsets scaled by
 * the tile size, and moves the zoom centre and percent in a straight line from start to target as
 * remaining counts down. startZoom reads the zoom shown at that moment, so a new zoom begins
 * wherever the previous one had got to.
 */
#include "map/MapEffects.h"

#include <algorithm>
#include <limits>

namespace map {

namespace {

int32_t clampInt(int64_t v) {
    return (int32_t)std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

// Exponents come from four bits of the command, so strengths reach 2^15 and
// their products need 64 bits.
void stepAxis(MapEffects::ShakeAxis& a, int frameStep) {
    if (a.remaining <= 0 && a.position == 0) return;
    // The step shrinks as frameStep grows, and frameStep is taken as at least 1, so there is no
    // division by zero: strength 2, speed 4, direction 1 and frameStep 1 give 2 x 4 x 64 / 10 =
    // 51.
    const int64_t e = (int64_t)a.strength * a.speed * a.direction * 64 / std::max(frameStep, 1) / 10;
    // Past its time the swing ends where it would cross the rest position.
    const int64_t next = a.position + e;
    const bool sameSide = (next > 0 && a.position > 0) || (next < 0 && a.position < 0);
    a.position = (a.remaining > 1 || sameSide) ? next : 0;
    if (a.position > 128 * (int64_t)a.strength) a.direction = -1;
    if (a.position < -128 * (int64_t)a.strength) a.direction = 1;
    if (a.remaining > 0) --a.remaining;
}

// A straight line from start to target: start 100, target 200, remaining 5 of length 10 gives 200
// - 100 x 5 / 10 = 150, and remaining 0 gives the target.
int32_t shown(int32_t target, int32_t start, int32_t remaining, int32_t length) {
    return clampInt(target - ((int64_t)target - start) * remaining / std::max(length, 1));
}

} // namespace

void MapEffects::startShake(int mode, int strengthExponent, int speedExponent, int32_t length) {
    if (mode == 2) {
        horizontal.remaining = vertical.remaining = 0;
        return;
    }
    if (mode != 0 && mode != 1) return;
    ShakeAxis& a = mode == 1 ? horizontal : vertical;
    a.strength = 1 << (strengthExponent & 15);
    a.speed = 1 << (speedExponent & 15);
    // One more than length, because the swing may only snap to rest once remaining is down to 1,
    // so it swings freely for `length` updates.
    a.remaining = clampInt((int64_t)length + 1);
    a.direction = 1;
}

void MapEffects::startZoom(int32_t cx, int32_t cy, int32_t percent, int32_t length) {
    const int32_t now = shown(zoom.targetPercent, zoom.startPercent, zoom.remaining, zoom.length);
    zoom.startPercent = now;
    // Starting from no zoom, the centre jumps straight to the new one and only the percent moves.
    if (now == 100) {
        zoom.startX = cx;
        zoom.startY = cy;
    } else {
        zoom.startX = zoom.x;
        zoom.startY = zoom.y;
    }
    zoom.targetX = cx;
    zoom.targetY = cy;
    zoom.targetPercent = percent;
    zoom.length = zoom.remaining = length;
}

void MapEffects::update(int frameStep, int tileSize) {
    stepAxis(horizontal, frameStep);
    stepAxis(vertical, frameStep);
    // A tile size of 32 and a position of 256 give an offset of 4 pixels.
    shakeX_ = clampInt((int64_t)tileSize * horizontal.position / 2048);
    shakeY_ = clampInt((int64_t)tileSize * vertical.position / 2048);

    Zoom& z = zoom;
    // A length of 0 or less (a damaged save) is over at once.
    if (z.remaining <= 0 || z.length <= 0) {
        z.remaining = 0;
        z.x = z.targetX;
        z.y = z.targetY;
        z.percent = z.targetPercent;
        return;
    }
    if (--z.remaining == 0) z.startPercent = z.targetPercent;
    z.x = shown(z.targetX, z.startX, z.remaining, z.length);
    z.y = shown(z.targetY, z.startY, z.remaining, z.length);
    z.percent = shown(z.targetPercent, z.startPercent, z.remaining, z.length);
}

} // namespace map
