// What the state dump shows of a message: the text as written and the letters shown.
#include "text/ReadableText.h"
#include "text/TextExpander.h"

#include "TextFakes.h"

#include <gtest/gtest.h>

using namespace texttest;

namespace {

struct Case {
    const char* written;  // UTF-8, as an author writes it
    const char* letters;  // what the window shows
    const char* back;     // writtenForm of the expanded text; nullptr: the same as `written`
};

TEST(ReadableText, DisplayCodesComeBackAsWrittenAndLettersAlone) {
    const Case cases[] = {
        {"\\c[2]赤い\\c[0]文字\\!", "赤い文字", nullptr},
        {"\\f[30]大\\m[40]\\E縁\\N\\-[2]狭\\-[-3]広", "大縁狭広", nullptr},
        {"\\>一度に\\<\\sp[5]ゆっくり\\sp[0]\\.間\\^", "一度にゆっくり間", nullptr},
        {"\\font[2]\\space[-4]<C>中央<R>右<L>左", "中央右左", nullptr},
        {"アイコン\\i[12]と\\img[Picture\\\\face.png]絵", "アイコンと絵", "アイコン\\i[12]と\\img[Picture\\\\face.png]絵"},
        {"\\r[漢字,かんじ]を読む", "漢字を読む", nullptr},
        {"一つの\\\\と表ソ", "一つの\\と表ソ", nullptr},  // the trail byte of 表 and ソ is no code
        {"値 \\v[1] 個", "値 7 個", "値 7 個"},       // values are expanded in both forms
    };
    for (const Case& c : cases) {
        FakeValues values;
        values.ints[2000001] = 7;
        RecordingErrors errors;
        const std::string expanded = text::expandText(sj(c.written), {}, text::ExpandEnv{values, errors, false});
        EXPECT_EQ(utf8(text::writtenForm(expanded)), c.back ? c.back : c.written) << c.written;
        EXPECT_EQ(utf8(text::shownLetters(expanded)), c.letters) << c.written;
    }
}

TEST(ReadableText, RestoreEscapesKeepsCodesWithArgumentsForFileNames) {
    FakeValues values;
    RecordingErrors errors;
    const std::string expanded = text::expandText(sj("\\E\\c[2]<C>a\\\\b"), {}, text::ExpandEnv{values, errors, false});
    const std::string restored = text::restoreEscapes(expanded);
    EXPECT_EQ(restored.substr(0, 2), "\\E");
    EXPECT_EQ(restored.substr(2, 2), expanded.substr(2, 2));  // the colour code stays a code
    EXPECT_EQ(restored.substr(restored.size() - 4), "a\\\\b");
}

} // namespace
