// The picture list and the picture command: order, ranges, moves at both frame
// steps, delays, fades, anchors, the image cache, map-relative pictures,
// effects and the errors the command reports.
#include "PictureHarness.h"

#include <gtest/gtest.h>

using namespace picturetest;
using picture::PictureValues;

namespace {

constexpr uint32_t kRed = 0xFFC83232u;

TEST(PictureList, ShowsKeepNumberOrderAndARangeCreatesEveryNumber) {
    PictureHarness h;
    h.solid("Picture/a.png", 8, 8, kRed);
    h.show(3, "Picture\\a.png", 0, 0);
    h.show(8, "Picture\\a.png", 0, 0);
    h.show(5, "Picture\\a.png", 0, 0);
    EXPECT_EQ(h.numbers(), (std::vector<int32_t>{3, 5, 8}));
    // A range from 2 down to -1: the end may come first.
    h.command({flags(0) | kRange, 2, 0, 1, 1, 1, 255, 0, 0, 100, 0, 0, picture::kNeutralColour, 0, -1},
              "Picture\\a.png");
    EXPECT_EQ(h.numbers(), (std::vector<int32_t>{-1, 0, 1, 2, 3, 5, 8}));
    // Moves and erases address only pictures that exist.
    h.command({flags(2) | kRange, 4, 0, 0, picture::kKeepTint, 10});
    h.frames(1);
    EXPECT_EQ(h.numbers(), (std::vector<int32_t>{-1, 0, 1, 2, 3}));
    EXPECT_EQ(h.pictures.images().size(), 1u);
}

TEST(PictureList, ANewPictureShowsWhereItEndsAndFadesIn) {
    PictureHarness h;
    h.solid("Picture/a.png", 8, 8, kRed);
    h.show(1, "Picture\\a.png", 40, 50, 30, 0, 200);
    EXPECT_EQ(h.pictures.field(1, 5), 0);
    h.frames(15);
    EXPECT_EQ(h.pictures.field(1, 0), 40);
    EXPECT_EQ(h.pictures.field(1, 1), 50);
    EXPECT_EQ(h.pictures.field(1, 5), 100);
    h.frames(16);
    EXPECT_EQ(h.pictures.field(1, 5), 200);
    EXPECT_EQ(h.at(1).remaining, -1);
}

struct MoveCase {
    int frameStep, framesRun;
    int32_t x, y, zoom, angle, opacity;
};

class PictureMove : public ::testing::TestWithParam<MoveCase> {};

// A move from (0, 0), 100 %, 0, opacity 255 to (100, 200), 300 %, 90 degrees,
// opacity 55 over 20 frame-step units.
TEST_P(PictureMove, InterpolatesEveryValueLinearly) {
    const MoveCase c = GetParam();
    PictureHarness h(c.frameStep);
    h.solid("Picture/a.png", 10, 10, kRed);
    h.show(1, "Picture\\a.png", 0, 0);
    h.frames(1);
    h.command({flags(1), 1, 20, 0, 0, 1, 55, 100, 200, 300, 900});
    h.frames(c.framesRun);
    EXPECT_EQ(h.pictures.field(1, 0), c.x);
    EXPECT_EQ(h.pictures.field(1, 1), c.y);
    EXPECT_EQ(h.pictures.field(1, 7), c.zoom);
    EXPECT_EQ(h.pictures.field(1, 2), 10 * c.zoom / 100);  // the displayed width
    EXPECT_EQ(h.pictures.field(1, 6), c.angle);
    EXPECT_EQ(h.pictures.field(1, 5), c.opacity);
}

INSTANTIATE_TEST_SUITE_P(FrameSteps, PictureMove,
                         ::testing::Values(MoveCase{1, 0, 0, 0, 100, 0, 255}, MoveCase{1, 5, 25, 50, 150, 225, 205},
                                           MoveCase{1, 20, 100, 200, 300, 900, 55},
                                           MoveCase{2, 5, 50, 100, 200, 450, 155},
                                           MoveCase{2, 10, 100, 200, 300, 900, 55}));

TEST(PictureList, AMoveOfLengthZeroJumpsAndADelayedMoveWaitsItsFrameStepUnits) {
    PictureHarness h(2);  // 30 frames per second
    h.solid("Picture/a.png", 10, 10, kRed);
    h.show(1, "Picture\\a.png", 0, 0);
    h.command({flags(1), 1, 0, 0, 0, 1, 255, 70, 80, 100, 0});
    EXPECT_EQ(h.pictures.field(1, 0), 70);
    // Delay 30 at frame step 2: it runs in the 15th frame.
    h.command({flags(1), 1, 0, 0, 0, 1, 255, 5, 6, 100, 0, 0, picture::kKeepTint, 30});
    h.frames(14);
    EXPECT_EQ(h.pictures.field(1, 0), 70);
    h.frames(1);
    EXPECT_EQ(h.pictures.field(1, 0), 5);
    EXPECT_EQ(h.pictures.field(1, 1), 6);
    // A delayed show of a new number creates the picture at once, hidden until it runs.
    h.command({flags(0), 9, 0, 1, 1, 1, 255, 0, 0, 100, 0, 0, picture::kNeutralColour, 4}, "Picture\\a.png");
    EXPECT_FALSE(h.at(9).shown);
    // Cancelling empties the queues of the range.
    h.command({flags(3) | kRange, 9, 9});
    h.frames(5);
    EXPECT_FALSE(h.at(9).shown);
}

TEST(PictureList, EraseFadesOutAndALengthOfZeroRemovesAtTheNextUpdate) {
    PictureHarness h;
    h.solid("Picture/a.png", 10, 10, kRed);
    h.show(1, "Picture\\a.png", 0, 0);
    h.show(2, "Picture\\a.png", 0, 0);
    h.command({flags(2), 1, 10});
    h.command({flags(2), 2, 0});
    EXPECT_TRUE(h.at(2).erasing);
    h.frames(1);
    EXPECT_EQ(h.numbers(), (std::vector<int32_t>{1}));
    h.frames(4);
    EXPECT_EQ(h.pictures.field(1, 5), 255 * 5 / 10);
    // A second erase does not restart the fade.
    h.command({flags(2), 1, 50});
    h.frames(6);
    EXPECT_TRUE(h.numbers().empty());
    EXPECT_EQ(h.pictures.images().size(), 0u);
}

TEST(PictureList, AnAnchorChangeKeepsThePictureInPlaceAndACentredPictureZoomsAboutItsCentre) {
    PictureHarness h;
    h.solid("Picture/a.png", 64, 32, kRed);
    h.show(1, "Picture\\a.png", 100, 100);
    // Shown again centred at (132, 116) over 10 frames: it starts where it was.
    h.show(1, "Picture\\a.png", 300, 300, 10, flags(0, 0, 0, 1));
    picture::EdgeRect r = h.at(1).rectangle();
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 100);
    h.frames(10);
    r = h.at(1).rectangle();
    EXPECT_EQ(r.left, 300 - 32);
    EXPECT_EQ(r.top, 300 - 16);
    // Moved to 200 % with the same anchor: the centre stays at (300, 300) all the way.
    h.command({flags(1), 1, 8, 0, 0, 1, 255, 300, 300, 200, 0});
    for (int i = 0; i < 8; ++i) {
        h.frames(1);
        r = h.at(1).rectangle();
        EXPECT_EQ((r.left + r.right) / 2, 300);
        EXPECT_EQ((r.top + r.bottom) / 2, 300);
    }
    EXPECT_EQ(r.right - r.left, 128);
}

