#pragma once
// The panorama (drawn first, behind the map) and the fog (drawn last, over it):
// one image each, wrapped around its own edges, drifting at a constant speed,
// following the camera at a ratio and sharing the map's shake and zoom. A layer
// is chosen by number from the system database's list or by a text that names
// the image and its settings.
#include <cstdint>
#include <functional>
#include <string>

namespace kit {
class Kit;
}
namespace core {
class ErrorReporter;
}

namespace map {

class GraphicCache;
class MapEffects;

// The settings scripts see as system variables and strings (the main event
// object keeps them, so a saved game carries them). The fog alone has a blend
// type and an opacity.
struct LayerSettings {
    int32_t* number = nullptr;  // -1 none, -2 chosen by the text
    int32_t* speedX = nullptr;
    int32_t* speedY = nullptr;
    int32_t* divisor = nullptr;  // parallax: 1 with the map, 2 half as fast, 0 fixed, -1 against it
    std::string* text = nullptr;
    bool* textChanged = nullptr;
    int32_t* blend = nullptr;    // 0 or less alpha, 1 add, 2 subtract, 3 or more multiply
    int32_t* opacity = nullptr;
};

// One entry of the image list (system database type 13).
struct LayerImage {
    std::string fileName;
    int32_t speedX = 0, speedY = 0;
    bool hasDivisor = false;
    int32_t divisor = 0;
};

class ScrollLayer {
public:
    enum class Kind { Panorama, Fog };

    ScrollLayer(Kind kind, kit::Kit& kit, GraphicCache& cache, core::ErrorReporter& errors)
        : kind_(kind), kit_(kit), cache_(cache), errors_(errors) {}

    void bind(const LayerSettings& settings) { s_ = settings; }
    std::function<LayerImage(int32_t number)> imageList;

    // Map set-up: no image, offsets and parallax back to 0; the next draw loads
    // whatever the settings then name.
    void reset();
    // The number the map's settings give (at map set-up).
    void setNumber(int32_t n) {
        if (s_.number) *s_.number = n;
    }
    // The graphic cache was emptied: the next draw loads the image again.
    void forgetImage() { reload_ = true; }
    // Once per frame: the drift, the camera's share and the shake (map pixels).
    void drift(int frameStep, int scrollX, int scrollY, int shakeX, int shakeY);
    // Notices a changed number or text first. `scale` is the pixel scale.
    void draw(int scale, const MapEffects& effects);

    int32_t currentNumber() const { return current_; }
    bool hasImage() const { return slot_ >= 0; }
    // Offsets in eighths of a pixel.
    int64_t offsetX() const { return offX_; }
    int64_t offsetY() const { return offY_; }

private:
    bool bound() const { return s_.number && s_.speedX && s_.speedY && s_.divisor && s_.text && s_.textChanged; }
    void clearImage();
    bool load(const std::string& fileName);
    void selectByNumber();
    void selectByText();
    void step();

    Kind kind_;
    kit::Kit& kit_;
    GraphicCache& cache_;
    core::ErrorReporter& errors_;
    LayerSettings s_;

    int32_t current_ = -1;
    bool reload_ = true;
    int slot_ = -1;
    int w_ = 2, h_ = 2;
    int64_t accX_ = 0, accY_ = 0, offX_ = 0, offY_ = 0;
    // The last drift's inputs, for the step a new selection takes at once.
    int frameStep_ = 1, scrollX_ = 0, scrollY_ = 0, shakeX_ = 0, shakeY_ = 0;
};

} // namespace map
