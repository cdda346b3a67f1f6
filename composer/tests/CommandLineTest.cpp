/*
 * Checks parseCommandLine, defaultGraphicsDir and runCompose. Wrong command lines must yield an
 * error naming the problem, and good ones must fill Options and pick the mode. runCompose is run
 * against a temporary graphics folder, and its output is compared with what LayerStack composes
 * from the same choices.
 */
#include "CommandLine.h"

#include "LayerStack.h"
#include "TestImages.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace pastiche {
namespace {

using test::GraphicsFolder;

// The first element stands for the program name, as argv[0] does in main, so it is added here.
ParsedOptions parse(QStringList args)
{
    args.prepend("Pastiche");
    return parseCommandLine(args);
}

struct BadCommandLine {
    QStringList args;
    const char* errorPart;
};

TEST(CommandLine, RejectsWrongUse)
{
    // Each case pairs arguments with a fragment the error must contain, such as part numbers
    // outside 1..8, a path instead of a file name, a repeated option, or --screenshot mixed with
    // composing.
    const BadCommandLine cases[] = {
        {{"--out", "a.png"}, "--set"},
        {{"--set", "s"}, "--out"},
        {{"--half"}, "--out"},
        {{"--part", "1=a.png"}, "--out"},
        {{"--set", "s", "--part", "0=a.png", "--out", "o.png"}, "1 to 8"},
        {{"--set", "s", "--part", "9=a.png", "--out", "o.png"}, "1 to 8"},
        {{"--set", "s", "--part", "head=a.png", "--out", "o.png"}, "N=FILE"},
        {{"--set", "s", "--part", "a.png", "--out", "o.png"}, "N=FILE"},
        {{"--set", "s", "--part", "1=../x/a.png", "--out", "o.png"}, "not a file name"},
        {{"--set", "s", "--part", "1=a.png", "--part", "1=b.png", "--out", "o.png"}, "more than once"},
        {{"--set", "s", "--set", "t", "--out", "o.png"}, "more than once"},
        {{"--set", "s", "--out", "o.png", "--screenshot", "d.png"}, "--screenshot"},
        {{"--bogus"}, "bogus"},
        {{"stray"}, "stray"},
        {{"--graphics"}, "graphics"},
    };
    for (const BadCommandLine& c : cases) {
        const ParsedOptions parsed = parse(c.args);
        EXPECT_TRUE(parsed.error.contains(QString::fromUtf8(c.errorPart)))
            << c.args.join(' ').toStdString() << " -> " << parsed.error.toStdString();
    }
}

TEST(CommandLine, ReadsComposeOptions)
{
    // "--out=o.png" is the joined form; "3=" chooses "none" explicitly, so parts[2] holds "" while
    // the unmentioned part 2 stays without a value.
    const ParsedOptions parsed = parse({"--graphics", "/g", "--set", "デフォルト", "--part", "1=body.png",
                                        "--part", "3=", "--half", "--out=o.png"});
    ASSERT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
    const Options& o = parsed.options;
    EXPECT_EQ(o.mode, Options::Mode::Compose);
    EXPECT_EQ(o.graphicsDir, "/g");
    EXPECT_EQ(o.setName, "デフォルト");
    EXPECT_EQ(o.parts[0], QString("body.png"));
    EXPECT_FALSE(o.parts[1].has_value());
    EXPECT_EQ(o.parts[2], QString(""));
    EXPECT_TRUE(o.leftHalf);
    EXPECT_EQ(o.out, "o.png");
}

TEST(CommandLine, Modes)
{
    EXPECT_EQ(parse({}).options.mode, Options::Mode::Dialog);
    EXPECT_EQ(parse({"--graphics", "g"}).options.mode, Options::Mode::Dialog);
    EXPECT_EQ(parse({"--help"}).options.mode, Options::Mode::Help);
    EXPECT_EQ(parse({"--version"}).options.mode, Options::Mode::Version);
    EXPECT_EQ(parse({"--out=o.png", "--set", "s"}).options.mode, Options::Mode::Compose);
}

TEST(CommandLine, DefaultGraphicsFolder)
{
    // The lookup order seen here is bin/Graphics when it exists, else share/pastiche/Graphics
    // beside bin, else bin/Graphics as the fallback.
    QTemporaryDir dir;
    const QString bin = dir.filePath("bin");
    QDir().mkpath(bin);
    // Nothing there yet: "Graphics" beside the program.
    EXPECT_EQ(defaultGraphicsDir(bin), bin + "/Graphics");
    QDir().mkpath(dir.filePath("share/pastiche/Graphics"));
    EXPECT_EQ(defaultGraphicsDir(bin), QDir::cleanPath(dir.filePath("share/pastiche/Graphics")));
    QDir().mkpath(bin + "/Graphics");
    EXPECT_EQ(defaultGraphicsDir(bin), bin + "/Graphics");
}

class ComposeRun : public testing::Test {
protected:
    void SetUp() override
    {
        // Slot 3 holds the refused "../bad", "nosettings" has a part folder but no settings,
        // "nosize" has a part but no Xsize or Ysize, and broken.png is not an image.
        g.writeFile("set/setting.txt", "Xsize:4\nYsize:1\nbody=1\nhead=2\n../bad=3\n");
        g.writeImage("set/body/Blue.png", test::filled(4, 1, Qt::blue));
        g.writeImage("set/head/a.png", test::filled(1, 1, Qt::red));
        g.writeFile("set/head/broken.png", "not a png");
        g.writeFile("nosettings/head/a.png", "");
        g.writeFile("nosize/setting.txt", "head=1\n");
    }

