#pragma once
// One block of expanded text laid out on the screen: a measuring pass that
// records the width, top and height of every line (for alignment and window
// sizes), and a drawing pass each frame that shows as much of the text as the
// gradual display has reached and registers the pause and key-wait points.
#include <string>
#include <vector>

namespace kit {
class Graphics;
class Fonts;
}

namespace text {

class ColourTable;
class FontTable;
class IconTable;
class InlinePictures;

// What laying out a text needs from the rest of the player, gathered by the owner.
struct TextEnv {
    kit::Graphics& graphics;
    kit::Fonts& fonts;
    FontTable& fontTable;
    const ColourTable& colours;
    const IconTable& icons;
    InlinePictures* pictures = nullptr;
    int tileSize = 32;
    int screenScale = 1;
    int frameStep = 1;
    int letterSpacing = 0;       // Game.dat option 10, signed
    int lineSpacing = 0;         // option 11: between message lines
    int choiceLineSpacing = 0;   // option 12: between choice lines
    int defaultFontSize = 22;    // system variable 8
    int defaultSpeed = 1000000;  // system variable 11: what the speed code's 0 selects
    bool shadow = false;         // system variable 21
};

enum class LayoutMode { Measure, Draw };

struct TextBlock {
    static constexpr double kShowAll = 1000000.0;
    static constexpr double kMaxProgress = 50000000.0;

    std::string source;          // set by the owner
    std::string previousSource;  // source at the last reset
    std::string text;            // what is laid out
    int originX = 0, originY = 0;  // screen pixels

    double speed = 120;          // bytes per 30 frame-step units
    double progress = 0;         // text bytes shown (control bytes excluded)
    double previousProgress = 0;
    bool showAllAtOnce = false;
    bool choiceListMode = false;
    int choiceLines = 0;         // line lists of a choice list keep this many lines

    // Filled by the measuring pass. Widths, tops and heights in game pixels
    // (unscaled), widths also in screen pixels.
    std::vector<int> lineWidths, lineWidthsPx, lineTops, lineHeights;
    int widestLine = 0, widestLinePx = 0;

    int controlBytes = 0;        // bytes of control codes passed by the last pass
    int pausePosition = 0, pauseCounter = 0;
    int keyWaitPosition = 0;
    bool waitingForKey = false;
    bool closeBySelf = false;

    // Takes the source as the new text and starts its display from the beginning.
    void reset();
    // Gradual display, once per frame.
    void advance(int frameStep);
    // Everything is shown (a running pause still holds back the text after it).
    bool complete() const {
        return (long long)progress + controlBytes >= (long long)text.size() && pauseCounter <= 0;
    }
    int lineCount() const { return (int)lineTops.size(); }
};

// Measures or draws the block (resetting it first when its source changed).
// Scales other than 1 stretch letters, icons and offsets (string pictures).
void layoutText(TextBlock& block, LayoutMode mode, TextEnv& env, double scaleX = 1.0, double scaleY = 1.0);

} // namespace text
