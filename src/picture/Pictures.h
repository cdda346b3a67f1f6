#pragma once
// The picture list: every numbered picture, the picture command that shows,
// moves and erases them (with delays), their effects, the per-frame update and
// the drawing of the four layers that picture numbers select.
#include "picture/Picture.h"
#include "picture/PictureCommand.h"
#include "picture/PictureImages.h"
#include "text/TextBlock.h"

#include <cstdint>
#include <map>
#include <optional>

namespace kit {
class Kit;
struct Rgb;
}
namespace core {
class ErrorReporter;
struct Session;
}
namespace picture {

// What pictures read from the rest of the player.
class PictureWorld {
public:
    virtual ~PictureWorld() = default;
    // The map camera in game pixels (the scroll / 4); 0, 0 without a map.
    virtual int cameraX() const { return 0; }
    virtual int cameraY() const { return 0; }
    // The map's width and height in game pixels on an axis that loops; 0 otherwise.
    virtual int loopWidth() const { return 0; }
    virtual int loopHeight() const { return 0; }
    // The text engine's layout environment (fonts, colours, icons, default speed).
    virtual std::optional<text::TextEnv> textEnv() { return std::nullopt; }
};

// Picture numbers choose where a picture is drawn.
enum class PictureLayer {
    BelowMap,         // -100000 and below: after the panorama, under the lower tiles
    AboveLowerTiles,  // -99999 .. -1: under the characters
    BelowWindows,     // 0 .. 99999: over the map and the screen tone
    AboveWindows,     // 100000 and above: over the message windows, under the flash
};

class Pictures {
public:
    // A range of a show command creates at most this many pictures.
    static constexpr int64_t kMaxShowRange = 100000;

    Pictures(kit::Kit& kit, const core::Session& session, core::ErrorReporter& errors);
    ~Pictures();
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;

    void setWorld(PictureWorld& world) { world_ = &world; }
    // Every picture gone (play-cycle start).
    void reset();

    // The picture command for every number it addresses.
    void run(const PictureCommand& command);
    // The effect command's picture target: effect `type` on the pictures first .. last.
    void effect(int32_t first, int32_t last, int type, int32_t a1, int32_t a2, int32_t a3, int32_t length);
    // Once per frame: delayed commands, gradual text, fades, effects, moves.
    void update();
    // Draws one layer in ascending number. Each picture's own brightness is
    // multiplied with the one in force (the screen tone inside the map view),
    // which is restored afterwards.
    void draw(PictureLayer layer);

    // The picture data of the variable operation: 0 x, 1 y, 2 width, 3 height,
    // 4 pattern, 5 opacity, 6 angle, 7 zoom; -1 for other selectors and missing pictures.
    int32_t field(int32_t number, int selector) const;
    const Picture* find(int32_t number) const;
    const std::map<int32_t, Picture>& list() const { return list_; }
    const PictureImages& images() const { return images_; }

private:
    void execute(Picture& p, const PictureRequest& r);
    void show(Picture& p, const PictureRequest& r);
    void move(Picture& p, const PictureRequest& r);
    void erase(Picture& p, const PictureRequest& r);
    // Freezes the running move and sets the targets of a show or move (steps shared by both).
    void retarget(Picture& p, const PictureRequest& r, bool firstShow, int32_t oldAnchor);
    // False (reported) when the pattern is beyond the image's cells.
    bool patternFits(const Picture& p) const;
    void measureText(Picture& p);
    // The picture stops using its file, which leaves the cache when no picture uses it.
    void letGo(Picture& p);
    void drawOne(const Picture& p, const kit::Rgb& base, std::optional<text::TextEnv>& env);

    kit::Kit& kit_;
    const core::Session& session_;
    core::ErrorReporter& errors_;
    PictureWorld defaultWorld_;
    PictureWorld* world_ = &defaultWorld_;
    PictureImages images_;
    std::map<int32_t, Picture> list_;
};

} // namespace picture
