/*
 * Runs one map character at a time. make fills a character from the game's MoveRules, placeAt sets
 * both the target and the shown position at once, and face applies the facing rules. updateMotion
 * is the per-frame step. It slides drawX/drawY toward targetDrawX/Y, as a weighted average during
 * a jump and by a speed-based distance otherwise. It then counts idle time, counts down the flash,
 * swings the shake offsets and advances the walk pattern once animTimer passes the interval for
 * animSpeed. The helpers do 64-bit arithmetic and saturate back to 32 bits, so large speeds or
 * coordinates do not wrap.
 */
#include "map/Character.h"

#include <algorithm>
#include <climits>

namespace map {

namespace {

// Time between walk frames (1/60 s) by animation speed; games with five patterns
// animate faster.
constexpr int kIntervals3[7] = {0, 6, 10, 16, 24, 60, 84};
constexpr int kIntervals5[7] = {0, 3, 5, 8, 12, 40, 63};
// Offsets added to walkBase. With walkBase 1 a three-pattern sheet shows 1, 2, 1, 0, so the rest
// pattern sits between the two steps.
constexpr int kWalk3[4] = {0, 1, 0, -1};
constexpr int kWalk5[8] = {0, 1, 2, 1, 0, -1, -2, -1};

// Saturates instead of wrapping, so an out-of-range result sticks at the 32-bit limit.
int32_t toInt32(int64_t v) { return (int32_t)std::clamp<int64_t>(v, INT32_MIN, INT32_MAX); }

// One axis of the walk: toward the target by at most `v`, never past it.
int32_t approach(int32_t from, int64_t to, int64_t v) {
    // Clamping to `to` stops the overshoot. For example, from 100 toward 160 at v 32 gives 132,
    // then 160, and then it stays there.
    if (from < to) return toInt32(std::min<int64_t>((int64_t)from + v, to));
    return toInt32(std::max<int64_t>((int64_t)from - v, to));
}

// One axis of the shake: a triangle swing of `halfPeriod` frames each way.
int32_t swing(int32_t amplitude, int32_t b, int32_t h, int sign) {
    const int64_t a = amplitude;
    // shakeTimer counts down from 2h, so the offset rises from 0 to the amplitude at b == h and
    // falls back. With amplitude 8 and h 4, b = 8, 6, 4, 2, 1 gives 0, 4, 8, 4, 2.
    const int64_t v = b < h ? a * b / h : a - (int64_t)(b - h) * a / h;
    return toInt32(sign * v);
}

} // namespace

Character Character::make(int id, const MoveRules& rules) {
    Character c;
    c.id = id;
    c.isHero = id == kHeroId;
    c.isFollower = id <= -3;
    // The middle column (1 of 3, 2 of 5) is at once the rest pattern, the walk base and the
    // starting pattern.
    c.restPattern = c.walkBase = c.pattern = (int16_t)rules.restPattern();
    c.eightDirGraphic = rules.eightDirGraphics;
    c.stepSize = rules.stepSize();
    c.fullHeight = rules.fullHeight;
    c.slideOnDiagonal = c.isHero;
    return c;
}

// The clamp keeps 2·ts·x small enough for drawX, and toInt32 still saturates otherwise.
void Character::placeAt(int32_t x2, int32_t y2, int ts) {
    x = std::clamp(x2, -kMaxHalfTile, kMaxHalfTile);
    y = std::clamp(y2, -kMaxHalfTile, kMaxHalfTile);
    drawX = toInt32(targetDrawX(ts));
    drawY = toInt32(targetDrawY(ts));
    savedDirection = 0;
}

// For example, down-left (1) while facing right (6) turns the character left (4); from any other
// facing it turns down (2).
int fourWayFacing(int d, int current) {
    switch (d) {
        case 1: return current == 6 ? 4 : 2;
        case 3: return current == 4 ? 6 : 2;
        case 7: return current == 6 ? 4 : 8;
        case 9: return current == 4 ? 6 : 8;
        default: return d;
    }
}

void Character::face(int d) {
    // Rejected directions leave both the facing and the idle time untouched.
    if (directionFix || d < 1 || d > 9 || d == 5) return;
    direction = (int16_t)(isDiagonal(d) && !eightDirGraphic ? fourWayFacing(d, direction) : d);
    idle = 0;
}

int Character::jumpLift(int ts) const {
    if (jumpLeft <= 0) return 0;
    // This is a parabola that is 0 when jumpLeft is 2·jumpHalf or 0 and peaks at jumpHalf² midway.
    // At ts 32 it is scaled by 3/5, so jumpHalf 8 lifts 38 at the top.
    const int64_t rise = (int64_t)jumpHalf * jumpHalf - (int64_t)(jumpLeft - jumpHalf) * (jumpLeft - jumpHalf);
    return toInt32(rise * 3 / (160 / ts));
}

void Character::startShake(int amplitudeX, int amplitudeY, int cycles, int halfPeriod) {
    shakeX = amplitudeX;
    shakeY = amplitudeY;
    shakeCycles = cycles;
    // Forced to at least 1 so swing never divides by zero. A cycle lasts 2·halfPeriod frames.
    shakeHalfPeriod = std::max(halfPeriod, 1);
    shakeTimer = 2 * shakeHalfPeriod;
}

void Character::startFlash(int color, int duration) {
    flashColor = color;
    flashDuration = flashLeft = duration;
}

void Character::updateMotion(const MoveRules& r) {
    const int f = r.frameStep, ts = r.tileSize;
    // The sprite treats either this frame or the last one as moving when it picks walk cells.
    wasMoving = moving;
    moving = inMotion(ts);
    auto addIdle = [&] {
        if (idle < INT32_MAX - f) idle += f;
    };
    if (jumpLeft > 0) {
        // Straight toward the landing point; the arc is added when drawn. A frame
        // step larger than what is left lands at once.
        jumpLeft = std::max(jumpLeft - f, 0);
        // Each frame covers 1/(jumpLeft+1) of the remaining distance. For example, 0 toward 64
        // with jumpLeft 3, 2, 1, 0 gives 16, 32, 48, 64, so the jump lands exactly on the target.
        drawX = toInt32(((int64_t)drawX * jumpLeft + targetDrawX(ts)) / (jumpLeft + 1));
        drawY = toInt32(((int64_t)drawY * jumpLeft + targetDrawY(ts)) / (jumpLeft + 1));
    } else if (moving) {
        const int factor = (isHero || isFollower) ? r.partySpeedFactor : r.eventSpeedFactor;
        // Speeds come from pages and routes unchecked: the exponent stays in 0..30
        // and a character always gets somewhere.
        const int64_t v = std::max<int64_t>((int64_t{1} << std::clamp<int>(speed, 0, 30)) * f * factor / 4, 1);
        drawX = approach(drawX, targetDrawX(ts), v);
        drawY = approach(drawY, targetDrawY(ts), v);
        if (targetDrawX(ts) < drawX && drawY == targetDrawY(ts)) routeSlide = false;
        // Idle starts counting on the frame the character arrives.
        if (!inMotion(ts)) addIdle();
        if (walkAnim) animTimer += f;
        else if (stepAnim) animTimer += 0.75 * f;
    } else {
        // While standing, the timer runs only for the step animation or to bring a stray pattern
        // back to rest.
        if (stepAnim) animTimer += 0.75 * f;
        else if (pattern != restPattern) animTimer += f;
        addIdle();
    }
    if (flashLeft > 0) --flashLeft;
    if (shakeCycles > 0) {
        // The sign alternates by cycle, so successive swings go to opposite sides.
        const int sign = (shakeCycles % 2) ? 1 : -1;
        const int32_t h = std::max(shakeHalfPeriod, 1);
        offsetX = swing(shakeX, shakeTimer, h, sign);
        offsetY = swing(shakeY, shakeTimer, h, sign);
        if (--shakeTimer <= 0) {
            --shakeCycles;
            shakeTimer = 2 * h;
        }
    } else {
        offsetX = offsetY = 0;
    }
    const int* intervals = r.patterns == 5 ? kIntervals5 : kIntervals3;
    if (animTimer > intervals[std::clamp<int>(animSpeed, 0, 6)]) {
        // The walk cycle continues while stepAnim is on or the character was stepping within the
        // last frame (idle ≤ f). Otherwise it snaps back to the rest pattern.
        if (stepAnim || idle <= f) {
            const bool five = r.patterns == 5;
            const int n = five ? 8 : 4;
            // The double modulo keeps the index in range even if animCounter holds a negative
            // value.
            animCounter = (int16_t)(((animCounter + 1) % n + n) % n);
            pattern = (int16_t)(walkBase + (five ? kWalk5 : kWalk3)[animCounter]);
        } else {
            pattern = restPattern;
            animCounter = 0;
        }
        animTimer = 0;
    }
}

} // namespace map
