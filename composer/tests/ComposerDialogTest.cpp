/*
 * Drives ComposerDialog through child widgets found by object name. A warning callback records
 * title and text instead of showing a message box, so each test checks the exact warnings.
 * ProgramTest starts the built program as a separate process with the display variables removed.
 * main selects Qt's offscreen platform unless one is set, and creates the QApplication before any
 * test builds a widget.
 */
#include "ComposerDialog.h"

#include "TestImages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace pastiche {
namespace {

using test::GraphicsFolder;

struct Warning {
    QString title;
    QString text;
};

class DialogTest : public testing::Test {
protected:
    // The seed goes to the dialog for random composition; every warning is appended to warnings in
    // order.
    std::unique_ptr<ComposerDialog> open(const QString& graphics, std::uint32_t seed = 1)
    {
        return std::make_unique<ComposerDialog>(
            graphics, [this](const QString& t, const QString& m) { warnings.push_back({t, m}); }, seed);
    }

    template <typename T>
    static T* child(const ComposerDialog& d, const QString& name)
    {
        // A missing name fails the test but still returns null.
        T* w = d.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    static QListWidget* list(const ComposerDialog& d, int part)
    {
        // Part widgets are numbered from 1, as in "partList1".
        return child<QListWidget>(d, "partList" + QString::number(part));
    }
    static QString label(const ComposerDialog& d, int part)
    {
        return child<QLabel>(d, "partLabel" + QString::number(part))->text();
    }
    static QStringList entries(QListWidget* l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    static void choose(const ComposerDialog& d, int part, const QString& file)
    {
        QListWidget* l = list(d, part);
        // Exactly one entry must carry the name; making it current is how the tests choose a file.
        const auto found = l->findItems(file, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << file.toStdString();
        l->setCurrentItem(found.front());
    }
    static void chooseSet(const ComposerDialog& d, const QString& set)
    {
        QComboBox* sets = child<QComboBox>(d, "setList");
        // The combo's item data holds the bare set name while its text is bracketed, as "[s]";
        // hence findData.
        const int index = sets->findData(set);
        ASSERT_GE(index, 0) << set.toStdString();
        sets->setCurrentIndex(index);
    }

    std::vector<Warning> warnings;
};

TEST_F(DialogTest, CarriesTheCaptions)
{
    GraphicsFolder g;
    g.writeFile("s/setting.txt", "Xsize:32\nYsize:32\n");
    auto d = open(g.path());
    EXPECT_EQ(d->findChild<QGroupBox*>()->title(), "画像セット");
    EXPECT_EQ(child<QCheckBox>(*d, "doubleSize")->text(), "2倍表示");
    EXPECT_EQ(child<QCheckBox>(*d, "leftHalf")->text(), "左半分だけ出力(8方向→4方向化）");
    EXPECT_EQ(child<QPushButton>(*d, "randomButton")->text(), "ランダム合成");
    EXPECT_EQ(child<QPushButton>(*d, "generateButton")->text(), "画像生成");
    EXPECT_EQ(child<QPushButton>(*d, "closeButton")->text(), "終了");
    EXPECT_EQ(child<QLabel>(*d, "note")->text(),
              "※「ランダム」のチェックが入っている欄のみ、\n\u3000 「ランダム合成」で変化します。");
    EXPECT_EQ(child<QAction>(*d, "aboutAction")->text(), "バージョン情報 Pastiche(&A)...");
    for (int p = 1; p <= kPartCount; ++p)
        EXPECT_EQ(child<QCheckBox>(*d, "randomBox" + QString::number(p))->text(), "ﾗﾝﾀﾞﾑ");
    EXPECT_TRUE(d->windowTitle().startsWith("Pastiche "));
    // A set with settings but no parts produces no warning.
    EXPECT_TRUE(warnings.empty());
}

TEST_F(DialogTest, OpensOnTheSampleSet)
{
    auto d = open(QStringLiteral(PASTICHE_SAMPLE_GRAPHICS));
    ASSERT_TRUE(warnings.empty());
    QComboBox* sets = child<QComboBox>(*d, "setList");
    // The two sample sets are listed "Simple" first, yet the dialog opens on "デフォルト".
    ASSERT_EQ(sets->count(), 2);
    EXPECT_EQ(sets->itemText(0), "[Simple]");
    EXPECT_EQ(sets->currentText(), "[デフォルト]");

    // Four parts are used; unused slots show "---", are disabled and keep only "[ なし ]", and row 0
    // of every list is that "none" entry.
    const QStringList names{"体", "頭", "髪", "帽子", "---", "---", "---", "---"};
    for (int p = 1; p <= kPartCount; ++p) {
        EXPECT_EQ(label(*d, p), names[p - 1]);
        EXPECT_EQ(list(*d, p)->isEnabled(), p <= 4);
        EXPECT_EQ(list(*d, p)->currentRow(), 0);
    }
    EXPECT_EQ(entries(list(*d, 3)), (QStringList{"[ なし ]", "long.png", "short.png"}));
    EXPECT_EQ(entries(list(*d, 5)), QStringList{"[ なし ]"});
    // 192 × 128 is not below 128 on both sides, so the preview starts undoubled.
    EXPECT_FALSE(child<QCheckBox>(*d, "doubleSize")->isChecked());   // 192 x 128
    EXPECT_EQ(d->composedSheet().size(), QSize(192, 128));

    chooseSet(*d, "Simple");
    EXPECT_EQ(label(*d, 1), "Body");
    EXPECT_EQ(label(*d, 3), "---");
    EXPECT_EQ(d->composedSheet().size(), QSize(96, 128));
}

TEST_F(DialogTest, DoubleSizeOnlyForSheetsBelow128)
{
    GraphicsFolder g;
    // 64 × 64 is doubled; 96 × 128 is not, because 128 is not below 128; the box follows each
    // change of set.
    g.writeFile("a/setting.txt", "Xsize:64\nYsize:64\n");
    g.writeFile("b/setting.txt", "Xsize:96\nYsize:128\n");
    g.writeFile("c/setting.txt", "Xsize:200\nYsize:100\n");
    auto d = open(g.path());
    QCheckBox* doubled = child<QCheckBox>(*d, "doubleSize");
    EXPECT_TRUE(doubled->isChecked());
    chooseSet(*d, "b");
    EXPECT_FALSE(doubled->isChecked());
    chooseSet(*d, "a");
    EXPECT_TRUE(doubled->isChecked());
    chooseSet(*d, "c");
    EXPECT_FALSE(doubled->isChecked());
}

TEST_F(DialogTest, MissingSettingsWarnsAndUsesNoPart)
{
    GraphicsFolder g;
    g.writeFile("NoSettings/head/a.png", "");
    auto d = open(g.path());
    // Without settings every slot is unused and the size is 0, so there is no sheet at all.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].title, "警告");
    EXPECT_EQ(warnings[0].text,
              "[ NoSettings ] フォルダ内にSetting.txtがありません。\nまずこのファイルを作成してください。");
    for (int p = 1; p <= kPartCount; ++p) {
        EXPECT_EQ(label(*d, p), "---");
        EXPECT_FALSE(list(*d, p)->isEnabled());
        EXPECT_EQ(entries(list(*d, p)), QStringList{"[ なし ]"});
    }
    EXPECT_TRUE(d->composedSheet().isNull());
}

TEST_F(DialogTest, AnEmptyGraphicsFolderIsReported)
{
    GraphicsFolder g;
    // A graphics folder that does not exist gives one warning and an empty set list.
    auto d = open(g.path() + "/missing");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].title, "警告");
    EXPECT_EQ(child<QComboBox>(*d, "setList")->count(), 0);
    EXPECT_EQ(label(*d, 1), "---");
}

TEST_F(DialogTest, RandomPicksTheOnlyFileOfATwoEntryList)
{
    GraphicsFolder g;
    // Part "single" has one file plus its back layer, which the listing leaves out, so its list
    // has two entries: none and only.png.
    g.writeFile("s/setting.txt", "Xsize:1\nYsize:1\nsingle=1\nheld=2\n");
    g.writeImage("s/single/only.png", test::filled(1, 1, Qt::red));
    g.writeImage("s/single/only$.png", test::filled(1, 1, Qt::blue));
    for (const char* f : {"a.png", "b.png", "c.png"})
        g.writeImage(QString("s/held/") + f, test::filled(1, 1, Qt::green));
    // With two entries, randomSelection maps r % 2 of 0 and of 1 both to 1, so every seed,
    // including one above INT_MAX, picks only.png.
    for (std::uint32_t seed : {1u, 2u, 3u, 42u, 4000000000u}) {
        auto d = open(g.path(), seed);
        child<QCheckBox>(*d, "randomBox2")->setChecked(false);
        d->randomCompose();
        EXPECT_EQ(list(*d, 1)->currentRow(), 1) << seed;
        EXPECT_EQ(list(*d, 2)->currentRow(), 0) << seed;   // its "ﾗﾝﾀﾞﾑ" box is clear
        // Back layers are drawn below main images, so the red only.png covers its blue back layer.
        EXPECT_EQ(test::pixelAt(d->composedSheet(), 0, 0), qRgb(255, 0, 0));
    }
}

TEST_F(DialogTest, SavesTheSameImageAsTheCommandLine)
{
    const QString graphics = QStringLiteral(PASTICHE_SAMPLE_GRAPHICS);
    auto d = open(graphics);
    choose(*d, 1, "red.png");
    choose(*d, 2, "tan.png");
    choose(*d, 3, "long.png");
    choose(*d, 4, "witch.png");
    QTemporaryDir dir;

    for (bool half : {false, true}) {
        child<QCheckBox>(*d, "leftHalf")->setChecked(half);
        const QString fromDialog = dir.filePath(half ? "dialog-half.png" : "dialog.png");
        const QString fromCommandLine = dir.filePath(half ? "cli-half.png" : "cli.png");
        ASSERT_TRUE(d->saveTo(fromDialog));

        // The same choices are given to the program as arguments, with the set name as it is
        // spelled on disk.
        QStringList args{"--graphics", graphics, "--set", "デフォルト", "--part", "1=red.png",
                         "--part", "2=tan.png", "--part", "3=long.png", "--part", "4=witch.png",
                         "--out", fromCommandLine};
        if (half)
            args << "--half";
        QProcess process;
        process.start(QStringLiteral(PASTICHE_EXE), args);
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

        const QImage a(fromDialog);
        const QImage b(fromCommandLine);
        EXPECT_EQ(a.size(), half ? QSize(96, 128) : QSize(192, 128));
        EXPECT_EQ(a, b);
        QFile fa(fromDialog), fb(fromCommandLine);
        ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
        // Beyond equal pixels, the files must be equal byte for byte, which the fixed resolution
        // in writeSheetPng makes possible.
        EXPECT_EQ(fa.readAll(), fb.readAll());
        // The sheet is not empty: the chosen parts are on it.
        EXPECT_GT(qAlpha(a.pixel(16, 16)), 0);
    }
    EXPECT_TRUE(warnings.empty());
}

// "画像生成" through the file dialog: its filters, the default suffix, the
// question before overwriting, and nothing written when cancelled.
TEST_F(DialogTest, GenerateSavesThroughTheFileDialog)
{
    GraphicsFolder g;
    // A 2 × 2 set with one part filled red, so the saved pixel shows the part.
    g.writeFile("s/setting.txt", "Xsize:2\nYsize:2\npart=1\n");
    g.writeImage("s/part/a.png", test::filled(2, 2, Qt::red));
    QTemporaryDir dir;
    auto d = open(g.path());
    choose(*d, 1, "a.png");

    QStringList seenFilters;
    QString seenSuffix;
    bool asksBeforeOverwriting = false;
    // generate() blocks in the file dialog's event loop, so the answer is queued before the call
    // as a zero timer that runs once that dialog is modal; the captured settings are checked
    // afterwards.
    const auto answer = [&](const QString& fileName) {
        QTimer::singleShot(0, [&, fileName] {
            auto* fileDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(fileDialog, nullptr);
            seenFilters = fileDialog->nameFilters();
            seenSuffix = fileDialog->defaultSuffix();
            asksBeforeOverwriting = fileDialog->acceptMode() == QFileDialog::AcceptSave
                                    && !fileDialog->testOption(QFileDialog::DontConfirmOverwrite);
            if (fileName.isEmpty()) {
                fileDialog->reject();
                return;
            }
            fileDialog->setDirectory(dir.path());
            // "sheet" has no suffix; the default suffix turns it into sheet.png.
            fileDialog->selectFile(fileName);
            static_cast<QDialog*>(fileDialog)->accept();   // as the OK button does
        });
    };

    answer("sheet");
    d->generate();
    EXPECT_EQ(seenFilters, (QStringList{"PNGファイル (*.png)", "All files(*.*)"}));
    EXPECT_EQ(seenSuffix, "png");
    EXPECT_TRUE(asksBeforeOverwriting);
    const QImage saved(dir.filePath("sheet.png"));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.pixel(1, 1), qRgb(255, 0, 0));

