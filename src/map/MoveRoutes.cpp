/*
 * Runs characters' move routes one command per call. startForced puts a forced route in place of
 * the character's own, saving that route only when none is saved yet, and runs its first command
 * at once. runStep holds while the character moves, jumps or waits, then at the route's end either
 * loops or restores the saved route. Otherwise it copies the next command, turns self-variable
 * arguments into the character's own through arguments, and lets execute carry it out; a movement
 * command that leaves the character still is tried again next call unless the route skips what it
 * cannot do. Variables are read and written through the host when there is one.
 */
#include "map/MoveRoutes.h"

#include "core/ErrorReporter.h"
#include "core/Text.h"
#include "map/Characters.h"
#include "map/WorldHost.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace map {

namespace {

// Indexed by the command code: codes 0 to 7 step and codes 8 to 15 face these directions.
constexpr int kEightWays[8] = {2, 4, 6, 8, 1, 3, 7, 9};
// Facings of "face a random direction".
constexpr int kRandomFacings[8] = {8, 6, 4, 2, 1, 3, 7, 9};
// Clockwise as seen on the screen, by 45 and by 90 degrees.
constexpr int kClockwise8[8] = {2, 1, 4, 7, 8, 9, 6, 3};
constexpr int kClockwise4[4] = {2, 4, 8, 6};

// Saturates instead of wrapping, so a large argument becomes the nearest int16 value.
int16_t toInt16(int32_t v) { return (int16_t)std::clamp<int32_t>(v, INT16_MIN, INT16_MAX); }

// A missing argument reads as 0.
int32_t argAt(const std::vector<int32_t>& a, size_t i) { return i < a.size() ? a[i] : 0; }

// The next facing around a ring of directions; a facing not on the ring stays.
int around(const int* ring, int n, int d, bool clockwise) {
    for (int i = 0; i < n; ++i)
        if (ring[i] == d) return ring[(i + (clockwise ? 1 : n - 1)) % n];
    return d;
}

// Route command codes that move the character: a blocked one is tried again
// unless the route skips what it cannot do.
bool isMovementCode(int code) { return (code >= 0 && code <= 7) || (code >= 16 && code <= 21) || code == 53 || code == 54; }

} // namespace

// Without a host, values below 1000000 read as themselves and all others as 0.
int32_t MoveRoutes::read(int32_t v) { return host_ ? host_->readInt(v) : (v < 1000000 ? v : 0); }

void MoveRoutes::write(int32_t v, int32_t value) {
    if (!host_) return;
    host_->writeInt(v, value);
    // Every write tells the host that conditions may have changed.
    host_->conditionsChanged();
}

void MoveRoutes::startForced(Character& c, const data::MoveRoute& route) {
    // Only when nothing is saved yet, so a forced route started over another keeps the first route
    // saved.
    if (c.savedRoute.commands.empty()) {
        c.savedRoute = c.route;
        c.savedIndex = c.routeIndex;
    }
    c.route = route;
    c.routeIndex = 0;
    c.routeActive = true;
    c.savedDirection = 0;
    c.wait = 0;
    // The first command runs in the same call, not on the next update.
    runStep(c, false);
}

std::vector<int32_t> MoveRoutes::arguments(const Character& c, const data::RouteCommand& command) {
    std::vector<int32_t> args = command.args;
    for (int32_t& a : args) {
        // The command's self-variable ranges become the character's own: id 5 and argument 1100003
        // give 50 + 3 + 1000000 = 1000053.
        const int64_t own = (int64_t)c.id * 10 + a % 10;
        if (a >= 1100000 && a <= 1199999) {
            a = (int32_t)std::clamp<int64_t>(own + 1000000, INT32_MIN, INT32_MAX);
        } else if (a >= 9190000 && a <= 9199999) {
            a = (int32_t)std::clamp<int64_t>(own + 9100000, INT32_MIN, INT32_MAX);
        } else if (a >= 1600000 && a <= 1699999) {
            // A route belongs to a character, not to a common event.
            errors_.showErrorScreen(core::sjis("[動作指定]ではコモンセルフ変数を利用できません。"),
                                    errors_.errorLocationLine(), "");
            a = 0;
        }
    }
    return args;
}