TEST(PictureList, RelativePositionsAddToWhereThePictureIsNow) {
    PictureHarness h;
    h.solid("Picture/a.png", 10, 10, kRed);
    h.show(1, "Picture\\a.png", 100, 100);
    h.command({flags(1, 0, 15, 0, true), 1, 0, 0, 0, 1, 255, 5, -20, 100, 0});
    EXPECT_EQ(h.pictures.field(1, 0), 105);
    EXPECT_EQ(h.pictures.field(1, 1), 80);
}

TEST(PictureList, MapRelativePicturesKeepMapPixelsAndFollowTheCamera) {
    PictureHarness h;
    h.solid("Picture/a.png", 10, 10, kRed);
    h.world.camX = 40;
    h.world.camY = 20;
    h.show(1, "Picture\\a.png", 10, 10, 0, kMapRelative);
    EXPECT_EQ(h.at(1).target.x, 50);
    EXPECT_EQ(h.pictures.field(1, 0), 10);
    h.world.camX = 50;
    EXPECT_EQ(h.pictures.field(1, 0), 0);
    // Shown again without the flag with a relative position: back to the screen.
    h.show(1, "Picture\\a.png", 1, 2, 0, flags(0, 0, 0, 0, true));
    EXPECT_FALSE(h.at(1).mapRelative);
    EXPECT_EQ(h.pictures.field(1, 0), 1);
    EXPECT_EQ(h.pictures.field(1, 1), 12);
}

