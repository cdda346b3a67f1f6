/*
 * Turns script text into a frame-sorted list of input events and applies each event to a
 * DeviceState. parseInputScript reads one event per line, resolves button names through
 * parseButton and key::fromName, and stops at the first bad line. HeadlessBackend::pump walks the
 * sorted list and hands each due event to applyInputEvent. pad1State folds the resulting state
 * into one bit mask.
 */
#include "kit/InputScript.h"

#include "kit/KeyCodes.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <sstream>

namespace kit {
namespace {

std::string upper(std::string s) {
    for (char& c : s) c = (char)std::toupper((unsigned char)c);
    return s;
}

// Accepts an optional sign and decimal digits only, with no spaces. The limit of eleven characters
// fits "-2147483648" and keeps the long long from overflowing, so the range check can then reject
// a value such as "99999999999".
bool parseInt(const std::string& s, int* out) {
    if (s.empty() || s.size() > 11) return false;
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i == s.size()) return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (!std::isdigit((unsigned char)s[i])) return false;
        v = v * 10 + (s[i] - '0');
    }
    if (s[0] == '-') v = -v;
    if (v < INT_MIN || v > INT_MAX) return false;
    *out = (int)v;
    return true;
}

// Fills the target of a key-like name into the event.
bool parseButton(const std::string& raw, InputEvent& e) {
    // Matching ignores case. A name starting with "PAD" is only ever a pad name, so "PAD0" or
    // "PAD16" fail here instead of being tried as key names; bare "PAD" goes on to the key names
    // and fails there.
    std::string n = upper(raw);
    if (n.rfind("PAD", 0) == 0 && n.size() > 3) {
        std::string rest = n.substr(3);
        if (rest == "UP" || rest == "DOWN" || rest == "LEFT" || rest == "RIGHT") {
            e.kind = InputEvent::Kind::PadDirection;
            e.code = rest == "UP" ? 8 : rest == "DOWN" ? 2 : rest == "LEFT" ? 4 : 6;
            return true;
        }
        int b;
        if (parseInt(rest, &b) && b >= 1 && b <= 15) {
            e.kind = InputEvent::Kind::PadButton;
            e.code = b;
            return true;
        }
        return false;
    }
    if (n == "MOUSELEFT" || n == "MOUSERIGHT" || n == "MOUSEMIDDLE") {
        e.kind = InputEvent::Kind::MouseButton;
        e.code = n == "MOUSELEFT" ? 1 : n == "MOUSERIGHT" ? 2 : 4;
        return true;
    }
    if (auto k = key::fromName(n)) {
        e.kind = InputEvent::Kind::Key;
        e.code = *k;
        return true;
    }
    return false;
}

} // namespace