void MoveRoutes::runStep(Character& c, bool eventForm) {
    const int ts = rules_.tileSize;
    if (c.jumping() || c.inMotion(ts)) return;
    const std::vector<data::RouteCommand>& list = c.route.commands;
    // An index past the end or a positive wait holds the route here.
    if (c.routeIndex < 0 || (size_t)c.routeIndex > list.size() || c.wait > 0) return;
    if ((size_t)c.routeIndex == list.size()) {
        // Bit 1 repeats the route: the index goes back to 0 and the first command runs on the next
        // call.
        if (c.route.routeFlags & 1) {
            c.routeIndex = 0;
            return;
        }
        if (c.routeActive) {
            // The forced route is over: the route it put aside goes on.
            c.routeActive = false;
            c.route = std::move(c.savedRoute);
            c.routeIndex = c.savedIndex;
            c.savedRoute = data::MoveRoute{};
            c.savedIndex = 0;
        }
        c.idle = 0;
        return;
    }
    // The command is copied: it may replace the route it belongs to.
    const data::RouteCommand command = list[(size_t)c.routeIndex];
    const bool skip = c.route.routeFlags & 2;
    const bool holds = execute(c, command, arguments(c, command), eventForm);
    const bool moved = c.inMotion(ts) || c.jumping();
    // A movement command that did not move the character keeps its index and is tried again,
    // unless flag bit 2 skips it.
    if (holds && !skip && !moved) return;
    ++c.routeIndex;
}

void MoveRoutes::turn(Character& c, bool clockwise) {
    if (c.eightDirGraphic) c.face(around(kClockwise8, 8, c.direction, clockwise));
    else c.face(around(kClockwise4, 4, c.direction, clockwise));
}

void MoveRoutes::jump(Character& c, int32_t stepsX, int32_t stepsY) {
    const int64_t dx = (int64_t)stepsX * c.stepSize, dy = (int64_t)stepsY * c.stepSize;
    // The target is clamped to the half-tile limits before the standing check.
    const int64_t x2 = std::clamp<int64_t>(c.x + dx, -kMaxHalfTile, kMaxHalfTile);
    const int64_t y2 = std::clamp<int64_t>(c.y + dy, -kMaxHalfTile, kMaxHalfTile);
    if (dx != 0 || dy != 0) {
        // The facing follows the longer axis, and a tie faces vertically; a blocked jump still
        // leaves the new facing.
        if (std::llabs(dy) < std::llabs(dx)) c.face(dx < 0 ? 4 : 6);
        else c.face(dy < 0 ? 8 : 2);
        if (!movement_.pass.canStand(c, (int)x2, (int)y2)) return;
    }
    if (c.walkAnim || c.stepAnim) c.pattern = c.restPattern;
    c.animTimer = 0;
    c.savedDirection = 0;
    const int64_t ax = x2 - c.x, ay = y2 - c.y;
    c.x = (int32_t)x2;
    c.y = (int32_t)y2;
    // Four half tiles straight across at speed 3 give d = 4, jumpHalf (4 - 3 + 15) / 2 = 8 and
    // jumpLeft 16; a negative half gives jumpLeft 0.
    const int64_t d = (int64_t)std::sqrt((double)(ax * ax + ay * ay));
    const int64_t half = (d - c.speed + 15) / 2;
    // The quarter range keeps 2 x jumpHalf inside int32.
    c.jumpHalf = (int32_t)std::clamp<int64_t>(half, INT32_MIN / 4, INT32_MAX / 4);
    c.jumpLeft = std::max(2 * c.jumpHalf, 0);
    c.idle = 0;
    c.movedThisFrame = true;
}

