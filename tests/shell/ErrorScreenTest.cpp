/*
 * These tests cover the error screen drawn over the current picture on a headless 640x480 kit.
 * They check the translucent band and its blend, where the white text lines fall, and how their
 * start row moves with the session's tile size. They also check the location line text, the
 * Dismissal rules for held and fresh input, and requestExit ending the play. The Fixture builds
 * the kit on an empty temp folder, a session whose callable always returns 0, and the screen over
 * both.
 */
#include "shell/ErrorScreen.h"

#include "core/InputState.h"
#include "core/Session.h"
#include "core/Text.h"
#include "kit/Kit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Members are built in declaration order, so dir exists before the kit is created on its folder,
// and the kit and session exist before screen takes them.
struct Fixture {
    testsupport::TempDir dir;
    std::unique_ptr<kit::Kit> kit;
    core::Session session{[] { return 0u; }};
    core::InputState input;
    std::unique_ptr<shell::ErrorScreen> screen;
    explicit Fixture(int tileSize) {
        kit::KitOptions o;
        o.headless = true;
        o.gameFolder = dir.str();
        kit = kit::Kit::create(o);
        session.tileSize = tileSize;
        screen = std::make_unique<shell::ErrorScreen>(*kit, session, input, nullptr);
    }
    // Rows of the text lines: white pixels inside the band.
    std::vector<int> whiteRows() {
        std::vector<int> rows;
        // The whole frame is scanned; only the low 24 bits are compared so alpha is ignored, and
        // the break records each row once, at its first white pixel.
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if ((kit->graphics().pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    }
};

TEST(ErrorScreen, BandAndLinesOverTheCurrentPicture) {
    Fixture f(32);
    // Filling with a known blue lets the band's blend be measured.
    f.kit->graphics().drawBox(0, 0, 640, 480, kit::Rgb{0, 0, 200}, true);
    f.screen->showErrorScreen(core::sjis("エラーです"), "LOCATION", "DETAIL");
    auto& g = f.kit->graphics();
    // The band: dark red (90, 0, 0) at 180 / 255 over blue.
    uint32_t band = g.pixel(600, 200);
    // Red is 90 at 180/255 over 0, so 90*180/255 = 63; blue keeps (255-180)/255 of 200, so
    // 200*75/255 = 58; a tolerance of 2 allows for rounding.
    EXPECT_NEAR((int)(band >> 16 & 255), 90 * 180 / 255, 2);
    EXPECT_NEAR((int)(band & 255), 200 * 75 / 255, 2);
    EXPECT_EQ(g.pixel(600, 191) & 0xFFFFFF, 200u);  // above the band: untouched
    EXPECT_EQ(g.pixel(600, 288) & 0xFFFFFF, 200u);  // rows 192..287 only
    auto rows = f.whiteRows();
    ASSERT_FALSE(rows.empty());
    // The text starts at row 224 or lower and ends before row 280, inside the band's 96 rows.
    EXPECT_GE(rows.front(), 224);
    EXPECT_LT(rows.back(), 268 + 12);
    // Nothing is drawn left of x = 30.
    for (int y = 192; y < 288; ++y)
        for (int x = 0; x < 30; ++x) EXPECT_NE(g.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu);
    // Showing the screen also keeps a record of its message.
    ASSERT_EQ(f.screen->records().size(), 1u);
    EXPECT_EQ(f.screen->records()[0].message, "エラーです");
    // The default font size is back to the game's.
    EXPECT_EQ(f.kit->fonts().defaultFontSize(), f.session.defaultFontSize);
}

TEST(ErrorScreen, SixteenPixelGamesDrawTheLinesTwentyPixelsHigher) {
    Fixture big(32), small(16);
    big.screen->showErrorScreen("MESSAGE", "L", "D");
    small.screen->showErrorScreen("MESSAGE", "L", "D");
    // Only the text start moves: at tile size 16 it is exactly 20 rows higher than at 32.
    EXPECT_EQ(big.whiteRows().front() - small.whiteRows().front(), 20);
    // The band itself, sampled at its first row, is the same for both tile sizes.
    EXPECT_EQ(small.kit->graphics().pixel(10, 192), big.kit->graphics().pixel(10, 192));
}

TEST(ErrorScreen, LocationLine) {
    Fixture f(32);
    f.screen->publishLocation(3, 12, 45);
    EXPECT_EQ(f.screen->errorLocationLine(),
              core::sjis("処理地点:【マップEv 3 コモンEv 12 行45】  　※もし並列処理のｴﾗｰなら地点不明です"));
}

TEST(ErrorScreen, DismissalNeedsANewPressOrALongHold) {
    core::Session session{[] { return 0u; }};
    core::InputState held;
    held.confirm.held = true;
    shell::Dismissal d;
    // Holding confirm dismisses only on the 31st held pass in a row.
    for (int pass = 1; pass <= 30; ++pass) EXPECT_FALSE(d.pass(held, session)) << pass;
    EXPECT_TRUE(d.pass(held, session));  // the 31st held pass

    shell::Dismissal again;
    core::InputState none;
    for (int pass = 1; pass <= 20; ++pass) again.pass(held, session);
    // A pass without input resets the count, so after 20 held passes and a release, 30 more held
    // passes are still not enough.
    EXPECT_FALSE(again.pass(none, session));  // released: the count starts over
    for (int pass = 1; pass <= 30; ++pass) EXPECT_FALSE(again.pass(held, session));

    shell::Dismissal click;
    core::InputState pressed;
    pressed.mouseLeft.held = pressed.mouseLeft.pressed = true;
    // A fresh mouse press dismisses on the first pass.
    EXPECT_TRUE(click.pass(pressed, session));

    // A replay being stopped no longer changes the game inputs: the player's own
    // confirm key (the replay's fast key) dismisses the screen.
    session.replayStopRequested = true;
    shell::Dismissal stopped;
    // The mouse press that dismissed above is now ignored.
    EXPECT_FALSE(stopped.pass(pressed, session));
    core::InputState device;
    device.replayFast.held = device.replayFast.pressed = true;
    EXPECT_TRUE(stopped.pass(device, session));
}

TEST(ErrorScreen, FatalDataErrorsEndThePlay) {
    Fixture f(32);
    // requestExit both ends the play and sets the process exit status.
    f.screen->requestExit(1);
    EXPECT_EQ(f.session.runState, core::kQuit);
    EXPECT_EQ(f.session.exitStatus, 1);
}

} // namespace
