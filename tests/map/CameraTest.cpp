// The camera: centring with the map's edges as limits, looping maps without
// limits, following the hero, and the scroll command.
#include "map/WorldFixture.h"

#include <gtest/gtest.h>

namespace {

using maptest::WorldFixture;

struct CentreCase {
    int width, height;
    bool loops;
    int tileX, tileY;
    int cameraX, cameraY;  // map pixels
};

class Centre : public ::testing::TestWithParam<CentreCase> {};

TEST_P(Centre, ShowsTheTileAtColumnNineAndAHalfRowSeven) {
    const CentreCase c = GetParam();
    WorldFixture w(c.width, c.height);
    w.world.map.loopHorizontal = w.world.map.loopVertical = c.loops;
    w.world.camera.centreOn(c.tileX, c.tileY);
    EXPECT_EQ(w.world.map.scrollX / 4, c.cameraX);
    EXPECT_EQ(w.world.map.scrollY / 4, c.cameraY);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, Centre,
    ::testing::Values(CentreCase{50, 40, false, 25, 20, 25 * 32 - 304, 20 * 32 - 224},  // the middle of the map
                      CentreCase{50, 40, false, 2, 3, 0, 0},                            // the top-left corner
                      CentreCase{50, 40, false, 49, 39, 30 * 32, 25 * 32},              // the bottom-right corner
                      CentreCase{20, 15, false, 19, 14, 0, 0},    // a screen-sized map never moves
                      CentreCase{12, 8, false, 11, 7, 0, 0},      // a smaller one stays at its top-left
                      CentreCase{50, 40, true, 2, 3, 64 - 304, 96 - 224},  // a looping map has no limits
                      CentreCase{50, 40, true, 49, 39, 49 * 32 - 304, 39 * 32 - 224}));

TEST(Camera, FollowsTheHeroAndStopsAtTheEdge) {
    WorldFixture w(30, 15);
    map::Character& h = w.hero(18, 14);  // tile (9, 7)
    w.world.camera.centreOn(9, 7);
    ASSERT_EQ(w.world.map.scrollX, 0);
    for (int i = 0; i < 12; ++i) {
        w.walk(6, 1);
        w.settle();
    }
    EXPECT_EQ(h.x, 42);
    // The hero stays at column 9.5 until the map's right edge holds the camera.
    EXPECT_EQ(w.world.map.scrollX / 4, 10 * 32);
    EXPECT_EQ(w.world.map.scrollY, 0);
}

TEST(Camera, ALockedCameraLetsTheHeroWalkAway) {
    WorldFixture w(40, 15);
    w.hero(18, 14);
    map::PartyFrame locked;
    locked.cameraLocked = true;
    for (int i = 0; i < 5; ++i) {
        w.walk(6, 1, locked);
        w.settle(locked);
    }
    EXPECT_EQ(w.world.map.scrollX, 0);
}

TEST(Camera, AScrollOfFiveTilesAtLevelThreeTakesFortyFrames) {
    WorldFixture w(40, 15);
    map::Camera& cam = w.world.camera;
    cam.startScroll(5 * 32 * 4, 0, 3);
    EXPECT_EQ(cam.speedX(), 16);  // 4 pixels a frame
    int frames = 0;
    while (cam.scrolling()) {
        cam.update();
        ++frames;
    }
    EXPECT_EQ(frames, 40);
    EXPECT_EQ(w.world.map.scrollX / 4, 160);
    // Back along the same line, and a scroll of nothing ends at once.
    cam.startScroll(-160 * 4, 0, 8);
    cam.update();
    EXPECT_EQ(w.world.map.scrollX, 0);
    cam.startScroll(0, 0, 3);
    EXPECT_FALSE(cam.scrolling());
    EXPECT_EQ(cam.speedX(), 1);
    EXPECT_EQ(cam.speedY(), 1);
}

TEST(Camera, ADiagonalScrollMovesAlongTheLineAndStopsAtTheEdge) {
    WorldFixture w(40, 30);
    map::Camera& cam = w.world.camera;
    cam.startScroll(300 * 4, 400 * 4, 4);  // speed 32 along a 3:4:5 line
    EXPECT_EQ(cam.speedX(), 19);
    EXPECT_EQ(cam.speedY(), 25);
    cam.update();
    EXPECT_EQ(w.world.map.scrollX, 19);
    EXPECT_EQ(w.world.map.scrollY, 25);
    cam.startScroll(-100000, -100000, 8);
    cam.update();
    EXPECT_EQ(w.world.map.scrollX, 0);
    EXPECT_EQ(w.world.map.scrollY, 0);
}

} // namespace
