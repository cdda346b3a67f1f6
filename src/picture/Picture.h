#pragma once
// One numbered picture: an image cut into cells, a text laid out by the text
// engine, or a window drawn from a 3 x 3 skin. Its position, zoom, angle,
// opacity and tint move linearly from start values to target values over a
// number of frames; effects (flash, colour change, offset move, shake, zoom)
// run beside the move.
#include "core/Swing.h"
#include "text/TextBlock.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace text {
struct SplitGraphic;
}

namespace picture {

enum class PictureKind : uint8_t { Image, Text, Window };

// A colour as commands give it: R x 65536 + G x 256 + B, each 0..200, 100 unchanged.
constexpr int32_t kNeutralColour = 6579300;
// A colour with this bit leaves the tint as it is.
constexpr int32_t kKeepTint = 1 << 24;
// "Leave unchanged" in pattern, opacity, zoom and angle.
constexpr int32_t kUnchanged = -1000000;

// The tint of one channel of a command colour: (component - 100) x 2.55, truncated.
inline int32_t tintOf(int32_t component) { return (int32_t)((component - 100) * 255 / 100); }
inline int32_t redOf(int32_t colour) { return (colour >> 16) & 255; }
inline int32_t greenOf(int32_t colour) { return (colour >> 8) & 255; }
inline int32_t blueOf(int32_t colour) { return colour & 255; }

// The values a move interpolates, held once as the target and once as the start.
struct PictureValues {
    int32_t x = 0, y = 0;
    int32_t pattern = 1;
    int32_t opacity = 255;
    int32_t blend = 0;  // 0 alpha, 1 add, 2 subtract, 3 multiply, 4 inverted colour
    int32_t zoomX = 100, zoomY = 100;
    int32_t angle = 0;  // tenths of a degree
    int32_t tintR = 0, tintG = 0, tintB = 0;  // -255..255
    int32_t anchor = 0;  // 0 top-left, 1 centre, 2 bottom-left, 3 top-right, 4 bottom-right
};

// The picture effects. Their counters run down one per frame, whatever the frame step.
struct PictureEffects {
    int32_t flashColour = kNeutralColour, flashLength = 0, flashLeft = 0;
    int32_t colourTarget = kNeutralColour, colourStart = kNeutralColour, colourLength = 0, colourLeft = 0;
    int32_t offsetTargetX = 0, offsetTargetY = 0, offsetStartX = 0, offsetStartY = 0, offsetLength = 0,
            offsetLeft = 0;
    core::Swing shake;
    int32_t zoomTargetX = 0, zoomStartX = 0, zoomTargetY = 0, zoomStartY = 0, zoomLeft = 0, zoomLength = 0,
            zoomTargetPercent = 100, zoomStartPercent = 100;

    // Shown now (a length of 0 or less means the effect is over).
    int32_t colourNow() const;
    int32_t offsetX() const;
    int32_t offsetY() const;
    int32_t zoomPercent() const;
    int32_t zoomCentreX() const;
    int32_t zoomCentreY() const;
    // Added to the tint: the colour change, and the flash fading out.
    void tintAdd(int32_t out[3]) const;
    // Effect type t with parameters (a1, a2, a3) and length d.
    void start(int t, int32_t a1, int32_t a2, int32_t a3, int32_t d);
    // One frame.
    void step();
};

// One picture command for one picture, with its values read when the command ran.
struct PictureRequest {
    enum class Op : uint8_t { Show, Move, Erase };
    Op op = Op::Show;
    int source = 0;         // show: 0 file, 1 file named by a string place, 2 text, 3 window, 4 window by place
    std::string name;       // the file name, or the expanded text
    int32_t blend = 15;     // 15 keeps the blend (move)
    int32_t anchor = 0;
    bool relative = false;
    int zoomMode = 0;       // 0 both axes, 1 x stays 100, 2 y stays 100
    bool mapRelative = false;
    int32_t length = 0;     // move length or fade length
    int32_t splitX = 1, splitY = 1;
    int32_t pattern = kUnchanged, opacity = kUnchanged;
    bool hasPosition = false;
    int32_t x = 0, y = 0;
    int32_t zoom = kUnchanged, angle = kUnchanged;
    int32_t colour = kKeepTint;  // show and move: the tint; erase: the erase colour
    int32_t delay = 0;
    bool isWindow() const { return source == 3 || source == 4; }
    bool isText() const { return source == 2; }
};

// A cell rectangle in game pixels, edge by edge (right and bottom exclusive).
struct EdgeRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct Picture {
    int32_t number = -1;
    PictureKind kind = PictureKind::Image;
    std::string source;  // image or window file (relative to Data\), or the text
    int32_t splitX = 1, splitY = 1;  // the grid; a window's width and height
    int cellW = 0, cellH = 0;        // one cell; a text's measured size
    const text::SplitGraphic* cells = nullptr;  // from the picture image cache (images, windows)
    std::unique_ptr<text::TextBlock> text;      // text pictures

    PictureValues target, start{0, 0, 1, 0};
    int32_t remaining = 0, total = 0;  // frames of the move; remaining -1 idle
    bool mapRelative = false;
    bool shown = false;
    bool erasing = false;
    bool removeRequest = false;

    struct Delayed {
        int32_t delay;
        PictureRequest request;
    };
    std::deque<Delayed> delayed;
    PictureEffects effects;

    // target + (start - target) x remaining / total, or the target when idle (a
    // total of 0 or less, possible in a damaged save, is at the target too).
    int32_t now(int32_t targetValue, int32_t startValue) const;
    // The values shown now (the opacity of an erasing picture fades out).
    PictureValues current() const;
    // The drawn rectangle before effects, map camera and loop, in game pixels.
    EdgeRect rectangle() const;
    // The size of a picture at the given zoom (a window: its own size).
    EdgeRect rectangleOf(const PictureValues& v) const;
    // The angle turns the cell (an angle move in progress, or not a whole turn).
    bool turned() const;
};

} // namespace picture
