/*
 * Drives LayerStack from end to end against image sets written to a temporary GraphicsFolder. The
 * fixture's load() writes setting.txt and calls loadSet, then select() picks a file for a part
 * slot and compose() blends the chosen layers into a sheet. The tests pin down the blending
 * arithmetic on unpremultiplied pixels, the size cap, colour-keyed PNGs, the left-half sheet, the
 * draw order of equal and back layers, case-insensitive lookup, and how missing or bad input
 * leaves layers empty. writeSheetPng is checked at the end for how alpha survives a round trip and
 * for failure reporting.
 */
#include "LayerStack.h"

#include "TestImages.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>

#include <gtest/gtest.h>

namespace pastiche {
namespace {

using test::filled;
using test::GraphicsFolder;
using test::near;
using test::pixelAt;

const QRgb kRed = qRgba(255, 0, 0, 255);
const QRgb kGreen = qRgba(0, 255, 0, 255);
const QRgb kBlue = qRgba(0, 0, 255, 255);
const QRgb kClear = qRgba(0, 0, 0, 0);

// A row of pixels as an image one pixel high.
QImage row(std::initializer_list<QRgb> pixels)
{
    // Format_ARGB32 stores unpremultiplied values, so setPixel keeps each channel exactly as
    // given.
    QImage image(int(pixels.size()), 1, QImage::Format_ARGB32);
    int x = 0;
    for (QRgb p : pixels)
        image.setPixel(x++, 0, p);
    return image;
}

std::vector<QRgb> pixelsOf(const QImage& image)
{
    std::vector<QRgb> out;
    // Converting to Format_ARGB32 first gives one unpremultiplied layout whatever format compose
    // or the PNG reader produced, so tests can compare exact QRgb values.
    const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            out.push_back(plain.pixel(x, y));
    return out;
}

class LayerStackTest : public testing::Test {
protected:
    // Each call overwrites setting.txt and reloads the set named "set", so one test can call it
    // repeatedly with different settings.
    LayerStack::LoadStatus load(const QString& settings)
    {
        g.writeFile("set/setting.txt", settings.toUtf8());
        return stack.loadSet(g.path(), "set");
    }