    // An empty name rejects the dialog, and the folder must still hold only the earlier file.
    answer(QString());
    d->generate();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"sheet.png"});
    EXPECT_TRUE(warnings.empty());
}

TEST_F(DialogTest, SaveFailuresAreReported)
{
    GraphicsFolder g;
    g.writeFile("good/setting.txt", "Xsize:8\nYsize:8\n");
    g.writeFile("nosize/setting.txt", "head=1\n");
    g.makeDir("nosize/head");
    QTemporaryDir dir;
    auto d = open(g.path());

    // The first set, "good", has a usable size, so only the missing folder fails.
    EXPECT_FALSE(d->saveTo(dir.filePath("no/such/folder/out.png")));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].text.startsWith("画像を保存できませんでした。")) << warnings[0].text.toStdString();

    chooseSet(*d, "nosize");
    EXPECT_TRUE(d->composedSheet().isNull());
    EXPECT_FALSE(d->saveTo(dir.filePath("out.png")));
    ASSERT_EQ(warnings.size(), 2u);
    // For a set without a size, the warning names Xsize and no file is created.
    EXPECT_TRUE(warnings[1].text.contains("Xsize")) << warnings[1].text.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("out.png")));
}

// Each failed load says what failed.
TEST_F(DialogTest, LoadWarningsSayWhatFailed)
{
    GraphicsFolder g;
    g.writeFile("a/setting.txt", "Xsize:8\nYsize:8\nhead=1\n../up=2\nbody=3\n");
    g.makeDir("a/head");
    g.writeFile("b/setting.txt", "Xsize:8\nYsize:8\n");
    auto d = open(g.path());
    // Refused part names are reported before missing part folders; "head" exists, so only "body"
    // is missing.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].text, "[ a ] のSetting.txtのパーツ名 [ ../up ] はフォルダ名として使えないため、無視しました。");
    EXPECT_EQ(warnings[1].text, "[ a ] フォルダ内に パーツのフォルダ [ body ] がありません。");

    // The folder of a listed set goes away before it is chosen.
    QDir(g.path() + "/b").removeRecursively();
    chooseSet(*d, "b");
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[2].text,
              "[ b ] フォルダが見つかりません。\n「再読み込み」で画像セットの一覧を読み直してください。");
}