TEST(PictureList, AFileLeavesTheCacheWithTheLastPictureThatUsesIt) {
    PictureHarness h;
    h.solid("Picture/a.png", 10, 10, kRed);
    h.solid("Picture/b.png", 10, 10, kRed);
    h.show(1, "Picture\\a.png", 0, 0);
    h.show(2, "Picture\\a.png", 0, 0);
    h.command({flags(0), 3, 0, 2, 2, 1, 255, 0, 0, 100, 0}, "Picture\\a.png");  // a second grid of a.png
    EXPECT_EQ(h.pictures.images().size(), 2u);
    h.show(1, "Picture\\b.png", 0, 0);
    h.show(2, "Picture\\b.png", 0, 0);
    EXPECT_EQ(h.pictures.images().size(), 3u);  // picture 3 still uses a.png
    EXPECT_EQ(h.pictures.images().names(),
              (std::vector<std::string>{"Picture\\a.png", "Picture\\a.png", "Picture\\b.png"}));
    h.show(3, "Picture\\b.png", 0, 0);
    EXPECT_EQ(h.pictures.images().size(), 1u);  // both grids of a.png went
}

TEST(PictureList, CommandErrorsAreReportedAndClamped) {
    PictureHarness h;
    h.session.testMode = true;
    h.solid("Picture/a.png", 4, 4, kRed);
    // Split counts below 1: reported in test play, then 1.
    h.command({flags(0), 1, 0, 0, 3, 1, 255, 0, 0, 100, 0}, "Picture\\a.png");
    EXPECT_EQ(h.at(1).splitX, 1);
    // More cells than pixels: reported, then 1 x 1.
    h.command({flags(0), 2, 0, 8, 2, 1, 255, 0, 0, 100, 0}, "Picture\\a.png");
    EXPECT_EQ(h.at(2).splitX, 1);
    EXPECT_EQ(h.at(2).splitY, 1);
    // A pattern beyond the cells stops the show for that picture.
    h.command({flags(0), 3, 0, 2, 2, 5, 255, 0, 0, 100, 0}, "Picture\\a.png");
    EXPECT_FALSE(h.at(3).shown);
    using testsupport::ErrorScreenText;
    EXPECT_EQ(h.errors.screens(),
              (std::vector<ErrorScreenText>{
                  {"[ﾃｽﾄ時専用ｴﾗｰ] ﾋﾟｸﾁｬ 1 が分割数(ｻｲｽﾞ)0以下です！ > 横0 縦3",
                   "ディレイを使用していた場合は↓と位置が変わることがあります", "LOCATION"},
                  {"分割数が画像サイズより大きすぎます！ 横8分割 縦2分割  サイズX=4 Y=4", "LOCATION", ""},
                  {"ｴﾗｰ【ピクチャ】パターン番号が大きすぎます！ >ID3 パターン5(Max4)",
                   "※ディレイが設定されていた場合は、↓の位置とは異なります", "LOCATION"}}));
    // A missing file: a message box, and the picture goes at the next update; a
    // name read from a place without text shows nothing.
    h.show(4, "Picture\\none.png", 0, 0);
    h.show(5, "<<ERROR>>", 0, 0);
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_NE(h.boxes()[0].find("ファイル読み込みエラー|■PictureControl error:ファイル "), std::string::npos);
    EXPECT_NE(h.boxes()[0].find("Data\\Picture\\none.png が見つかりません"), std::string::npos);
    EXPECT_NE(h.boxes()[0].find("\nLOCATION"), std::string::npos);
    h.frames(1);
    EXPECT_EQ(h.numbers(), (std::vector<int32_t>{1, 2, 3}));
}

