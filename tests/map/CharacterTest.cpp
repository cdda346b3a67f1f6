// One character on its own: facing rules, the walk toward the target, jumps,
// the walk cycle and the shake, with the values pages and saves can put there.
#include "map/Character.h"

#include <gtest/gtest.h>

namespace {

using map::Character;
using map::MoveRules;

// Directions follow a numeric keypad: 2 down, 4 left, 6 right, 8 up, 1 and 3 the lower diagonals,
// 7 and 9 the upper ones. `facing` is where the character already looks, `asked` goes to face(),
// and `result` is the direction expected afterwards.
struct FacingCase {
    bool eightDirGraphic;
    int facing, asked, result;
};

class Facing : public ::testing::TestWithParam<FacingCase> {};

TEST_P(Facing, FollowsTheDiagonalRule) {
    const FacingCase c = GetParam();
    // The facing is written straight into the field, not through face(), so only the one call
    // under test can turn the character.
    Character ch = Character::make(1, MoveRules{});
    ch.eightDirGraphic = c.eightDirGraphic;
    ch.direction = (int16_t)c.facing;
    ch.face(c.asked);
    EXPECT_EQ(ch.direction, c.result);
}

// Trace of one four-way case: a character facing right (6) asked to face down-left (1) turns left
// (4), but one facing up (8) turns down (2).
INSTANTIATE_TEST_SUITE_P(Rules, Facing,
                         ::testing::Values(FacingCase{true, 2, 4, 4}, FacingCase{false, 2, 8, 8},
                                           // Diagonal graphics: diagonals as asked.
                                           FacingCase{true, 2, 1, 1}, FacingCase{true, 6, 9, 9},
                                           // Four-way graphics: down-left from right gives left, else down ...
                                           FacingCase{false, 6, 1, 4}, FacingCase{false, 8, 1, 2},
                                           FacingCase{false, 4, 3, 6}, FacingCase{false, 6, 3, 2},
                                           // ... and the upward diagonals likewise, else up.
                                           FacingCase{false, 6, 7, 4}, FacingCase{false, 2, 7, 8},
                                           FacingCase{false, 4, 9, 6}, FacingCase{false, 4, 7, 8},
                                           // 5 and 0 mean none.
                                           FacingCase{true, 6, 5, 6}, FacingCase{true, 6, 0, 6}));

// With directionFix set, face() changes nothing at all, not even the idle count. Without it, a
// turn resets idle to 0.
TEST(Facing, DirectionFixKeepsTheFacingAndTheIdleTime) {
    Character ch = Character::make(1, MoveRules{});
    ch.idle = 50;
    ch.directionFix = true;
    ch.face(8);
    EXPECT_EQ(ch.direction, 2);
    EXPECT_EQ(ch.idle, 50);
    ch.directionFix = false;
    ch.face(8);
    EXPECT_EQ(ch.direction, 8);
    EXPECT_EQ(ch.idle, 0);
}

// At default rules a move advances 16 quarter pixels per update, so seven updates reach 112 and
// the eighth lands on 128.
TEST(Motion, WalksFourPixelsAFrameAtSpeedFourAndThenRests) {
    MoveRules r;
    Character ch = Character::make(map::kHeroId, r);
    ch.placeAt(0, 0, 32);
    ch.x = 2;  // one tile to the right: 128 quarter pixels
    for (int i = 0; i < 7; ++i) ch.updateMotion(r);
    EXPECT_EQ(ch.drawX, 7 * 16);
    EXPECT_TRUE(ch.inMotion(32));
    EXPECT_EQ(ch.idle, 0);
    ch.updateMotion(r);
    EXPECT_EQ(ch.drawX, 128);
    EXPECT_FALSE(ch.inMotion(32));
    EXPECT_EQ(ch.idle, 1);  // arrived in this update
}

// x = 4 half tiles is two tiles, 256 quarter pixels. The 1000-update cap turns a character that
// never arrives into a failure instead of a hang.
TEST(Motion, SpeedsOutsideTheTableStillArrive) {
    MoveRules r;
    for (int speed : {-5, 0, 31, 255, 32767}) {
        Character ch = Character::make(3, r);
        ch.placeAt(0, 0, 32);
        ch.x = 4;
        ch.speed = (int16_t)speed;
        int frames = 0;
        while (ch.inMotion(32) && frames < 1000) {
            ch.updateMotion(r);
            ++frames;
        }
        EXPECT_EQ(ch.drawX, 256) << "speed " << speed;
        EXPECT_LT(frames, 1000) << "speed " << speed;
    }
}

// For each frame step, ten updates must finish the jump (jumpLeft 0) and land on the target. The
// lift is checked only at step 1, where it must rise above 0 at least once.
TEST(Motion, AJumpLandsOnItsTargetAtEveryFrameStep) {
    for (int step : {1, 2, 3, 6}) {
        MoveRules r;
        r.frameStep = step;
        Character ch = Character::make(1, r);
        ch.placeAt(0, 0, 32);
        ch.x = 4;
        ch.jumpHalf = 2;
        ch.jumpLeft = 4;
        int lifted = 0;
        for (int i = 0; i < 10; ++i) {
            ch.updateMotion(r);
            lifted = std::max(lifted, ch.jumpLift(32));
        }
        EXPECT_EQ(ch.jumpLeft, 0) << "step " << step;
        EXPECT_EQ(ch.drawX, 256) << "step " << step;
        if (step == 1) {
            EXPECT_GT(lifted, 0);
        }
    }
}

// With animSpeed 0 the pattern changes every update and swings between 0 and 4 around walkBase 2,
// so one full swing takes eight updates.
TEST(Motion, FivePatternWalkCycleRunsAroundItsBase) {
    MoveRules r;
    r.patterns = 5;
    Character ch = Character::make(1, r);
    ASSERT_EQ(ch.walkBase, 2);
    ch.stepAnim = true;  // animates standing still
    ch.animSpeed = 0;
    std::vector<int> seen;
    for (int i = 0; i < 8; ++i) {
        ch.updateMotion(r);
        seen.push_back(ch.pattern);
    }
    EXPECT_EQ(seen, (std::vector<int>{3, 4, 3, 2, 1, 0, 1, 2}));
}

// 84 * 4 / 3 is 112 updates. The pattern must still be 1 after them and turn to 2 on the 113th.
TEST(Motion, AnAnimationSpeedPastTheTableIsTheSlowest) {
    MoveRules r;
    Character ch = Character::make(1, r);
    ch.stepAnim = true;
    ch.animSpeed = 200;  // a page byte or a route argument, unchecked
    for (int i = 0; i < 84 * 4 / 3; ++i) ch.updateMotion(r);
    EXPECT_EQ(ch.pattern, 1);
    ch.updateMotion(r);
    EXPECT_EQ(ch.pattern, 2);
}

// The offset moves 4 pixels per update up to the amplitude of 8, first to the negative side, and
// is back at 0 after nine updates.
TEST(Motion, ShakeSwingsAndSettles) {
    MoveRules r;
    Character ch = Character::make(1, r);
    ch.startShake(8, 0, 2, 2);  // two swings, two frames each way
    std::vector<int> x;
    for (int i = 0; i < 9; ++i) {
        ch.updateMotion(r);
        x.push_back(ch.offsetX);
    }
    EXPECT_EQ(x, (std::vector<int>{0, -4, -8, -4, 0, 4, 8, 4, 0}));
    ch.startShake(8, 8, 3, 0);  // a half period below 1 counts as 1
    EXPECT_EQ(ch.shakeHalfPeriod, 1);
}

} // namespace
