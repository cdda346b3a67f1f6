// Texts from data files through the expander and the layout: message texts,
// string variables and database strings are all outside input. The first
// byte picks the options; the rest is split at the first 0xFF into the text
// and the value every string variable and database string holds (so values
// can name codes, themselves included).
#include "core/ErrorReporter.h"
#include "kit/Fonts.h"
#include "kit/Graphics.h"
#include "text/ByteClass.h"
#include "text/ColourTable.h"
#include "text/FontTable.h"
#include "text/IconTable.h"
#include "text/TextBlock.h"
#include "text/TextExpander.h"
#include "data/Database.h"
#include "text/TextValues.h"

#include <string>

namespace {

class Values final : public text::TextValues {
public:
    std::string value;
    int32_t readInt(int32_t id) override { return id; }
    void writeInt(int32_t, int32_t) override {}
    std::string readString(int32_t id) override { return id % 3 == 0 ? std::string(data::kNoStringText) : value; }
    void selectMap(int) override {}
};

// Fonts are slow to make; one set serves every input (the harness, not the player).
struct Drawing {
    kit::Graphics graphics;
    kit::Fonts fonts{graphics};
    core::SilentErrors errors;
    text::FontTable table{fonts, errors};
    text::ColourTable colours;
    text::IconTable icons;
    Drawing() {
        table.rebuild({"", "", "", ""}, true);
        colours.set({{255, 255, 255}, {255, 0, 0}});
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Drawing d;
    if (size < 1) return 0;
    const uint8_t opts = data[0];
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    Values values;
    size_t split = rest.find('\xff');
    if (split != std::string::npos) {
        values.value = rest.substr(split + 1);
        rest.resize(split);
    }
    text::ExpandOptions o;
    o.valuesOnly = opts & 1;
    o.wrap = opts & 2;
    o.prefix = "\\c[1]";
    o.suffix = "\\!";
    o.leadingNumber = opts & 4;
    const std::string expanded = text::expandText(rest, o, text::ExpandEnv{values, d.errors, (opts & 8) != 0});
    (void)text::restoreEscapes(expanded);
    for (size_t i = 0; i < rest.size() && i < 64; ++i) (void)text::byteClassAt(rest, (std::ptrdiff_t)i);

    // Lay out both the expanded text and the raw bytes (stored texts may hold anything).
    for (const std::string* s : {&expanded, static_cast<const std::string*>(&rest)}) {
        text::TextBlock b;
        b.source = s->substr(0, 4096);
        b.showAllAtOnce = opts & 16;
        b.choiceListMode = opts & 32;
        b.choiceLines = opts & 7;
        b.speed = 1000;
        text::TextEnv env{d.graphics, d.fonts, d.table, d.colours, d.icons, nullptr};
        env.tileSize = (opts & 64) ? 16 : 32;
        env.screenScale = (opts & 64) ? 2 : 1;
        env.letterSpacing = (int8_t)(opts ^ 0x5A);
        text::layoutText(b, text::LayoutMode::Measure, env);
        for (int frame = 0; frame < 3; ++frame) {
            b.advance(1);
            text::layoutText(b, text::LayoutMode::Draw, env, (opts & 128) ? 1.5 : 1.0, 1.0);
        }
    }
    return 0;
}