bool MoveRoutes::execute(Character& c, const data::RouteCommand& command, const std::vector<int32_t>& args,
                         bool eventForm) {
    Movement& m = movement_;
    const int code = command.code;
    switch (code) {
        case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7:
            m.step(c, kEightWays[code], true, eventForm);
            break;
        case 8: case 9: case 10: case 11: case 12: case 13: case 14: case 15:
            c.face(kEightWays[code - 8]);
            break;
        case 16: m.stepRandom(c, eventForm, false); break;
        case 17: m.stepToward(c, cast_.hero.x, cast_.hero.y, eventForm); break;
        case 18: m.stepAwayFromHero(c); break;
        case 19: m.stepForward(c, eventForm, false); break;
        case 20: {
            // Backward keeps the facing, whatever directionFix says.
            const bool fix = c.directionFix;
            // directionFix is forced on only for this step and then restored.
            c.directionFix = true;
            // A facing of 5 or 0 has no opposite step.
            if (c.direction != 5 && c.direction != 0) m.step(c, opposite(c.direction), true);
            c.directionFix = fix;
            break;
        }
        case 21: jump(c, read(argAt(args, 0)), read(argAt(args, 1))); break;
        case 22: turn(c, true); break;
        case 23: turn(c, false); break;
        case 24: turn(c, (m.random() & 1) == 0); break;
        // The first four facings are 8, 6, 4 and 2, so four-way games choose among those only.
        case 25: c.face(kRandomFacings[rules_.eightWay ? m.random() % 8 : m.random() % 4]); break;
        case 26: m.faceHero(c); break;
        case 27: m.faceAwayFromHero(c); break;
        case 28: write(argAt(args, 0), read(argAt(args, 1))); break;
        case 55: {
            const int32_t target = argAt(args, 0);
            const int64_t sum = (int64_t)read(target) + read(argAt(args, 1));
            // The sum is saturated, so adding never wraps around.
            write(target, (int32_t)std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
            break;
        }
        // Speed and frequency take their argument as given, not through read.
        case 29: c.speed = toInt16(argAt(args, 0)); break;
        case 30: c.frequency = toInt16(argAt(args, 0)); break;
        // The interval table has seven entries.
        case 31: c.animSpeed = (int16_t)std::clamp<int32_t>(argAt(args, 0), 0, 6); break;
        case 32: c.stepAnim = true; break;
        case 33: c.stepAnim = false; break;
        case 34: c.walkAnim = true; break;
        case 35: c.walkAnim = false; break;
        case 36: c.directionFix = true; break;
        case 37: c.directionFix = false; break;
        case 38: c.passThrough = true; break;
        case 39: c.passThrough = false; break;
        case 40: c.onTop = true; break;
        case 41: c.onTop = false; break;
        case 44:
            if (host_) c.graphicFile = host_->characterGraphic(read(argAt(args, 0)));
            break;
        case 45: c.opacity = (int16_t)std::clamp<int32_t>(read(argAt(args, 0)), 0, 255); break;
        case 46:
            if (host_) host_->playSound(read(argAt(args, 0)));
            break;
        // The wait is read through the variable rules and is not clamped.
        case 47: c.wait = read(argAt(args, 0)); break;
        case 48: c.stepSize = 1; break;
        case 49: c.stepSize = 2; break;
        // Codes 50, 51 and 52 set rest patterns 0, 1 and 2.
        case 50: case 51: case 52: c.restPattern = (int16_t)(code - 50); break;
        case 53: {
            const int number = read(argAt(args, 0));
            const Character* e = number >= 0 ? cast_.find(number) : nullptr;
            // No such event: nothing to walk toward, and the route goes on.
            if (!e) return false;
            m.stepToward(c, e->x, e->y);
            break;
        }
        case 54: {
            // Tile coordinates are doubled into half tiles and clamped to the half-tile limits.
            const int64_t x = (int64_t)read(argAt(args, 0)) * 2, y = (int64_t)read(argAt(args, 1)) * 2;
            m.stepToward(c, (int)std::clamp<int64_t>(x, -kMaxHalfTile, kMaxHalfTile),
                         (int)std::clamp<int64_t>(y, -kMaxHalfTile, kMaxHalfTile));
            break;
        }
        default: break;  // 42, 43 and unknown codes do nothing
    }
    // Only movement codes report true, and runStep retries only those.
    return isMovementCode(code);
}

} // namespace map
