#pragma once
// The map's shake and zoom. The shake command and the effect command start
// them, every map update advances them, and the map view, the sprites and the
// panorama and fog read the offsets and the zoom. They belong to the loaded map
// and are reset with it.
#include <cstdint>

namespace map {

class MapEffects {
public:
    // One axis of the shake: strength and speed are powers of two; the position
    // swings between -128 x strength and +128 x strength.
    struct ShakeAxis {
        int32_t strength = 0, speed = 0;
        int32_t direction = 1;
        int32_t remaining = 0;  // frames; the swing then ends at its next zero crossing
        int64_t position = 0;
    };
    struct Zoom {
        int32_t targetX = 0, targetY = 0, targetPercent = 100;
        int32_t startX = 0, startY = 0, startPercent = 100;
        int32_t length = 0, remaining = 0;
        // What the map view, the sprites and the panorama and fog use.
        int32_t x = 0, y = 0, percent = 100;
    };

    void reset() { *this = MapEffects{}; }

    // The shake command: mode 0 shakes vertically, 1 horizontally (strength 2^a,
    // speed 2^b, for `length` frames); 2 lets both axes end at their next rest.
    void startShake(int mode, int strengthExponent, int speedExponent, int32_t length);
    // The map target of the effect command: zoom to `percent` about (cx, cy) in
    // map pixels over `length` frames, from the zoom shown now.
    void startZoom(int32_t cx, int32_t cy, int32_t percent, int32_t length);
    // Once per map update.
    void update(int frameStep, int tileSize);

    // Offsets in map pixels.
    int shakeX() const { return shakeX_; }
    int shakeY() const { return shakeY_; }
    int zoomPercent() const { return zoom.percent; }
    int zoomCentreX() const { return zoom.x; }
    int zoomCentreY() const { return zoom.y; }

    ShakeAxis horizontal, vertical;
    Zoom zoom;

private:
    int shakeX_ = 0, shakeY_ = 0;
};

} // namespace map
