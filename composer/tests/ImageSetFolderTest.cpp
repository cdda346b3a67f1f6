/*
 * Checks the folder helpers that list image sets, find entries, list part PNG files and derive
 * back-layer names. Each test builds a throwaway GraphicsFolder tree, calls one helper on a path
 * inside it and compares the result. Case-insensitive matching, hidden entries, non-PNG files and
 * names with a $ before the suffix are the recurring edge cases.
 */
#include "ImageSetFolder.h"

#include "TestImages.h"

#include <gtest/gtest.h>

namespace pastiche {
namespace {

using test::GraphicsFolder;

TEST(ImageSetFolder, ListsSetFoldersSortedWithoutRegardToCase)
{
    GraphicsFolder g;
    for (const char* dir : {"b", "A", "c", ".hidden", "デフォルト"})
        g.makeDir(QString::fromUtf8(dir));
    g.writeFile("z.txt", "not a set");
    // .hidden and the plain file z.txt are left out, and the sort ignores case, so "A" comes
    // before "b".
    EXPECT_EQ(listImageSets(g.path()), (QStringList{"A", "b", "c", "デフォルト"}));
    // A missing graphics folder gives an empty list rather than failing.
    EXPECT_TRUE(listImageSets(g.path() + "/missing").isEmpty());
}

TEST(ImageSetFolder, FindsEntriesWithoutRegardToCase)
{
    GraphicsFolder g;
    g.makeDir("set/HEAD");
    g.makeDir("set/Body");
    g.makeDir("set/body");
    g.writeFile("set/Setting.TXT", "");
    const QString set = g.path() + "/set";

    EXPECT_EQ(findEntry(set, "head", QDir::Dirs), "HEAD");
    EXPECT_EQ(findEntry(set, "body", QDir::Dirs), "body");   // the exact spelling wins
    EXPECT_EQ(findEntry(set, "BODY", QDir::Dirs), "Body");   // else the first in sorted order
    EXPECT_EQ(findEntry(set, "setting.txt", QDir::Dirs), "");   // a file is not a folder
    // A name that carries a path part or the parent marker finds nothing, even though HEAD/..
    // would resolve to a real folder.
    EXPECT_EQ(findEntry(set, "HEAD/..", QDir::Dirs), "");
    EXPECT_EQ(findEntry(set, "..", QDir::Dirs), "");
    EXPECT_EQ(findSettingsFile(set), set + "/Setting.TXT");
    // HEAD holds no settings file, so the result is empty.
    EXPECT_EQ(findSettingsFile(set + "/HEAD"), "");
}

TEST(ImageSetFolder, ListsPngFilesButNotBackLayers)
{
    GraphicsFolder g;
    for (const char* file : {"b.png", "A.PNG", "a$.png", "B$.PNG", "c.txt", "png", "x.png.bak"})
        g.writeFile(QString("part/") + file, "");
    g.makeDir("part/dir.png");
    // The back layers a$.png and B$.PNG, the non-PNG names, a bare "png", the .png.bak file and
    // the folder dir.png are all left out.
    EXPECT_EQ(listPartFiles(g.path() + "/part"), (QStringList{"A.PNG", "b.png"}));
}

TEST(ImageSetFolder, APartFolderOfOnlyBackLayersListsNothing)
{
    GraphicsFolder g;
    g.writeFile("part/a$.png", "");
    g.writeFile("part/b$.PNG", "");
    EXPECT_TRUE(listPartFiles(g.path() + "/part").isEmpty());
    EXPECT_TRUE(listPartFiles(g.path() + "/none").isEmpty());
    // An empty path lists nothing as well.
    EXPECT_TRUE(listPartFiles(QString()).isEmpty());
}

TEST(ImageSetFolder, BackLayerNameChangesOnlyTheSuffix)
{
    // Each pair maps a name to its back-layer name, or to "" where the name does not end in .png.
    // Only the last .png gets the $, and the suffix is matched without regard to case.
    const std::pair<const char*, const char*> cases[] = {
        {"a.png", "a$.png"},
        {"A.PNG", "A$.PNG"},
        {"x.png.png", "x.png$.png"},
        {"頭.png", "頭$.png"},
        {".png", "$.png"},
        {"a.bmp", ""},
        {"apng", ""},
    };
    for (auto [name, back] : cases)
        EXPECT_EQ(backLayerName(QString::fromUtf8(name)), QString::fromUtf8(back)) << name;
}

}  // namespace
}  // namespace pastiche
