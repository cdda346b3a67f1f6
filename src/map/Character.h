#pragma once
// Every figure that moves on the map: the hero, the party followers and the map
// events. Positions are kept twice: the target on the grid of half tiles that the
// game logic uses, and the shown position in quarter map pixels that moves toward
// it a little every frame. Directions are keypad numbers (2 down, 4 left, 6 right,
// 8 up, 1 3 7 9 the diagonals).
#include "data/EventCommand.h"

#include <cstdint>
#include <string>
#include <vector>

namespace map {

// The character options of Game.dat, applied at every play cycle.
struct MoveRules {
    int tileSize = 32;
    int frameStep = 1;             // 1/60-second units a frame advances
    int patterns = 3;              // animation patterns of a sheet: 3 or 5
    bool eightDirGraphics = true;  // new characters have diagonal facings
    bool eightWay = true;          // input and random movement in eight directions
    bool fullTileMoves = false;    // a step is one tile (else half a tile)
    bool fullHeight = false;       // collision two half rows high by default
    bool shadows = true;           // characters draw their shadows
    int eventSpeedFactor = 4, partySpeedFactor = 4;

    int stepSize() const { return fullTileMoves ? 2 : 1; }
    int restPattern() const { return patterns == 5 ? 2 : 1; }
};

// The page of a map event before its first page selection.
constexpr int kPageNotChosen = -2;

// Ids of the party; map events use their event numbers.
constexpr int kHeroId = -2;
inline int followerId(int index) { return -3 - index; }

// dx, dy of one step in direction d with step size s (0 for 5, 0 and unknown directions).
inline int stepDx(int d, int s) { return (d == 3 || d == 6 || d == 9) ? s : (d == 1 || d == 4 || d == 7) ? -s : 0; }
inline int stepDy(int d, int s) { return (d == 1 || d == 2 || d == 3) ? s : (d == 7 || d == 8 || d == 9) ? -s : 0; }
inline bool isDiagonal(int d) { return d == 1 || d == 3 || d == 7 || d == 9; }
inline int opposite(int d) { return 10 - d; }

struct Character {
    // A fresh character with the game's defaults.
    static Character make(int id, const MoveRules& rules);

    int32_t id = kHeroId;
    int32_t x = 0, y = 0;          // target, half tiles
    int32_t drawX = 0, drawY = 0;  // shown position, quarter map pixels
    int32_t tileGraphic = -1;      // a tile of the tile set, or -1 for graphicFile
    std::string graphicFile;
    int16_t opacity = 255;
    int16_t blendMode = 0;
    int16_t direction = 2;
    int16_t pattern = 1;
    int16_t restPattern = 1;
    int16_t walkBase = 1;
    int16_t pageDirection = 2;
    bool routeActive = false;  // a forced route runs
    bool passThrough = false;
    bool isHero = false;
    bool isFollower = false;
    bool eightDirGraphic = true;
    int16_t moveType = 0;  // 0 fixed, 1 custom route, 2 random, 3 toward the hero
    int16_t speed = 4;
    int16_t animSpeed = 2;
    int16_t frequency = 6;
    int16_t animCounter = 0;
    int32_t idle = 0;  // 1/60 s since the last step began
    int32_t jumpLeft = 0, jumpHalf = 0;
    int32_t wait = 0;  // route wait
    int32_t savedDirection = 0;
    bool walkAnim = true, stepAnim = false;
    bool directionFix = false;
    bool onTop = false;
    bool turnedToHero = false;
    int32_t stepSize = 2;
    bool fullHeight = false;
    bool slideOnDiagonal = false;
    bool routeSlide = false;
    bool erased = false;
    bool stepped = false;  // the hero stepped this frame
    bool moving = false, wasMoving = false;
    int32_t heightOffset = 0;
    int32_t cellW = 0, cellH = 0;  // one cell of the graphic (the sprite sets them)
    int32_t flashColor = 0, flashDuration = 1, flashLeft = 0;
    int32_t shakeX = 0, shakeY = 0, shakeCycles = 0, shakeHalfPeriod = 1, shakeTimer = 0;
    int32_t offsetX = 0, offsetY = 0;
    double animTimer = 0;
    bool movedThisFrame = false;
    int32_t eraseTime = 0, eraseDuration = -1, eraseFrom = 0;
    int32_t shadow = 255;  // shadow graphic number, 255 none
    // Integers a save keeps with the character; the game itself never reads them.
    std::vector<int32_t> savedInts;

    // The active page of a map event (the party has none).
    int32_t page = -1;
    int32_t trigger = 0;
    int32_t contactX = 0, contactY = 0;
    bool hasCommands = false;  // the active page has something to run
    bool startRequested = false;

    // Routes: the current one, and the page route put aside while a forced one runs.
    data::MoveRoute route;
    int32_t routeIndex = 0;
    data::MoveRoute savedRoute;
    int32_t savedIndex = 0;

    // Where the shown position is heading, in quarter map pixels.
    int64_t targetDrawX(int ts) const { return 2LL * ts * x; }
    int64_t targetDrawY(int ts) const { return 2LL * ts * y; }
    bool inMotion(int ts) const { return drawX != targetDrawX(ts) || drawY != targetDrawY(ts); }
    bool jumping() const { return jumpLeft > 0; }
    bool hasGraphic() const { return tileGraphic >= 0 || !graphicFile.empty(); }

    // Puts the character on half tile (x2, y2) at once; the remembered direction is forgotten.
    void placeAt(int32_t x2, int32_t y2, int ts);
    // Facing rules: orthogonal directions as given, diagonals only with diagonal
    // graphics (else toward the side the character already faces, or up / down).
    // Nothing with directionFix; every change of facing restarts the idle time.
    void face(int d);
    // Pixels the sprite is lifted by the jump arc.
    int jumpLift(int ts) const;

    void startShake(int amplitudeX, int amplitudeY, int cycles, int halfPeriod);
    void startFlash(int color, int duration);

    // One frame of motion and animation (jump, walk toward the target, flash,
    // shake, walk cycle). The route wait and the forced route are the caller's.
    void updateMotion(const MoveRules& rules);
};

// The direction a diagonal facing gives a character without diagonal graphics.
int fourWayFacing(int diagonal, int current);

// Largest half-tile coordinate a script may set: shown positions stay inside 32 bits.
constexpr int32_t kMaxHalfTile = 16000000;

} // namespace map
