/*
 * Runs the variable operation (command 121) and the special-source operation (command 124). Each
 * one reads the current value and its operands, computes a result with calculateInteger or
 * calculateReal, combines it with the current value through assignInteger or assignReal, then
 * writes it back and marks conditions dirty. Command 121 also has a prepared path:
 * decodeVariableOperation turns its simplest forms into a PreparedCommand, and
 * runVariableOperation repeats the same arithmetic, reading a VariableStore directly when the
 * interpreter has one. A string target hands the command to stringForm instead. Sums, differences
 * and products saturate at ±2000000000, while quotients and absolute values are only fitted to
 * int32.
 */
#include "event/VariableOperations.h"

#include "core/ErrorReporter.h"
#include "core/InputState.h"
#include "core/Session.h"
#include "core/Text.h"
#include "data/Database.h"
#include "event/CommandTable.h"
#include "event/EventContext.h"
#include "event/Interpreter.h"
#include "event/VariableStore.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace event {

namespace {

// This bound is used by saturate, so added, subtracted and multiplied results stay within
// ±2000000000, narrower than the int32 range.
constexpr int64_t kLimit = 2000000000;
// A range longer than this is cut: no sane game writes more places in one command.
constexpr int64_t kMaxRange = 100000;

// A value read from a place becomes an address: plain numbers name normal variables.
int32_t addressOf(int32_t v) { return v < 1000000 ? (int32_t)std::min<int64_t>((int64_t)v + 2000000, INT32_MAX) : v; }

// A zero divisor counts as one, so x / 0 gives x and x % 0 gives 0.
int64_t divisor(int64_t v) { return v == 0 ? 1 : v; }

// Results that are not saturated still have to fit: the nearest int32 (INT_MIN ÷ -1,
// |INT_MIN|, a real result out of range).
int32_t nearestInt(int64_t v) { return (int32_t)std::clamp<int64_t>(v, INT32_MIN, INT32_MAX); }

// Truncation toward zero of a real result, wide enough for every real the
// operation can make, so that no conversion leaves the representable range.
int64_t truncWide(double d) {
    // A NaN result counts as zero.
    if (std::isnan(d)) return 0;
    // The ±9e18 bounds lie just inside the int64 range, so the cast is defined for every finite
    // value and for infinities.
    return (int64_t)std::clamp(d, -9.0e18, 9.0e18);
}

// A place that is not an integer id is read as text and parsed by textToInt. For example, "
// -12abc" gives -12.
int32_t operandValue(Interpreter& in, int32_t place) {
    if (in.isIntegerId(place)) return in.readInt(place);
    return textToInt(in.readString(place));
}

// The string form: the target is a string place.
void stringForm(Interpreter& in, const data::EventCommand& c, int32_t target, int32_t flags) {
    EventContext& ctx = in.context();
    // Flag 0x20 makes argument 2 a reference, so its value becomes the id that is tested.
    const int32_t a = (flags & 0x20) ? in.readInt(c.arg(2)) : c.arg(2);
    // A non-zero source that names an integer place, or is marked literal by 0x4, would store a
    // number in a string. That case shows the error screen and writes nothing.
    if (a != 0 && (in.isIntegerId(a) || (flags & 0x4))) {
        ctx.errors.showErrorScreen(core::sjis("エラー：[変数操作] 格納先の内容が文字列なのに"),
                                   core::sjis("　　数値を格納しようとしました"), ctx.errors.errorLocationLine());
        return;
    }
    // Only assignment 1 appends to the current text. Every other code replaces it.
    const int assign = (flags >> 8) & 15, calc = (flags >> 12) & 15;
    std::string text = assign == 1 ? in.readString(target) : std::string();
    std::string source;
    const int32_t b = (flags & 0x40) ? in.readInt(c.arg(3)) : c.arg(3);
    // Argument 3 supplies the source only with calculation 0. The store's no-string marker text
    // counts as an empty source.
    if (calc == 0 && b != 0) {
        std::string s = in.readString(b);
        if (s != data::kNoStringText) source = std::move(s);
    }
    // The source goes through the interpreter's expand before it is added.
    text += in.expand(source);
    in.writeString(target, text);
}

bool variableOperation(Interpreter& in, const data::EventCommand& c) {
    EventContext& ctx = in.context();
    const int32_t flags = c.arg(4);
    // The cell form is chosen only when argument 1 is exactly 1100000000. The cell is then built
    // from arguments 5-7 on each repetition.
    const bool cellForm = c.arg(1) == 1100000000;
    // The range repeats the operation; in the cell form argument 5 is also the
    // type, and every repetition works on the same cell.
    const int64_t last = (flags & 0x10000) ? std::min<int64_t>(std::max(c.arg(5), 0), kMaxRange) : 0;
    const int assign = (flags >> 8) & 15, calc = (flags >> 12) & 15;
    // The loop runs last+1 times. For example, a range flag, target 2000010 and argument 5 equal
    // to 3 operate on 2000010 through 2000013.
    for (int64_t i = 0; i <= last; ++i) {
        int32_t t;
        if (cellForm) {
            // The cell address is 1100000000 + type*1000000 + entry*100 + item. For example, type
            // 2, entry 5 and item 3 give 1102000503.
            int64_t v = 1100000000LL + (int64_t)in.readInt(c.arg(5)) * 1000000 + (int64_t)in.readInt(c.arg(6)) * 100 +
                        in.readInt(c.arg(7));
            t = (int32_t)std::clamp<int64_t>(v, INT32_MIN, INT32_MAX);
        } else {
            // The address is capped at INT32_MAX, so a range near the top repeats the last id
            // instead of overflowing.
            t = (int32_t)std::min<int64_t>((int64_t)c.arg(1) + i, INT32_MAX);
        }
        // With 0x10 set, the string check looks at the value held in t, not at t itself.
        const int32_t tested = (flags & 0x10) ? in.readInt(t) : t;
        if (!in.isIntegerId(tested)) {
            stringForm(in, c, tested, flags);
            // stringForm handles one target and the loop ends here, so the rest of a range is not
            // visited.
            return true;
        }
        int32_t cur = in.readInt(t);
        // Flags 0x4 and 0x8 mark operands as literal. Without them, the operand is read as a
        // place.
        int32_t a = (flags & 0x4) ? c.arg(2) : operandValue(in, c.arg(2));
        int32_t b = (flags & 0x8) ? c.arg(3) : operandValue(in, c.arg(3));
        // Flags 0x20 and 0x40 add a second lookup: the operand's value is taken as an address,
        // with plain numbers naming normal variables, and read again.
        if (flags & 0x20) a = operandValue(in, addressOf(a));
        if (flags & 0x40) b = operandValue(in, addressOf(b));
        int32_t w = t;
        // With 0x10 set, the value held in t names the place that is written, and cur is reread
        // from there.
        if (flags & 0x10) {
            w = addressOf(cur);
            cur = in.readInt(w);
        }
        // Conditions are marked dirty even when the assignment then stores nothing.
        ctx.conditionsDirty = true;
        int32_t value;
        bool store;
        if (flags & 0x2) {
            store = assignReal(assign, cur, calculateReal(calc, a, b), &value);
        } else {
            // A random number is drawn only for calculation 6, so other calculations leave the
            // generator's sequence untouched.
            const uint32_t random = calc == 6 ? ctx.session.random.next() : 0;
            store = assignInteger(assign, cur, calculateInteger(calc, a, b, random), &value);
        }
        // An unknown assignment code writes nothing for this repetition.
        if (!store) continue;
        // Flag 0x1 clamps the assigned result, not the operands, to six digits.
        if (flags & 0x1) value = clampSix(value);
        in.writeInt(w, value);
    }
    return true;
}

// The common form decoded: a normal or spare variable set from literals and
// plain variables, in integers, once (no range, no references, no random
// number). value[0] the target, value[1] and value[2] the operands; form bit 0
// operand a is a variable, bit 1 operand b is, bit 2 the result is clamped to
// six digits, bits 8-11 the assignment, bits 12-15 the calculation.
constexpr uint32_t kPlaceA = 1, kPlaceB = 2, kClampSix = 4;

// A literal, or any value below 1000000, is kept as a number. A place has to be a plain variable,
// otherwise false keeps the command from being prepared.
bool decodeOperand(int32_t v, bool literal, int32_t& out, uint32_t& form, uint32_t placeBit) {
    out = v;
    if (literal || v < 1000000) return true;
    if (!VariableStore::isVariable(v)) return false;
    form |= placeBit;
    return true;
}

bool decodeVariableOperation(const data::EventCommand& c, PreparedCommand& p) {
    const int32_t flags = c.arg(4);
    const int assign = (flags >> 8) & 15, calc = (flags >> 12) & 15;
    // Prepared forms exclude ranges, both operand references, the target reference and real
    // arithmetic.
    if (flags & (0x10000 | 0x40 | 0x20 | 0x10 | 0x2)) return false;
    // Calculation 6 (random) and codes above the known ones are excluded, so a prepared command
    // never needs a random value.
    if (calc > 5 || assign > 8) return false;
    const int32_t target = c.arg(1);
    if (!VariableStore::isVariable(target)) return false;
    p.value[0] = target;
    // The assignment and calculation nibbles are kept in bits 8-15, and the clamp flag moves to
    // bit 2.
    p.form = (uint32_t)(flags & 0xFF00) | ((flags & 0x1) ? kClampSix : 0);
    return decodeOperand(c.arg(2), flags & 0x4, p.value[1], p.form, kPlaceA) &&
           decodeOperand(c.arg(3), flags & 0x8, p.value[2], p.form, kPlaceB);
}

// The same steps as variableOperation takes for these forms.
void runVariableOperation(Interpreter& in, const PreparedCommand& p) {
    const int assign = (p.form >> 8) & 15, calc = (p.form >> 12) & 15;
    int32_t cur, a, b;
    VariableStore* store = in.variableStore();
    // With a store, reads and writes skip the interpreter's address handling. This is valid
    // because decoding admitted only plain variables.
    if (store) {
        cur = store->readVariable(p.value[0]);
        a = (p.form & kPlaceA) ? store->readVariable(p.value[1]) : p.value[1];
        b = (p.form & kPlaceB) ? store->readVariable(p.value[2]) : p.value[2];
    } else {
        cur = in.readInt(p.value[0]);
        a = (p.form & kPlaceA) ? in.readInt(p.value[1]) : p.value[1];
        b = (p.form & kPlaceB) ? in.readInt(p.value[2]) : p.value[2];
    }
    in.context().conditionsDirty = true;
    int32_t value;
    // Passing 0 as the random value is harmless because calculation 6 is never prepared.
    if (!assignInteger(assign, cur, calculateInteger(calc, a, b, 0), &value)) return;
    if (p.form & kClampSix) value = clampSix(value);
    if (store) store->writeVariable(p.value[0], value);
    else in.writeInt(p.value[0], value);
}

// A press reports 2, ahead of a hold, which reports 1.
int32_t mouseButton(const core::ButtonState& b) { return b.pressed ? 2 : b.held ? 1 : 0; }

// A character named by a value: below -2 a follower, -2 the hero, -1 this
// interpreter's map event, 0 and above a map event. -9999 when there is none.
constexpr int kNone = -9999;
int resolveCharacter(Interpreter& in, int32_t v) {
    CharacterWorld& world = in.context().characters;
    const int32_t value = in.readInt(v);
    int id;
    if (value < -2) {
        // -3 is follower 0 and -4 is follower 1. An index at or past followerCount names no one.
        const int64_t follower = -3LL - value;
        if (follower >= world.followerCount()) return kNone;
        id = value;
    } else if (value == -1) {
        // -1 means the interpreter's own map event, and there is none when it runs no map event.
        id = in.mapEvent();
        if (id < 0) return kNone;
    } else {
        id = value;
    }
    // Every id, including the hero's -2, must still exist in the world.
    return world.exists(id) ? id : kNone;
}

bool specialSourceOperation(Interpreter& in, const data::EventCommand& c) {
    EventContext& ctx = in.context();
    const int32_t flags = c.arg(2);
    int32_t w = c.arg(1);
    int32_t cur = in.readInt(w);
    // As in command 121, 0x10 takes the stored value as the address that is read and written.
    if (flags & 0x10) {
        w = addressOf(cur);
        cur = in.readInt(w);
    }
    const bool halfTiles = flags & 0x20;
    int32_t s = 0;
    switch ((flags >> 12) & 15) {
        case 1: {
            const int id = resolveCharacter(in, c.arg(3));
            // A missing character gives -1 instead of a field.
            s = id == kNone ? -1 : ctx.characters.field(id, c.arg(4));
            break;
        }
        case 2: {
            const int query = (flags >> 16) & 15;
            int64_t x = in.readInt(c.arg(3)), y = in.readInt(c.arg(4));
            // Tile coordinates are doubled into half tiles unless query 1 or the half-tile flag is
            // set. For example, (3, 4) becomes (6, 8), and the values are clamped into int after
            // doubling.
            if (query != 1 && !halfTiles) {
                x *= 2;
                y *= 2;
            }
            s = ctx.characters.mapQuery(query, (int)std::clamp<int64_t>(x, INT32_MIN, INT32_MAX),
                                        (int)std::clamp<int64_t>(y, INT32_MIN, INT32_MAX), halfTiles);
            break;
        }
        case 3: {
            const core::InputState& input = ctx.input;
            // An unknown selector leaves s at 0.
            switch (c.arg(3)) {
                case 0: s = ctx.session.visibleMap(); break;
                case 1: s = ctx.queries.bgmNumber(); break;
                case 2: s = ctx.queries.bgsNumber(); break;
                case 3: s = ctx.queries.bgmPositionMs(); break;
                case 4: s = ctx.queries.bgsPositionMs(); break;
                case 5: s = ctx.queries.bgmLengthMs(); break;
                case 6: s = ctx.queries.bgsLengthMs(); break;
                case 7: s = mouseButton(input.mouseLeft); break;
                case 8: s = mouseButton(input.mouseRight); break;
                case 9: s = mouseButton(input.mouseMiddle); break;
                case 10: s = input.wheel; break;
                case 11: s = input.mouseDx; break;
                case 12: s = input.mouseDy; break;
                case 13: s = ctx.characters.eventUnderMouse(input.mouseX, input.mouseY); break;
                case 14: s = in.mapEvent(); break;
                case 15: s = ctx.characters.mapWidth(); break;
                case 16: s = ctx.characters.mapHeight(); break;
                default: break;
            }
            break;
        }
        case 4: s = ctx.queries.pictureField(in.readInt(c.arg(3)), c.arg(4)); break;
        default: break;
    }
    ctx.conditionsDirty = true;
    int32_t value;
    // An unknown assignment code writes nothing, and the command still counts as done.
    if (!assignInteger((flags >> 8) & 15, cur, s, &value)) return true;
    if (flags & 0x1) value = clampSix(value);
    in.writeInt(w, value);
    return true;
}

} // namespace