    int run(QStringList args)
    {
        args.prepend("Pastiche");
        const ParsedOptions parsed = parseCommandLine(args);
        EXPECT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
        messages.clear();
        QTextStream err(&messages);
        // Messages go into the string, so each case can check the wording.
        return runCompose(parsed.options, g.path(), err);
    }

    QString out() const { return dir.filePath("out.png"); }

    GraphicsFolder g;
    QTemporaryDir dir;
    QString messages;
};

TEST_F(ComposeRun, WritesTheSameSheetAsTheLayerStack)
{
    // "SET" and "blue.png" differ in case from the folder and file on disk and must still be
    // found.
    ASSERT_EQ(run({"--set", "SET", "--part", "1=blue.png", "--part", "2=a.png", "--out", out()}), 0)
        << messages.toStdString();
    EXPECT_TRUE(messages.contains("../bad"));   // the refused part name is mentioned

    LayerStack stack;
    stack.loadSet(g.path(), "set");
    stack.select(0, "Blue.png");
    stack.select(1, "a.png");
    // The reference sheet comes from LayerStack with the on-disk spellings; both sides are
    // converted to ARGB32 before comparing.
    const QImage expected = stack.compose(false).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(QImage(out()).convertToFormat(QImage::Format_ARGB32), expected);

    ASSERT_EQ(run({"--set", "set", "--part", "1=Blue.png", "--half", "--out", out()}), 0);
    // With --half, the 4-pixel width is halved to 2.
    EXPECT_EQ(QImage(out()).size(), QSize(2, 1));
}

TEST_F(ComposeRun, ReportsFailuresAndWritesNothing)
{
    struct Case {
        QStringList args;
        const char* message;
    };
    const Case cases[] = {
        {{"--set", "absent"}, "no image set"},
        {{"--set", "nosettings"}, "no setting.txt"},
        {{"--set", "nosize"}, "no usable sheet size"},
        {{"--set", "set", "--part", "3=a.png"}, "part 3 is not used"},
        {{"--set", "set", "--part", "2=none.png"}, "has no file 'none.png'"},
        {{"--set", "set", "--part", "2=broken.png"}, "cannot read"},
    };
    for (const Case& c : cases) {
        // --out is appended to each case; a failure must exit with 1 and leave no file.
        EXPECT_EQ(run(c.args + QStringList{"--out", out()}), 1) << c.message;
        EXPECT_TRUE(messages.contains(QString::fromUtf8(c.message))) << messages.toStdString();
        EXPECT_FALSE(QFile::exists(out())) << c.message;
    }
    // Output into a folder that does not exist fails at writing.
    EXPECT_EQ(run({"--set", "set", "--out", dir.filePath("no/folder/out.png")}), 1);
    EXPECT_TRUE(messages.contains("cannot write")) << messages.toStdString();
}

}  // namespace
}  // namespace pastiche
