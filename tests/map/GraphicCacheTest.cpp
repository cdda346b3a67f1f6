#include "map/GraphicCache.h"

#include "support/HeadlessKit.h"
#include "support/ImageFiles.h"

#include <gtest/gtest.h>

namespace {

using Grid = map::GraphicCache::Grid;

struct Cache : testsupport::HeadlessKit {
    map::GraphicCache cache{*kit};
    // An image whose pixel (x, y) has colour x * 256 + y (opaque).
    void image(const std::string& rel, int w, int h) {
        std::vector<uint32_t> px((size_t)w * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[(size_t)y * w + x] = 0xFF000000u | (uint32_t)(x << 8 | y);
        write("Data/" + rel, testsupport::encodePng(w, h, px));
    }
    // The colour of a cell's top-left pixel, which tells where it was cut.
    uint32_t corner(int slot, int element) { return kit->graphics().graphPixel(cache.handle(slot, element), 0, 0) & 0xFFFFFF; }
    int cellWidth(int slot, int element) {
        int w = 0, h = 0;
        kit->graphics().getGraphSize(cache.handle(slot, element), &w, &h);
        return w;
    }
};

TEST(GraphicCache, CellsByCountOrBySizeInLoadOrder) {
    Cache c;
    c.image("a.png", 64, 96);
    c.image("b.png", 40, 20);
    ASSERT_TRUE(c.cache.load("a.png", 32, 32, Grid::CellSize));
    ASSERT_TRUE(c.cache.load("b.png", 4, 2, Grid::Counts));
    EXPECT_EQ(c.cache.slot("a.png"), 0);
    EXPECT_EQ(c.cache.slot("b.png"), 1);
    EXPECT_EQ(c.cache.columns(0), 2);
    EXPECT_EQ(c.cache.rows(0), 3);
    // Element 1 + row x columns + column.
    EXPECT_EQ(c.corner(0, 1 + 2 * 2 + 1), (32u << 8) | 64u);
    EXPECT_EQ(c.cellWidth(1, 1), 10);
    EXPECT_EQ(c.corner(1, 1 + 1 * 4 + 3), (30u << 8) | 10u);
    EXPECT_EQ(c.cache.handle(0, 7), -1);  // past the last cell
    // A name already cached keeps the grid of its first load.
    ASSERT_TRUE(c.cache.load("a.png", 16, 16, Grid::CellSize));
    EXPECT_EQ(c.cache.columns(0), 2);
    EXPECT_EQ(c.cache.size(), 2u);
    EXPECT_TRUE(c.cache.load("", 1, 1, Grid::Counts));
    EXPECT_EQ(c.cache.size(), 2u);
}

TEST(GraphicCache, ImagesSmallerThanACellStillHaveOneCell) {
    Cache c;
    c.image("small.png", 10, 6);
    ASSERT_TRUE(c.cache.load("small.png", 32, 32, Grid::CellSize));
    EXPECT_EQ(c.cache.columns(0), 1);
    EXPECT_EQ(c.cache.rows(0), 1);
    EXPECT_EQ(c.cellWidth(0, 1), 10);
    c.image("tiny.png", 3, 3);
    ASSERT_TRUE(c.cache.load("tiny.png", 0, -2, Grid::Counts));  // counts below one count as one
    EXPECT_EQ(c.cache.columns(1), 1);
    // More cells than pixels (counts from scripts may be huge): cells of no size
    // have no handle, nothing divides by zero and nothing is made for them.
    c.image("strip.png", 2, 2);
    ASSERT_TRUE(c.cache.load("strip.png", 1000000000, 1, Grid::Counts));
    const int strip = c.cache.slot("strip.png");
    EXPECT_EQ(c.cache.columns(strip), 1000000000);
    EXPECT_GT(c.cache.handle(strip, 0), 0);  // the whole image
    EXPECT_EQ(c.cache.handle(strip, 1), -1);
}

TEST(GraphicCache, MissingFilesAreReportedAndNotCached) {
    Cache c;
    EXPECT_FALSE(c.cache.load("MapChip\\none.png", 32, 32, Grid::CellSize));
    EXPECT_EQ(c.cache.slot("MapChip\\none.png"), -1);
    EXPECT_EQ(c.boxes(), std::vector<std::string>{"ファイル読み込みエラー|■LoadGraphic error:ファイル " + c.kit->folder().root() +
                                                  "/Data\\MapChip\\none.png が見つかりません\n"});
    c.write("Data/broken.png", {1, 2, 3});
    EXPECT_FALSE(c.cache.load("broken.png", 1, 1, Grid::Counts));
    EXPECT_EQ(c.boxes().size(), 1u);
}

TEST(GraphicCache, ReleaseAndReload) {
    Cache c;
    c.image("a.png", 64, 32);
    ASSERT_TRUE(c.cache.load("a.png", 32, 32, Grid::CellSize));
    const int before = c.kit->graphics().liveGraphicCount();
    c.image("a.png", 128, 32);  // changed on disk: the reload keeps the grid of two columns
    EXPECT_TRUE(c.cache.reloadAll());
    EXPECT_EQ(c.cache.columns(0), 2);
    EXPECT_EQ(c.cellWidth(0, 1), 64);
    EXPECT_EQ(c.kit->graphics().liveGraphicCount(), before);
    std::filesystem::remove(c.dir.path() / "Data" / "a.png");
    EXPECT_FALSE(c.cache.reloadAll());
    EXPECT_EQ(c.boxes().back(), "ファイル読み込みエラー|■ReLoadGraphic error:ファイル " + c.kit->folder().root() +
                                    "/Data\\a.png が見つかりません\na.png");
    c.cache.releaseAll();
    EXPECT_EQ(c.cache.size(), 0u);
    EXPECT_EQ(c.kit->graphics().liveGraphicCount(), 0);
}

} // namespace