TEST_F(DialogTest, TooNarrowForTheLeftHalfSaysSo)
{
    GraphicsFolder g;
    g.writeFile("s/setting.txt", "Xsize:1\nYsize:8\n");
    QTemporaryDir dir;
    auto d = open(g.path());
    child<QCheckBox>(*d, "leftHalf")->setChecked(true);
    EXPECT_FALSE(d->saveTo(dir.filePath("out.png")));
    ASSERT_EQ(warnings.size(), 1u);
    // 1 / 2 is 0 in integer halving, so the left half has no width.
    EXPECT_EQ(warnings[0].text, "Xsize: 1 の画像は左半分の幅が 0 になるため、「左半分だけ出力」では画像を生成できません。");
}

TEST_F(DialogTest, ReloadReadsFilesChangedOnDiskAndKeepsTheChoices)
{
    GraphicsFolder g;
    g.writeFile("s/setting.txt", "Xsize:1\nYsize:1\nbody=1\n");
    g.writeImage("s/body/a.png", test::filled(1, 1, Qt::red));
    auto d = open(g.path());
    choose(*d, 1, "a.png");
    EXPECT_EQ(test::pixelAt(d->composedSheet(), 0, 0), qRgb(255, 0, 0));

    // a.png changes on disk, and b.png and set "t" appear, after the dialog has opened.
    g.writeImage("s/body/a.png", test::filled(1, 1, Qt::blue));
    g.writeImage("s/body/b.png", test::filled(1, 1, Qt::green));
    g.writeFile("t/setting.txt", "Xsize:1\nYsize:1\n");
    child<QPushButton>(*d, "reloadButton")->click();
    EXPECT_EQ(entries(list(*d, 1)), (QStringList{"[ なし ]", "a.png", "b.png"}));
    EXPECT_EQ(list(*d, 1)->currentItem()->text(), "a.png");
    // Reload reads a.png again (now blue) while keeping it chosen, lists b.png and the new set,
    // and stays on "s".
    EXPECT_EQ(test::pixelAt(d->composedSheet(), 0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(child<QComboBox>(*d, "setList")->count(), 2);
    EXPECT_EQ(child<QComboBox>(*d, "setList")->currentText(), "[s]");
    EXPECT_TRUE(warnings.empty());
}

TEST_F(DialogTest, RandomBoxesOfUnusedSlotsAreOffAndDisabled)
{
    GraphicsFolder g;
    g.writeFile("a/setting.txt", "Xsize:1\nYsize:1\nbody=1\nhead=2\n");
    g.writeFile("b/setting.txt", "Xsize:1\nYsize:1\nbody=1\n");
    g.makeDir("a/body");
    g.makeDir("a/head");
    g.makeDir("b/body");
    auto d = open(g.path());
    auto box = [&](int p) { return child<QCheckBox>(*d, "randomBox" + QString::number(p)); };
    for (int p = 1; p <= kPartCount; ++p) {
        // Used slots start enabled and checked; unused ones start disabled and clear.
        EXPECT_EQ(box(p)->isEnabled(), p <= 2) << p;
        EXPECT_EQ(box(p)->isChecked(), p <= 2) << p;
    }
    box(1)->setChecked(false);
    chooseSet(*d, "b");
    // A box cleared by hand stays clear across a change of set, while a slot that becomes unused
    // is forced off and comes back checked when it is used again.
    EXPECT_FALSE(box(1)->isChecked());   // the author's choice stays
    EXPECT_FALSE(box(2)->isEnabled());
    EXPECT_FALSE(box(2)->isChecked());
    chooseSet(*d, "a");
    EXPECT_TRUE(box(2)->isEnabled());
    EXPECT_TRUE(box(2)->isChecked());
}

TEST_F(DialogTest, PreviewShowsACheckerboardInAFrame)
{
    GraphicsFolder g;
    g.writeFile("s/setting.txt", "Xsize:40\nYsize:40\nbody=1\n");
    // Only the upper 20 rows are red; the rest stays transparent so the checkerboard shows.
    g.writeImage("s/body/a.png", test::filled(40, 20, Qt::red));   // the lower half stays transparent
    auto d = open(g.path());
    choose(*d, 1, "a.png");
    child<QCheckBox>(*d, "doubleSize")->setChecked(false);
    // The preview fills the scroll area; the sheet is centred in it.
    const QImage shot = child<QWidget>(*d, "preview")->grab().toImage();
    // The 40 × 40 sheet is centred, so left and top are where its first pixel lies.
    const int left = (shot.width() - 40) / 2, top = (shot.height() - 40) / 2;
    EXPECT_EQ(shot.pixel(left + 1, top + 1), qRgb(255, 0, 0));
    // Squares are 8 pixels: (1, 21) lies in column 0, row 2 (white), and (9, 21) in column 1, row
    // 2 (grey 204). The frame is one pixel outside the sheet.
    EXPECT_EQ(shot.pixel(left + 1, top + 21), qRgb(255, 255, 255));       // checker squares of 8 pixels
    EXPECT_EQ(shot.pixel(left + 9, top + 21), qRgb(204, 204, 204));
    EXPECT_EQ(shot.pixel(left - 1, top + 30), qRgb(96, 96, 96));           // the frame
    EXPECT_EQ(shot.pixel(left + 40, top + 30), qRgb(96, 96, 96));
}

TEST_F(DialogTest, SaveSuggestsANameFromTheSetAndTheParts)
{
    auto d = open(QStringLiteral(PASTICHE_SAMPLE_GRAPHICS));
    EXPECT_EQ(d->suggestedFileName(), "デフォルト.png");
    choose(*d, 1, "red.png");
    choose(*d, 3, "long.png");
    // The suggestion joins the set name and the base names of the chosen files in part order with
    // "_"; parts left at "none" add nothing.
    EXPECT_EQ(d->suggestedFileName(), "デフォルト_red_long.png");

    QString offered;
    QTimer::singleShot(0, [&] {
        auto* fileDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(fileDialog, nullptr);
        offered = QFileInfo(fileDialog->selectedFiles().value(0)).fileName();
        fileDialog->reject();
    });
    // The file dialog opens with the suggestion and is rejected, so nothing is saved.
    d->generate();
    EXPECT_EQ(offered, "デフォルト_red_long.png");
}

// The built program: the command line never needs a display, the dialog says
// when there is none, and --screenshot never waits for a warning to be closed.
class ProgramTest : public testing::Test {
protected:
    struct Result {
        int status = -1;
        QString err;
    };
    static Result run(const QStringList& args, bool display)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child gets no display unless display is set, and then only the offscreen platform.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(name);
        if (display)
            env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(PASTICHE_EXE), args);
        // A run that hangs is killed and reported with status -1; a crash also gives -1.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return {};
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardError())};
    }
};

