/*
 * Moves the map's scroll position by writing the map's scrollX and scrollY, clamping each result
 * to the map on axes that do not loop and to the int32 range. A tile spans 4 × ts_ and the screen
 * 80 × ts_ by 60 × ts_. startScroll sets up a glide that update() advances one step a call;
 * follow() drags the view after a moving position.
 */
#include "map/Camera.h"

#include "map/GameMap.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace map {

namespace {

int32_t toInt32(int64_t v) { return (int32_t)std::clamp<int64_t>(v, INT32_MIN, INT32_MAX); }

} // namespace

// On an axis that does not loop the screen (20 x 15 tiles) stays on the map; a
// map smaller than the screen keeps its top-left corner in place.
int64_t Camera::limitX(int64_t v) const {
    if (map_.loopHorizontal) return v;
    // A 30-tile-wide map gives a most of 120 − 80 = 40 ts_; a 15-tile map gives −20 ts_, which the
    // outer max raises to 0.
    const int64_t most = (int64_t)map_.data.width * 4 * ts_ - 80LL * ts_;
    return std::max<int64_t>(std::min(v, most), 0);
}

int64_t Camera::limitY(int64_t v) const {
    if (map_.loopVertical) return v;
    const int64_t most = (int64_t)map_.data.height * 4 * ts_ - 60LL * ts_;
    return std::max<int64_t>(std::min(v, most), 0);
}

void Camera::scrollLeft(int64_t d) { map_.scrollX = toInt32(limitX((int64_t)map_.scrollX - d)); }
void Camera::scrollRight(int64_t d) { map_.scrollX = toInt32(limitX((int64_t)map_.scrollX + d)); }
void Camera::scrollUp(int64_t d) { map_.scrollY = toInt32(limitY((int64_t)map_.scrollY - d)); }
void Camera::scrollDown(int64_t d) { map_.scrollY = toInt32(limitY((int64_t)map_.scrollY + d)); }

// 38 ts_ is half the 80 ts_ screen less half a 4 ts_ tile, putting the tile's middle at the
// screen's middle.
int32_t Camera::centredX(int64_t tileX) const { return toInt32(limitX(tileX * 4 * ts_ - 38LL * ts_)); }
int32_t Camera::centredY(int64_t tileY) const { return toInt32(limitY(tileY * 4 * ts_ - 28LL * ts_)); }

void Camera::centreOn(int64_t tileX, int64_t tileY) {
    map_.scrollX = centredX(tileX);
    map_.scrollY = centredY(tileY);
}

void Camera::startScroll(int64_t dx, int64_t dy, int speedLevel) {
    // update() scrolls left on 4 and right otherwise, up on 8 and down otherwise.
    directionX_ = dx <= 0 ? 4 : 6;
    directionY_ = dy <= 0 ? 8 : 2;
    const double ax = std::fabs((double)dx), ay = std::fabs((double)dy);
    remainingX_ = toInt32((int64_t)ax);
    remainingY_ = toInt32((int64_t)ay);
    // Along the straight line at about 2^(level + 1) quarter pixels a frame.
    const double length = std::sqrt(ax * ax + ay * ay);
    // dx 300, dy 400 at level 3: length 500, f 16, so speedX is 300 × 16 / 500 = 9 (truncated) and
    // speedY 12; each axis moves at least 1.
    const double f = speedLevel == 8 ? 100000000.0 : std::ldexp(1.0, speedLevel + 1);
    auto speed = [&](double a) {
        if (length <= 0) return 1;  // no distance: nothing to divide
        const double v = a * f / length;
        return v >= INT32_MAX ? INT32_MAX : std::max((int32_t)v, 1);
    };
    speedX_ = speed(ax);
    speedY_ = speed(ay);
}

void Camera::update() {
    if (remainingX_ > 0) {
        // The last step takes only what is left: 300 at speed 9 is 33 steps of 9, then one of 3.
        const int64_t d = std::min(speedX_, remainingX_);
        directionX_ == 4 ? scrollLeft(d) : scrollRight(d);
        remainingX_ = std::max(remainingX_ - speedX_, 0);
    }
    if (remainingY_ > 0) {
        const int64_t d = std::min(speedY_, remainingY_);
        directionY_ == 8 ? scrollUp(d) : scrollDown(d);
        remainingY_ = std::max(remainingY_ - speedY_, 0);
    }
}

void Camera::follow(int64_t beforeX, int64_t beforeY, int64_t afterX, int64_t afterY) {
    const int64_t column = 38LL * ts_, row = 28LL * ts_;
    // An axis scrolls by the distance moved only when the position moved that way and lies past
    // the centre line on that side.
    if (afterY > beforeY && afterY - map_.scrollY > row) scrollDown(afterY - beforeY);
    if (afterX < beforeX && afterX - map_.scrollX < column) scrollLeft(beforeX - afterX);
    if (afterX > beforeX && afterX - map_.scrollX > column) scrollRight(afterX - beforeX);
    if (afterY < beforeY && afterY - map_.scrollY < row) scrollUp(beforeY - afterY);
}

} // namespace map