int64_t saturate(int64_t v) { return std::clamp(v, -kLimit, kLimit); }

// Keeps results within -999999..999999.
int32_t clampSix(int32_t v) { return v < -999998 ? -999999 : v > 999998 ? 999999 : v; }

// Skips leading blanks, takes at most one sign, then reads digits up to the first non-digit. No
// digits gives 0.
int32_t textToInt(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    int64_t v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        // The running value stops growing at 2^31, so a long digit string cannot overflow.
        // "-2147483648" becomes INT32_MIN and "99999999999" becomes INT32_MAX.
        v = std::min<int64_t>(v * 10 + (s[i++] - '0'), (int64_t)INT32_MAX + 1);
    }
    return (int32_t)std::clamp<int64_t>(neg ? -v : v, INT32_MIN, INT32_MAX);
}

int32_t calculateInteger(int op, int32_t a, int32_t b, uint32_t randomValue) {
    const int64_t A = a, B = b;
    switch (op) {
        case 0: return (int32_t)saturate(A + B);
        case 1: return (int32_t)saturate(A - B);
        case 2: return (int32_t)saturate(A * B);
        // nearestInt covers INT32_MIN / -1, whose quotient exceeds INT32_MAX.
        case 3: return nearestInt(A / divisor(B));
        // The remainder takes the sign of a. For example, -7 % 3 is -1.
        case 4: return (int32_t)(A % divisor(B));
        case 5: return a & b;
        case 6: {
            // Draws between min and max inclusive. For example, a=3 and b=7 give a span of 5, so
            // the result is 3 + r%5, that is 3..7. A span of up to 2^32 fits in uint64.
            const uint64_t span = (uint64_t)std::llabs(A - B) + 1;
            return (int32_t)(std::min(A, B) + (int64_t)(randomValue % span));
        }
        default: return 0;
    }
}

