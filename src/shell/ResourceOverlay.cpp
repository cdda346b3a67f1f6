/*
 * Draws the debug overlay as text straight over the back buffer: a count header, picture images
 * then sounds down the left column, map graphics from x 320, and picture numbers in a grid from y
 * 240.
 */
#include "shell/ResourceOverlay.h"

#include "core/Text.h"
#include "kit/Kit.h"

namespace shell {

void drawResourceOverlay(kit::Kit& kit, const ResourceCensus& census) {
    kit::Graphics& g = kit.graphics();
    kit::Fonts& f = kit.fonts();
    // Opaque drawing, whatever blend an earlier pass left set.
    g.setBlend(kit::BlendMode::None, 255);
    f.setDefaultFontStyle(kit::FontStyle::AntialiasEdge);
    const kit::Rgb white{255, 255, 255}, heading{255, 120, 120};
    constexpr int kLine = 16;

    const std::vector<int> pictures = census.pictureNumbers();
    const std::vector<std::string> images = census.pictureImages();
    const std::vector<std::string> sounds = census.loadedSounds();
    f.drawDefaultString(0, 0,
                        core::formatText("[デバッグデータ]　　[ピクチャ %d(画像数%d)] / [音声数 %d]",
                                         {(int64_t)pictures.size(), (int64_t)images.size(), (int64_t)sounds.size()}),
                        white);
    int y = 32;
    f.drawDefaultString(0, y, core::sjis("[読込ピクチャ]"), heading);
    // y advances before each draw, so the first name sits at 48, just below the heading at 32.
    for (const std::string& name : images) f.drawDefaultString(0, y += kLine, name, white);
    y += kLine;  // one empty line
    f.drawDefaultString(0, y += kLine, core::sjis("[読込サウンド]"), heading);
    for (const std::string& name : sounds) f.drawDefaultString(0, y += kLine, name, white);

    f.drawDefaultString(320, 32, core::sjis("[読込スプライト]"), heading);
    y = 48;
    for (const std::string& name : census.mapGraphics()) {
        f.drawDefaultString(320, y, name, white);
        y += kLine;
    }

    int x = 0;
    y = 240;
    // Numbers are 80 pixels apart; the wrap test runs after drawing and skips index 0, so the
    // first row holds indices 0 to 8 and later rows eight each.
    for (size_t i = 0; i < pictures.size(); ++i) {
        f.drawDefaultString(x, y, std::to_string(pictures[i]) + ",", white);
        x += 80;
        if (i > 0 && i % 8 == 0) {
            x = 0;
            y += kLine;
        }
    }
}

} // namespace shell
