#pragma once
// The test-play resource overlay, shown while F8 is held: the pictures, their
// images, the loaded sounds and the map's graphics, listed over the frame.
#include <string>
#include <vector>

namespace kit {
class Kit;
}

namespace shell {

// What the overlay asks of the subsystems that load things. Each answer is the
// honest "none" of a subsystem that has nothing loaded (or does not exist yet).
class ResourceCensus {
public:
    virtual ~ResourceCensus() = default;
    // Numbers of the pictures in the picture list, in list order.
    virtual std::vector<int> pictureNumbers() const { return {}; }
    // File names (CP932) of the images in the picture image cache.
    virtual std::vector<std::string> pictureImages() const { return {}; }
    // File names (CP932) of the sound-list entries with a loaded sound: BGM, BGS, SE.
    virtual std::vector<std::string> loadedSounds() const { return {}; }
    // Names (CP932) of the images the map's graphic cache holds, in name order.
    virtual std::vector<std::string> mapGraphics() const { return {}; }
};

// Draws the overlay over the back buffer. Leaves the default font anti-aliased
// with an edge.
void drawResourceOverlay(kit::Kit& kit, const ResourceCensus& census);

} // namespace shell