std::optional<InputScript> parseInputScript(const std::string& text, std::string* error) {
    InputScript script;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // Each failure names the line it stopped on, and the count includes blank and comment lines.
    auto fail = [&](const std::string& why) -> std::optional<InputScript> {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        std::istringstream ls(line.substr(start));
        std::string frameText, action;
        // A line holding only a frame leaves action empty and fails as an unknown action. Any
        // words after the ones an action reads are ignored.
        ls >> frameText >> action;
        InputEvent e;
        if (!parseInt(frameText, &e.frame) || e.frame < 0) return fail("expected a frame number, got '" + frameText + "'");
        action = upper(action);
        if (action == "DOWN" || action == "UP" || action == "PRESS") {
            std::string name;
            ls >> name;
            if (!parseButton(name, e)) return fail("unknown key '" + name + "'");
            e.down = action != "UP";
            script.events.push_back(e);
            if (action == "PRESS") {
                InputEvent up = e;
                up.down = false;
                // The release lands one frame later, so the key is held for exactly one frame. At
                // INT_MAX it shares the press's frame, and the stable sort keeps it after the
                // press.
                up.frame = e.frame < INT_MAX ? e.frame + 1 : e.frame;
                script.events.push_back(up);
            }
        } else if (action == "MOUSE") {
            std::string xs, ys;
            ls >> xs >> ys;
            if (!parseInt(xs, &e.x) || !parseInt(ys, &e.y)) return fail("mouse needs X and Y");
            e.kind = InputEvent::Kind::MouseMove;
            script.events.push_back(e);
        } else if (action == "WHEEL") {
            std::string ns;
            ls >> ns;
            if (!parseInt(ns, &e.code)) return fail("wheel needs a number of notches");
            e.kind = InputEvent::Kind::Wheel;
            script.events.push_back(e);
        } else if (action == "TEXT") {
            std::string rest;
            std::getline(ls, rest);
            // Takes everything between the first and the last quote, so inner quotes stay: text
            // "a"b" yields a"b, and "" yields an empty string.
            size_t q1 = rest.find('"'), q2 = rest.rfind('"');
            if (q1 == std::string::npos || q2 == q1) return fail("text needs a quoted string");
            e.kind = InputEvent::Kind::Text;
            e.text = rest.substr(q1 + 1, q2 - q1 - 1);
            script.events.push_back(e);
        } else if (action == "FOCUS") {
            std::string v;
            ls >> v;
            v = upper(v);
            if (v != "ON" && v != "OFF") return fail("focus needs on or off");
            e.kind = InputEvent::Kind::Focus;
            e.down = v == "ON";
            script.events.push_back(e);
        } else if (action == "QUIT") {
            e.kind = InputEvent::Kind::Quit;
            script.events.push_back(e);
        } else {
            return fail("unknown action '" + action + "'");
        }
    }
    // The sort is stable, so events on one frame keep their file order. pump relies on the order
    // by frame to stop at the first event still to come.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return script;
}

bool applyInputEvent(const InputEvent& e, DeviceState& d) {
    switch (e.kind) {
        case InputEvent::Kind::Key:
            // Only the low byte of the code is used. Every down event queues a press in
            // keyPresses, even for a key that is already held.
            d.keys[e.code & 255] = e.down ? 1 : 0;
            if (e.down) d.keyPresses.push_back((uint8_t)(e.code & 255));
            break;
        case InputEvent::Kind::PadButton:
            // Pad button N is bit N-1, so PAD1 is bit 0.
            if (e.down) d.padButtons |= 1u << (e.code - 1);
            else d.padButtons &= ~(1u << (e.code - 1));
            break;
        case InputEvent::Kind::PadDirection:
            (e.code == 8 ? d.padUp : e.code == 2 ? d.padDown : e.code == 4 ? d.padLeft : d.padRight) = e.down;
            break;
        case InputEvent::Kind::MouseButton:
            if (e.down) d.mouseButtons |= e.code;
            else d.mouseButtons &= ~e.code;
            break;
        case InputEvent::Kind::MouseMove: d.mouseX = e.x; d.mouseY = e.y; break;
        case InputEvent::Kind::Wheel:
            // Adds in 64 bits and clamps, so a total already at INT_MAX stays there after another
            // +1 notch instead of wrapping.
            d.wheel = (int)std::clamp<int64_t>((int64_t)d.wheel + e.code, INT_MIN, INT_MAX);
            break;
        case InputEvent::Kind::Text: d.typed += e.text; break;
        case InputEvent::Kind::Focus: d.active = e.down; break;
        case InputEvent::Kind::Quit: return false;
    }
    return true;
}

// Bits 1, 2, 4 and 8 are down, left, right and up. Each is set by the pad direction or by the
// arrow key with that code. Pad buttons 1..15 move up four bits: PAD1 gives 16 and PAD15 gives 1
// << 18.
uint32_t pad1State(const DeviceState& d) {
    uint32_t bits = 0;
    if (d.padDown || d.keys[208]) bits |= 1;
    if (d.padLeft || d.keys[203]) bits |= 2;
    if (d.padRight || d.keys[205]) bits |= 4;
    if (d.padUp || d.keys[200]) bits |= 8;
    bits |= (d.padButtons & 0x7FFF) << 4;
    return bits;
}

} // namespace kit