bool assignInteger(int op, int32_t cur, int32_t r, int32_t* out) {
    const int64_t C = cur, R = r;
    switch (op) {
        case 0: *out = r; return true;
        case 1: *out = (int32_t)saturate(C + R); return true;
        case 2: *out = (int32_t)saturate(C - R); return true;
        case 3: *out = (int32_t)saturate(C * R); return true;
        case 4: *out = nearestInt(C / divisor(R)); return true;
        case 5: *out = (int32_t)(C % divisor(R)); return true;
        case 6: *out = std::max(cur, r); return true;
        case 7: *out = std::min(cur, r); return true;
        // The absolute value of the result ignores cur, and |INT32_MIN| becomes INT32_MAX.
        case 8: *out = nearestInt(std::llabs(R)); return true;
        default: return false;
    }
}

double calculateReal(int op, int32_t a, int32_t b) {
    const double A = a, B = b;
    switch (op) {
        case 0: return A + B;
        case 1: return A - B;
        case 2: {
            // The exact product is computed in 64 bits first. If it hits ±kLimit, the bound is
            // returned. For example, 50000*50000 gives 2000000000.
            const int64_t p = saturate((int64_t)a * b);
            return (p == kLimit || p == -kLimit) ? (double)p : A * B;
        }
        // Division by zero divides by 1, as in the integer path.
        case 3: return A / (b == 0 ? 1.0 : B);
        // Remainder and bitwise and are done in integers, then widened.
        case 4: return (double)((int64_t)a % divisor(b));
        case 5: return (double)(a & b);
        default: return 0;
    }
}

