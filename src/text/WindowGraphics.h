#pragma once
// The graphics of the two windows, named in system database type 10: the
// key-wait cursor of the message window (entry 0), the choice window's skin
// (entry 1, cut 3 x 3) and its cursor (entry 2: 3 x 3 pieces, or animation
// frames stacked vertically). Item 1 of entries 0 and 2 is the frame count.
#include "text/SplitGraphic.h"

namespace kit {
class Kit;
class Graphics;
}

namespace text {

class SystemDatabaseCells;

struct WindowGraphics {
    static constexpr int kDatabaseType = 10;

    SplitGraphic keyWaitCursor;
    int keyWaitFrames = 1;
    SplitGraphic skin;
    SplitGraphic choiceCursor;
    int choiceCursorFrames = 1;

    void load(kit::Kit& kit, SystemDatabaseCells& database);
    void release(kit::Graphics& graphics);
};

// Draws a graphic cut 3 x 3 over the screen rectangle (x1, y1)-(x2, y2): corners
// at their own size times `scale`, edges stretched along their side, the centre
// stretched both ways.
void drawNinePieces(kit::Graphics& graphics, const SplitGraphic& pieces, int x1, int y1, int x2, int y2, int scale);

} // namespace text
