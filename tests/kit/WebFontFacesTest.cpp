// The font lookup of the web build (no fontconfig there): faces named by their
// own name tables, English and Japanese, and files that are no fonts passed over.
#include "kit/web/FontFaces.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

const std::string kGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
const std::string kPGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";

bool names(const kit::web::FontFace& f, const std::string& family) {
    return std::find(f.families.begin(), f.families.end(), family) != f.families.end();
}

TEST(WebFontFaces, FacesOfAFolderAndOfRegisteredFilesAreNamedInEveryLanguage) {
    testsupport::TempDir dir;
    std::filesystem::copy_file(kGothic, dir.path() / "ipag.ttf");
    dir.write("readme.txt", "not a font");
    dir.write("broken.ttf", std::string("\0\1\0\0\0\x0c", 6));
    const auto faces = kit::web::listFontFaces(nullptr, dir.str(), {kPGothic});
    ASSERT_EQ(faces.size(), 2u);
    // Registered files come first: a game's own font wins over the page's.
    EXPECT_EQ(faces[0].file, kPGothic);
    EXPECT_EQ(faces[0].families.front(), "IPAPGothic");
    EXPECT_EQ(faces[1].file, dir.str() + "/ipag.ttf");
    EXPECT_EQ(faces[1].index, 0);
    EXPECT_EQ(faces[1].families.front(), "IPAGothic");
    EXPECT_TRUE(names(faces[1], "IPAゴシック"));
    EXPECT_TRUE(faces[1].japanese);
}

TEST(WebFontFaces, AMissingFolderOrFileGivesNoFaces) {
    EXPECT_TRUE(kit::web::listFontFaces(nullptr, "/nonexistent-font-folder", {"/nonexistent.ttf"}).empty());
}

} // namespace