    GraphicsFolder g;
    LayerStack stack;
};

TEST_F(LayerStackTest, BlendsByPerPixelAlpha)
{
    // The base part covers only x = 0 of the 2-pixel sheet, and top is half-transparent blue on
    // layer 2, above base on layer 1.
    g.writeImage("set/base/a.png", row({kRed}));   // narrower than the sheet
    g.writeImage("set/top/a.png", filled(2, 1, QColor(0, 0, 255, 128)));
    load("Xsize:2\nYsize:1\nbase=1\ntop=2\n");
    ASSERT_TRUE(stack.select(0, "a.png").mainLoaded);
    ASSERT_TRUE(stack.select(1, "a.png").mainLoaded);

    const QImage sheet = stack.compose(false);
    ASSERT_EQ(sheet.size(), QSize(2, 1));
    // Worked: blue at alpha 128 over opaque red gives red 255 × (1 − 128/255) ≈ 127, blue 255 ×
    // 128/255 = 128 and alpha 255. near() allows for rounding.
    EXPECT_TRUE(near(pixelAt(sheet, 0, 0), qRgba(127, 0, 128, 255))) << std::hex << pixelAt(sheet, 0, 0);
    // Nothing lies below at x = 1, so the top pixel passes through unchanged.
    EXPECT_TRUE(near(pixelAt(sheet, 1, 0), qRgba(0, 0, 255, 128))) << std::hex << pixelAt(sheet, 1, 0);
}

// One layer over the empty sheet comes out exactly as it is, however faint its
// pixels: composing must not round them through premultiplied 8-bit values.
TEST_F(LayerStackTest, OneLayerKeepsItsFaintPixels)
{
    // qRgba(1, 2, 3, 1) premultiplied to 8 bits would become (0, 0, 0, 1) and lose its colour
    // outright, and the others lose precision in the same way.
    const std::vector<QRgb> pixels{qRgba(250, 10, 10, 10), qRgba(10, 200, 30, 3), qRgba(1, 2, 3, 1),
                                   qRgba(200, 100, 50, 128), qRgba(9, 8, 7, 255), kClear};
    QImage part(int(pixels.size()), 1, QImage::Format_ARGB32);
    for (int x = 0; x < part.width(); ++x)
        part.setPixel(x, 0, pixels[size_t(x)]);
    g.writeImage("set/only/a.png", part);
    load("Xsize:6\nYsize:1\nonly=1\n");
    ASSERT_TRUE(stack.select(0, "a.png").mainLoaded);
    EXPECT_EQ(pixelsOf(stack.compose(false)), pixels);

    // ... and so does the saved file.
    const QString saved = QDir(g.path()).filePath("out.png");
    ASSERT_TRUE(writeSheetPng(stack.compose(false), saved));
    EXPECT_EQ(pixelsOf(QImage(saved)), pixels);
}

TEST_F(LayerStackTest, FaintOverFaintKeepsItsColour)
{
    // Worked: alpha 10 over alpha 10 gives 10 + 10 × (1 − 10/255) ≈ 19.6, which the test expects
    // as 20.
    g.writeImage("set/base/a.png", row({qRgba(250, 10, 10, 10)}));
    g.writeImage("set/top/a.png", row({qRgba(250, 10, 10, 10)}));
    load("Xsize:1\nYsize:1\nbase=1\ntop=2\n");
    stack.select(0, "a.png");
    stack.select(1, "a.png");
    // Two layers of the same colour: the colour stays, the alpha adds up.
    EXPECT_EQ(pixelsOf(stack.compose(false)), (std::vector<QRgb>{qRgba(250, 10, 10, 20)}));
}

// Every part the size cap allows is read, also one whose decoded pixels pass
// the image reader's own default limit of 128 MB: a 16-bit PNG decodes at 8
// bytes a pixel, 4200 x 4200 x 8 bytes is 135 MB.
TEST_F(LayerStackTest, LargePartsUpToTheSizeCapAreRead)
{
    // Format_RGBA64 makes the saved PNG 16 bits a channel, which is what pushes the decoded size
    // past the reader's default limit.
    QImage image(4200, 4200, QImage::Format_RGBA64);
    image.fill(QColor(10, 20, 30, 40));
    g.writeImage("set/big/large.png", image);
    // Dropping the large source image before the next write keeps the test's peak memory down.
    image = QImage();
    // One pixel wider than kMaxSheetSide, so the size cap refuses this part. The expected message
    // below shows that the cap is 8192.
    g.writeImage("set/big/wide.png", filled(kMaxSheetSide + 1, 1, Qt::red));
    // The sheet is only 2 × 2, so just the sheet-sized corner of the large part is drawn, which is
    // four pixels of its fill.
    load("Xsize:2\nYsize:2\nbig=1\n");
    const LayerStack::Selection large = stack.select(0, "large.png");
    EXPECT_TRUE(large.mainLoaded) << large.mainError.toStdString();
    EXPECT_EQ(pixelsOf(stack.compose(false)), std::vector<QRgb>(4, qRgba(10, 20, 30, 40)));

    const LayerStack::Selection wide = stack.select(0, "wide.png");
    EXPECT_FALSE(wide.mainLoaded);
    EXPECT_EQ(wide.mainError, "8193 x 1 pixels is larger than 8192 x 8192");
}

// Part images whose first pixel is transparent by a transparent colour
// rather than by an alpha channel, and whose second pixel is green.
struct ColourKeyCase {
    const char* title;
    QByteArray (*png)();
};

// Names each parameter by its title in gtest output.
void PrintTo(const ColourKeyCase& c, std::ostream* os) { *os << c.title; }

QByteArray rgbWithTrns()
{
    // Magenta is the key colour, so pixel 0 should turn transparent and let the red from below
    // show.
    return test::rgbPngWithColourKey(row({qRgb(255, 0, 255), kGreen}), qRgb(255, 0, 255));
}

QByteArray paletteWithTrns()
{
    QImage image(2, 1, QImage::Format_Indexed8);
    // Palette entry 0 has alpha 0, so the saved palette PNG marks index 0 as transparent instead
    // of using an alpha channel.
    image.setColorTable({qRgba(255, 0, 255, 0), kGreen});
    image.setPixel(0, 0, 0);
    image.setPixel(1, 0, 1);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class ColourKey : public LayerStackTest, public testing::WithParamInterface<ColourKeyCase> {};

TEST_P(ColourKey, TransparentColourShowsTheLayerBelow)
{
    g.writeImage("set/base/a.png", filled(2, 1, Qt::red));
    // writeFile, not writeImage, so the case's PNG bytes reach the reader untouched.
    g.writeFile("set/top/a.png", GetParam().png());
    load("Xsize:2\nYsize:1\nbase=1\ntop=2\n");
    stack.select(0, "a.png");
    ASSERT_TRUE(stack.select(1, "a.png").mainLoaded);
    EXPECT_EQ(pixelsOf(stack.compose(false)), (std::vector<QRgb>{kRed, kGreen}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ColourKey,
                         testing::Values(ColourKeyCase{"RGB with tRNS", rgbWithTrns},
                                         ColourKeyCase{"palette with tRNS", paletteWithTrns}));

TEST_F(LayerStackTest, LeftHalfUsesTheLeftHalfOfEveryPart)
{
    // The sheet is 4 wide, so its left half is x = 0 and 1. The hat draws blue over x = 1 and 2.
    g.writeImage("set/body/a.png", row({kGreen, kGreen, kRed, kRed}));
    g.writeImage("set/hat/a.png", row({kClear, kBlue, kBlue, kClear}));
    load("Xsize:4\nYsize:1\nbody=1\nhat=2\n");
    stack.select(0, "a.png");
    stack.select(1, "a.png");

    EXPECT_EQ(pixelsOf(stack.compose(false)), (std::vector<QRgb>{kGreen, kBlue, kBlue, kRed}));
    EXPECT_EQ(stack.sheetSize(true), QSize(2, 1));
    // compose(true) takes the left half of each part before blending, which leaves the body's
    // green and then the hat's blue.
    EXPECT_EQ(pixelsOf(stack.compose(true)), (std::vector<QRgb>{kGreen, kBlue}));
}

TEST_F(LayerStackTest, OddWidthHalfRoundsDown)
{
    // Worked: 5 / 2 gives 2 columns. With a width of 1 the half is 0 wide, so the size is empty
    // and compose returns a null image.
    load("Xsize:5\nYsize:2\n");
    EXPECT_EQ(stack.sheetSize(true), QSize(2, 2));
    load("Xsize:1\nYsize:2\n");
    EXPECT_TRUE(stack.sheetSize(true).isEmpty());
    EXPECT_TRUE(stack.compose(true).isNull());
}

TEST_F(LayerStackTest, EqualLayersDrawTheLaterPartBelow)
{
    // Both parts are on layer 1. The later part in file order is drawn below, so red from first
    // ends up on top.
    g.writeImage("set/first/a.png", row({kRed}));
    g.writeImage("set/second/a.png", row({kBlue}));
    load("Xsize:1\nYsize:1\nfirst=1\nsecond=1\n");
    stack.select(0, "a.png");
    stack.select(1, "a.png");
    EXPECT_EQ(pixelsOf(stack.compose(false)), (std::vector<QRgb>{kRed}));
}

TEST_F(LayerStackTest, BackLayersLieBelowEveryMainImage)
{
    g.writeImage("set/body/a.png", row({kClear, kRed, kClear}));
    g.writeImage("set/hair/long.png", row({kGreen, kClear, kClear}));
    // The back layer is solid blue and lies under both main images, showing only at x = 2, where
    // neither main image covers.
    g.writeImage("set/hair/long$.png", filled(3, 1, Qt::blue));
    load("Xsize:3\nYsize:1\nbody=1\nhair=3\n");
    stack.select(0, "a.png");
    const LayerStack::Selection hair = stack.select(1, "long.png");
    EXPECT_TRUE(hair.mainLoaded);
    EXPECT_TRUE(hair.backFound);
    EXPECT_TRUE(hair.backLoaded);
    EXPECT_EQ(pixelsOf(stack.compose(false)), (std::vector<QRgb>{kGreen, kRed, kBlue}));

    // Choosing none releases both layers of the part.
    stack.select(1, QString());
    // Each slot has two layer images, reached through mainLayerIndex and backLayerIndex.
    EXPECT_TRUE(stack.layer(mainLayerIndex(1)).isNull());
    EXPECT_TRUE(stack.layer(backLayerIndex(1)).isNull());
    EXPECT_EQ(pixelsOf(stack.compose(false)), (std::vector<QRgb>{kClear, kRed, kClear}));
}

TEST_F(LayerStackTest, BackLayerIsFoundInAFolderNamedLikeAPng)
{
    // Only the file name's suffix changes; the folder "x.png" stays as it is.
    g.writeImage("set/x.png/a.png", row({kRed, kClear}));
    g.writeImage("set/x.png/a$.png", filled(2, 1, Qt::blue));
    load("Xsize:2\nYsize:1\nx.png=1\n");
    EXPECT_TRUE(stack.select(0, "a.png").backLoaded);
    EXPECT_EQ(pixelsOf(stack.compose(false)), (std::vector<QRgb>{kRed, kBlue}));
}

TEST_F(LayerStackTest, NamesAreFoundWithoutRegardToCase)
{
    g.writeFile("MySet/SETTING.TXT", "Xsize:2\nYsize:1\nhead=1\n");
    g.writeImage("MySet/HEAD/A.PNG", row({kRed, kClear}));
    g.writeImage("MySet/HEAD/a$.png", filled(2, 1, Qt::blue));
    // The set is asked for as myset, but the folder is MySet and the file is SETTING.TXT. loadSet
    // still finds both.
    ASSERT_EQ(stack.loadSet(g.path(), "myset"), LayerStack::LoadStatus::Loaded);
    // The listing returns the spelling on disk, not a normalised one.
    EXPECT_EQ(stack.partFiles(0), QStringList{"A.PNG"});
    // The back layer a$.png is found from A.PNG even though its case differs.
    EXPECT_TRUE(stack.select(0, "A.PNG").backLoaded);
    EXPECT_EQ(pixelsOf(stack.compose(false)), (std::vector<QRgb>{kRed, kBlue}));
}

TEST_F(LayerStackTest, UnreadablePartLeavesItsLayerEmpty)
{
    g.writeImage("set/base/a.png", row({kRed}));
    // A PNG signature followed by junk, so the file looks like a PNG but cannot be decoded. The
    // empty bad$.png is found but fails to load.
    g.writeFile("set/top/bad.png", "\x89PNG\r\n\x1a\nthis is not an image");
    g.writeFile("set/top/bad$.png", "");
    load("Xsize:1\nYsize:1\nbase=1\ntop=2\n");
    stack.select(0, "a.png");
    const LayerStack::Selection bad = stack.select(1, "bad.png");
    EXPECT_FALSE(bad.mainLoaded);
    EXPECT_TRUE(bad.backFound);
    EXPECT_FALSE(bad.backLoaded);
    // Only base shows, because the failed top layer adds nothing.
    EXPECT_EQ(pixelsOf(stack.compose(false)), (std::vector<QRgb>{kRed}));

    EXPECT_FALSE(stack.select(1, "missing.png").mainLoaded);
    EXPECT_FALSE(stack.select(1, "../base/a.png").mainLoaded);   // a name, never a path
    // Failed selections leave slot 1's main layer empty rather than keeping an earlier image.
    EXPECT_TRUE(stack.layer(mainLayerIndex(1)).isNull());
}

TEST_F(LayerStackTest, MissingSettingsOrSetUseNoPart)
{
    g.makeDir("empty/head");
    // The folder exists but holds no settings file, which differs from a set that cannot be found
    // at all.
    EXPECT_EQ(stack.loadSet(g.path(), "empty"), LayerStack::LoadStatus::MissingSettings);
    EXPECT_EQ(stack.loadSet(g.path(), "absent"), LayerStack::LoadStatus::MissingSet);
    EXPECT_EQ(stack.loadSet(g.path(), "../Graphics"), LayerStack::LoadStatus::MissingSet);
    // After a failed load no slot stays in use and nothing is composed.
    for (const PartSlot& slot : stack.settings().parts)
        EXPECT_FALSE(slot.used());
    EXPECT_TRUE(stack.compose(false).isNull());
}

TEST_F(LayerStackTest, UnusableSizesComposeNothing)
{
    // The strings give no size, a zero, a negative, a width over the 8192 cap, or a height too
    // large for an int. A part line follows each one, so the failure is not for lack of parts.
    for (const char* sizes : {"", "Xsize:0\nYsize:10\n", "Xsize:10\nYsize:-3\n", "Xsize:9000\nYsize:10\n",
                              "Xsize:10\nYsize:99999999999\n"}) {
        load(QString::fromUtf8(sizes) + "a=1\n");
        EXPECT_FALSE(stack.sizeUsable()) << sizes;
        EXPECT_TRUE(stack.compose(false).isNull()) << sizes;
        EXPECT_TRUE(stack.compose(true).isNull()) << sizes;
    }
}

TEST_F(LayerStackTest, AMissingPartFolderListsNothing)
{
    // head is used in the settings, but no head folder exists, so the folder path and the listing
    // are empty and selecting fails.
    load("Xsize:1\nYsize:1\nhead=1\n");
    EXPECT_TRUE(stack.settings().parts[0].used());
    EXPECT_TRUE(stack.partFolder(0).isEmpty());
    EXPECT_TRUE(stack.partFiles(0).isEmpty());
    EXPECT_FALSE(stack.select(0, "a.png").mainLoaded);
}

TEST(WriteSheetPng, KeepsAlphaAndReportsFailure)
{
    QTemporaryDir dir;
    // Premultiplied input checks that writeSheetPng stores straight alpha: the half-blue pixel
    // must read back as about qRgba(0, 0, 255, 128).
    QImage sheet = row({kRed, qRgba(0, 0, 255, 128), kClear}).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QString path = dir.filePath("out.png");
    ASSERT_TRUE(writeSheetPng(sheet, path));
    QImageReader reader(path);
    // QImageReader detects the format from the file's contents, so this confirms that a PNG was
    // written whatever the suffix.
    EXPECT_EQ(reader.format(), "png");
    const QImage back = reader.read();
    ASSERT_TRUE(back.hasAlphaChannel());
    const std::vector<QRgb> got = pixelsOf(back);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], kRed);
    EXPECT_TRUE(near(got[1], qRgba(0, 0, 255, 128)));
    // Only alpha is checked for the clear pixel, because its colour has no meaning at alpha 0.
    EXPECT_EQ(qAlpha(got[2]), 0);

    QString why;
    // A missing target folder fails, and the reason is filled into why.
    EXPECT_FALSE(writeSheetPng(sheet, dir.filePath("no/such/folder/out.png"), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(writeSheetPng(QImage(), dir.filePath("null.png"), &why));
    // A null sheet fails before any file is created.
    EXPECT_FALSE(QFile::exists(dir.filePath("null.png")));
}

}  // namespace
}  // namespace pastiche