TEST(PictureList, SourcesAndUnchangedValuesOfTheCommand) {
    PictureHarness h;
    h.solid("Picture/a.png", 10, 10, kRed);
    // Source 1: the name is the text of a string place, escape markers restored.
    h.values.strings[3000005] = "Picture\\a.png";
    h.command({flags(0, 1), 1, 0, 1, 1, 1, 255, 0, 0, 150, 0, 3000005});
    ASSERT_TRUE(h.at(1).shown);
    EXPECT_EQ(h.at(1).source, "Picture\\a.png");
    // A move with "unchanged" values, the blend kept (15), zoom mode 2 (vertical stays 100).
    h.command({flags(1, 0, 15) | 2 << 20, 1, 0, 0, 0, picture::kUnchanged, picture::kUnchanged, 9, 9,
               picture::kUnchanged, picture::kUnchanged, 0, picture::kKeepTint});
    const PictureValues& t = h.at(1).target;
    EXPECT_EQ(t.pattern, 1);
    EXPECT_EQ(t.opacity, 255);
    EXPECT_EQ(t.zoomX, 150);
    EXPECT_EQ(t.zoomY, 100);
    EXPECT_EQ(t.blend, 0);
    // A colour without bit 24 tints; (200, 100, 100) is full red.
    h.command({flags(1, 0, 2), 1, 0, 0, 0, 1, 255, 9, 9, 100, 0, 0, 200 * 65536 + 100 * 256 + 100});
    EXPECT_EQ(h.at(1).target.tintR, 255);
    EXPECT_EQ(h.at(1).target.tintG, 0);
    EXPECT_EQ(h.at(1).target.blend, 2);
    // Source 2: a text, expanded for the running event.
    picture::PictureCommand text;
    data::EventCommand c;
    c.ints = {150, flags(0, 2), 7, 0};
    c.strings = {"Hi"};
    text = picture::decodePictureCommand(c, h.values);
    EXPECT_EQ(text.request.name, "expanded:Hi");
    EXPECT_TRUE(text.request.isText());
}

TEST(PictureList, EffectsAddToTheTintOffsetAndZoomShown) {
    PictureHarness h;
    h.solid("Picture/a.png", 10, 10, kRed);
    h.show(1, "Picture\\a.png", 100, 100);
    h.pictures.effect(1, 1, 2, 40, -20, 0, 10);  // offset move
    h.frames(5);
    EXPECT_EQ(h.pictures.field(1, 0), 120);
    EXPECT_EQ(h.pictures.field(1, 1), 90);
    h.frames(5);
    EXPECT_EQ(h.pictures.field(1, 0), 140);

    const picture::PictureEffects& fx = h.at(1).effects;
    int32_t tint[3];
    h.pictures.effect(1, 1, 0, 100, -100, 0, 4);  // flash toward (200, 0, 100)
    fx.tintAdd(tint);
    EXPECT_EQ(tint[0], 255);
    EXPECT_EQ(tint[1], -255);
    h.frames(2);
    fx.tintAdd(tint);
    EXPECT_EQ(tint[0], 127);
    h.frames(2);
    fx.tintAdd(tint);
    EXPECT_EQ(tint[0], 0);

    h.pictures.effect(1, 1, 1, 0, 100, 0, 2);  // colour change to (100, 200, 100)
    h.frames(1);
    fx.tintAdd(tint);
    EXPECT_EQ(tint[1], 127);
    h.frames(1);
    fx.tintAdd(tint);
    EXPECT_EQ(tint[1], 255);  // and it stays

    h.pictures.effect(1, 1, 4, 50, 60, 200, 4);  // zoom to 200 % about (50, 60)
    h.frames(2);
    EXPECT_EQ(fx.zoomPercent(), 150);
    EXPECT_EQ(fx.zoomCentreX(), 50);
    h.frames(2);
    EXPECT_EQ(fx.zoomPercent(), 200);

    // Shake: amplitude 8 over one swing of half period 2: 4, 8, 4 ... back to rest.
    h.pictures.effect(1, 1, 3, 8, 0, 1, 2);
    std::vector<int32_t> xs;
    for (int i = 0; i < 5; ++i) {
        xs.push_back(fx.offsetX() - 40);
        h.frames(1);
    }
    EXPECT_EQ(xs, (std::vector<int32_t>{0, 4, 8, 4, 0}));
}

} // namespace
