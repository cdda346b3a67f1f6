#pragma once
// The camera: the top-left corner of the visible part of the map, kept with the
// map as its scroll position in quarter map pixels. It follows the hero, can be
// centred on a tile and is moved by the scroll command along a straight line; on
// an axis that does not loop it stays inside the map.
#include <cstdint>

namespace map {

class GameMap;

class Camera {
public:
    explicit Camera(GameMap& map) : map_(map) {}
    void setTileSize(int ts) { ts_ = ts; }

    // Moves by d quarter pixels, limited on an axis that does not loop.
    void scrollLeft(int64_t d);
    void scrollRight(int64_t d);
    void scrollUp(int64_t d);
    void scrollDown(int64_t d);
    // Shows tile (x, y) at column 9.5 and row 7 of the screen, as far as the map allows.
    void centreOn(int64_t tileX, int64_t tileY);
    // Where centreOn would put the camera.
    int32_t centredX(int64_t tileX) const;
    int32_t centredY(int64_t tileY) const;

    // The scroll command: dx, dy in quarter pixels at a speed level (8 jumps at once).
    void startScroll(int64_t dx, int64_t dy, int speedLevel);
    bool scrolling() const { return remainingX_ > 0 || remainingY_ > 0; }
    void clearScroll() { remainingX_ = remainingY_ = 0; }
    // One map update of the scroll command.
    void update();
    // Keeps the hero at column 9.5 and row 7 as it moves (drawn positions before
    // and after its motion this frame).
    void follow(int64_t beforeX, int64_t beforeY, int64_t afterX, int64_t afterY);

    // The scroll command asked its interpreter to wait until the scroll is over
    // (game-wide: it stays across maps).
    bool waitRequested = false;

    int32_t speedX() const { return speedX_; }
    int32_t speedY() const { return speedY_; }

private:
    int64_t limitX(int64_t v) const;
    int64_t limitY(int64_t v) const;

    GameMap& map_;
    int ts_ = 32;
    int directionX_ = 6, directionY_ = 2;
    int32_t remainingX_ = 0, remainingY_ = 0;
    int32_t speedX_ = 4, speedY_ = 4;
};

} // namespace map
