/*
 * Tests the key-code layer, which maps SDL scancodes and script names to the player's key codes,
 * and the input script parser, which turns text lines into frame-sorted events. Applying those
 * events in order to a kit::DeviceState builds the held keys, mouse, wheel, typed text, focus and
 * pad buttons that kit::pad1State reads. A headless Kit is also created from a script to check
 * that the largest frame number is accepted.
 */
#include "kit/InputScript.h"
#include "kit/KeyCodes.h"
#include "kit/Kit.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <set>

namespace {

// Each code that has a display name, plus the fixed keys, must be produced by at least one SDL
// scancode.
TEST(KeyCodes, EveryNamedKeyIsReachableFromARealKey) {
    // The codes that have display names for key configuration.
    std::set<int> named = {1,   12,  14,  15,  26,  27,  28,  29,  39,  42,  43,  51,  52,  53,  54,  56,
                           57,  58,  70,  87,  88,  125, 144, 145, 146, 157, 184, 197, 199, 200, 201, 203,
                           205, 207, 208, 209, 211};
    // These ranges add runs of consecutive codes, such as 2 to 11 for the digit row.
    for (int c = 2; c <= 11; ++c) named.insert(c);
    for (int c = 16; c <= 25; ++c) named.insert(c);
    for (int c = 30; c <= 38; ++c) named.insert(c);
    for (int c = 44; c <= 50; ++c) named.insert(c);
    for (int c = 59; c <= 68; ++c) named.insert(c);
    // And the fixed keys the player reads.
    for (int c : {82, 148, 183, 210}) named.insert(c);
    std::set<int> reachable;
    // Every scancode is tried; a result of 0 means no mapping and is left out of the set.
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
        if (int code = kit::key::fromSdlScancode(sc)) reachable.insert(code);
    for (int code : named) EXPECT_TRUE(reachable.count(code)) << "scan code " << code;
}

TEST(KeyCodes, KnownKeys) {
    struct Case {
        SDL_Scancode sdl;
        int code;
    };
    for (Case c : {Case{SDL_SCANCODE_ESCAPE, 1}, Case{SDL_SCANCODE_Z, 44}, Case{SDL_SCANCODE_RETURN, 28},
                   Case{SDL_SCANCODE_UP, 200}, Case{SDL_SCANCODE_LEFT, 203}, Case{SDL_SCANCODE_RIGHT, 205},
                   Case{SDL_SCANCODE_DOWN, 208}, Case{SDL_SCANCODE_F4, 62}, Case{SDL_SCANCODE_F12, 88},
                   Case{SDL_SCANCODE_PRINTSCREEN, 183}, Case{SDL_SCANCODE_INSERT, 210}, Case{SDL_SCANCODE_KP_0, 82},
                   Case{SDL_SCANCODE_RCTRL, 157}, Case{SDL_SCANCODE_RSHIFT, 54}})
        EXPECT_EQ(kit::key::fromSdlScancode(c.sdl), c.code) << c.sdl;
    // Scancodes outside SDL's range map to 0 instead of being used as indexes.
    EXPECT_EQ(kit::key::fromSdlScancode(-1), 0);
    EXPECT_EQ(kit::key::fromSdlScancode(100000), 0);
}

TEST(KeyCodes, ScriptNames) {
    EXPECT_EQ(kit::key::fromName("up"), 200);
    EXPECT_EQ(kit::key::fromName("Z"), 44);
    EXPECT_EQ(kit::key::fromName("ENTER"), 28);
    EXPECT_EQ(kit::key::fromName("F5"), 63);
    EXPECT_EQ(kit::key::fromName("F12"), 88);
    EXPECT_EQ(kit::key::fromName("1"), 2);
    EXPECT_EQ(kit::key::fromName("0"), 11);
    EXPECT_EQ(kit::key::fromName("NUMPAD0"), 82);
    // KEY followed by a number gives that code directly; KEY0 is refused because 0 means no key.
    EXPECT_EQ(kit::key::fromName("KEY148"), 148);
    EXPECT_FALSE(kit::key::fromName("KEY0"));
    EXPECT_FALSE(kit::key::fromName("NOSUCHKEY"));
    EXPECT_FALSE(kit::key::fromName("F11666666666"));  // a number far too long for an F key
    EXPECT_FALSE(kit::key::fromName("F99"));
}

// "5 press ENTER" becomes a down at frame 5 and an up at frame 6, and both sort ahead of the down
// at frame 10.
TEST(InputScript, ParsesEveryActionInFrameOrder) {
    std::string err;
    auto s = kit::parseInputScript("# comment\n\n10 down Z\n5 press ENTER\n20 up z\n30 mouse 120 80\n31 wheel -2\n"
                                   "32 text \"\xe5\x90\x8d\"\n33 focus off\n34 down PAD11\n35 down PADUP\n"
                                   "36 down MOUSELEFT\n40 quit\n",
                                   &err);
    ASSERT_TRUE(s) << err;
    // Eleven script lines give 12 events, because press counts twice.
    ASSERT_EQ(s->events.size(), 12u);
    EXPECT_EQ(s->events[0].frame, 5);
    EXPECT_TRUE(s->events[0].down);
    EXPECT_EQ(s->events[1].frame, 6);
    EXPECT_FALSE(s->events[1].down);
    EXPECT_EQ(s->lastFrame(), 40);

    kit::DeviceState d;
    for (const auto& e : s->events)
        if (e.frame <= 36) kit::applyInputEvent(e, d);
    // Z goes down at 10 and up at 20, so it ends released; the up matches even though it is
    // written in lower case.
    EXPECT_EQ(d.keys[44], 0);
    EXPECT_EQ(d.mouseX, 120);
    EXPECT_EQ(d.wheel, -2);
    EXPECT_EQ(d.typed, "\xe5\x90\x8d");
    EXPECT_FALSE(d.active);
    EXPECT_EQ(d.mouseButtons, 1);
    // Pad button 11 is bit 14 of the pad state; the pad's up is bit 3.
    EXPECT_EQ(kit::pad1State(d), (1u << 14) | 8u);
    // Applying the quit event returns false.
    EXPECT_FALSE(kit::applyInputEvent(s->events.back(), d));
}

TEST(InputScript, NumbersAtTheEndsOfTheIntRange) {
    std::string err;
    // The wheel starts at 0. Two wheel events at the int maximum still leave it at 2147483647, not
    // wrapped to a negative value.
    auto s = kit::parseInputScript("2147483647 press Z\n5 wheel 2147483647\n6 wheel 2147483647\n", &err);
    ASSERT_TRUE(s) << err;
    EXPECT_EQ(s->lastFrame(), 2147483647);
    kit::DeviceState d;
    for (const auto& e : s->events) kit::applyInputEvent(e, d);
    EXPECT_EQ(d.wheel, 2147483647);
    // A headless run of that script ends at the last frame there is.
    kit::KitOptions o;
    o.headless = true;
    o.inputScript = "2147483647 press Z\n";
    EXPECT_TRUE(kit::Kit::create(o));
    // Numbers beyond the int range are refused, not wrapped.
    EXPECT_FALSE(kit::parseInputScript("4294967297 down Z\n", &err));
    EXPECT_FALSE(kit::parseInputScript("1 mouse 99999999999 0\n", &err));
}

TEST(InputScript, CursorKeysCountAsPadDirections) {
    kit::DeviceState d;
    d.keys[208] = 1;
    d.keys[203] = 1;
    // Down and left held together set two pad bits, which sum to 3.
    EXPECT_EQ(kit::pad1State(d), 3u);
}

TEST(InputScript, ReportsTheBadLine) {
    std::string err;
    EXPECT_FALSE(kit::parseInputScript("1 down Z\nxx down Z\n", &err));
    // A prefix check: rfind from position 0 matches only at the start of err.
    EXPECT_EQ(err.rfind("line 2:", 0), 0u) << err;
    EXPECT_FALSE(kit::parseInputScript("1 down NOSUCH\n", &err));
    EXPECT_FALSE(kit::parseInputScript("1 jump Z\n", &err));
    // Pad buttons go up to 15, so PAD16 is refused.
    EXPECT_FALSE(kit::parseInputScript("1 down PAD16\n", &err));
}

} // namespace