TEST_F(ProgramTest, CommandLineWorksWithoutADisplay)
{
    GraphicsFolder g;
    g.writeFile("s/setting.txt", "Xsize:1\nYsize:1\nbody=1\n");
    g.writeImage("s/body/a.png", test::filled(1, 1, Qt::red));
    QTemporaryDir dir;

    const Result missingOut = run({"--graphics", g.path(), "--set", "s", "--part", "1=a.png"}, false);
    // A compose option without --out is a usage error: exit 2 and the usage text on standard
    // error.
    EXPECT_EQ(missingOut.status, 2);
    EXPECT_TRUE(missingOut.err.contains("--set, --part and --half need --out FILE")) << missingOut.err.toStdString();
    EXPECT_TRUE(missingOut.err.contains("Usage:"));

    const Result composed =
        run({"--graphics", g.path(), "--set", "s", "--part", "1=a.png", "--out", dir.filePath("o.png")}, false);
    EXPECT_EQ(composed.status, 0) << composed.err.toStdString();
    EXPECT_EQ(QImage(dir.filePath("o.png")).pixel(0, 0), qRgb(255, 0, 0));

    // The dialog without any display variable exits with 1 instead of aborting.
    const Result dialog = run({"--graphics", g.path()}, false);
    EXPECT_EQ(dialog.status, 1);
    EXPECT_TRUE(dialog.err.contains("there is no display")) << dialog.err.toStdString();
}

TEST_F(ProgramTest, ScreenshotDoesNotWaitForAWarning)
{
    GraphicsFolder g;
    // The only set has no settings, so opening the dialog warns; with --screenshot the warning
    // goes to standard error, and the program still writes the picture and exits with 0.
    g.makeDir("first-without-settings/body");
    QTemporaryDir dir;
    const Result shot = run({"--graphics", g.path(), "--screenshot", dir.filePath("shot.png")}, true);
    EXPECT_EQ(shot.status, 0) << shot.err.toStdString();
    EXPECT_TRUE(shot.err.contains("Setting.txtがありません")) << shot.err.toStdString();
    EXPECT_FALSE(QImage(dir.filePath("shot.png")).isNull());
}

}  // namespace
}  // namespace pastiche

int main(int argc, char** argv)
{
    // An explicitly set platform is kept; otherwise widgets are created offscreen, so the tests
    // need no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