bool assignReal(int op, int32_t cur, double d, int32_t* out) {
    const double C = cur;
    switch (op) {
        // Truncates toward zero, so 2.7 becomes 2 and -2.7 becomes -2.
        case 0: *out = nearestInt(truncWide(d)); return true;
        case 1: *out = (int32_t)saturate(truncWide(C + d)); return true;
        case 2: *out = (int32_t)saturate(truncWide(C - d)); return true;
        case 3: {
            // A factor beyond 2^31 saturates the product with any non-zero cur already.
            const int64_t factor = std::clamp<int64_t>(truncWide(d), -(1LL << 31), 1LL << 31);
            const int64_t p = saturate((int64_t)cur * factor);
            *out = (int32_t)((p == kLimit || p == -kLimit) ? p : saturate(truncWide(C * d)));
            return true;
        }
        case 4: *out = nearestInt(truncWide(C / (d == 0 ? 1.0 : d))); return true;
        // The divisor is truncated first. For example, d = 0.5 truncates to 0, which counts as 1,
        // so the result is 0.
        case 5: *out = (int32_t)((int64_t)cur % divisor(truncWide(d))); return true;
        // The comparison is done in double, so 3 against 3.5 stores 3, the truncated 3.5.
        case 6: *out = C < d ? nearestInt(truncWide(d)) : cur; return true;
        case 7: *out = C > d ? nearestInt(truncWide(d)) : cur; return true;
        case 8: *out = nearestInt(d >= 0 ? truncWide(d) : -truncWide(d)); return true;
        default: return false;
    }
}

void installVariableOperations(CommandTable& table) {
    // Command 121 gets the general handler together with the decoder and runner for its prepared
    // forms. Command 124 has only the general handler.
    table.install(121, variableOperation, decodeVariableOperation, runVariableOperation);
    table.install(124, specialSourceOperation);
}

} // namespace event
