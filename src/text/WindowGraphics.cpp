/*
 * Loads the two windows' graphics from system database type 10 and draws graphics cut 3 x 3. load
 * releases whatever set is held first, so it can be called again; release also sets both frame
 * counts back to 1.
 */
#include "text/WindowGraphics.h"

#include "kit/Kit.h"
#include "text/TextValues.h"

#include <algorithm>

namespace text {

namespace {

// A frame count from the database: below 1 means 1, and no more frames than the image has rows.
int frameCount(int32_t value, const SplitGraphic& g) {
    // The upper bound is at least 1, so std::clamp never gets a bound below its lower one. For
    // example, 0 gives 1, and 8 on an image 4 rows high gives 4.
    return std::clamp<int>(value, 1, std::max(g.height, 1));
}

} // namespace

void WindowGraphics::load(kit::Kit& kit, SystemDatabaseCells& db) {
    release(kit.graphics());
    keyWaitCursor = loadSplitGraphic(kit, db.cellString(kDatabaseType, 0, 0), 1, 1, false, false);
    keyWaitFrames = frameCount(db.cellInt(kDatabaseType, 0, 1), keyWaitCursor);
    skin = loadSplitGraphic(kit, db.cellString(kDatabaseType, 1, 0), 3, 3, true, false);
    const std::string cursorName = db.cellString(kDatabaseType, 2, 0);
    const int32_t wanted = db.cellInt(kDatabaseType, 2, 1);
    // A count of 1 or less means the cursor is cut 3 x 3 and drawn as nine pieces, not animated.
    if (wanted <= 1) {
        choiceCursor = loadSplitGraphic(kit, cursorName, 3, 3, true, false);
        choiceCursorFrames = 1;
    } else {
        // The image decides how many rows can exist; load it whole first to know its height.
        SplitGraphic whole = loadSplitGraphic(kit, cursorName, 1, 1, false, false);
        choiceCursorFrames = frameCount(wanted, whole);
        // The whole image was only needed for its height; it is freed before the frames are cut
        // from it.
        releaseSplitGraphic(kit.graphics(), whole);
        choiceCursor = loadSplitGraphic(kit, cursorName, 1, choiceCursorFrames, true, true);
    }
}

void WindowGraphics::release(kit::Graphics& graphics) {
    releaseSplitGraphic(graphics, keyWaitCursor);
    releaseSplitGraphic(graphics, skin);
    releaseSplitGraphic(graphics, choiceCursor);
    keyWaitFrames = choiceCursorFrames = 1;
}

void drawNinePieces(kit::Graphics& g, const SplitGraphic& p, int x1, int y1, int x2, int y2, int scale) {
    if (p.cells.size() < 9) return;
    // Piece size uses integer division before scaling: a 50-pixel-wide skin at scale 2 gives
    // corners 32 wide, not 33.
    const int pw = p.width / 3 * scale, ph = p.height / 3 * scale;
    const int xs[4] = {x1, x1 + pw, x2 - pw, x2};
    const int ys[4] = {y1, y1 + ph, y2 - ph, y2};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const int cell = p.cell((size_t)(row * 3 + col));
            // Skips cells that are not above 0, and strips of no size when the rectangle is
            // narrower or lower than two corners.
            if (cell > 0 && xs[col + 1] > xs[col] && ys[row + 1] > ys[row])
                g.drawExtendGraph(xs[col], ys[row], xs[col + 1], ys[row + 1], cell, true);
        }
}

} // namespace text
