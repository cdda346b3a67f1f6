/*
 * Holds const references to the map view, picture list and sound slot and queries them on each
 * call, so every overlay frame reflects current state. The referenced objects must outlive the
 * census.
 */
#pragma once
// The resource overlay's questions answered from the running game's subsystems.
#include "map/MapView.h"
#include "picture/Pictures.h"
#include "shell/ResourceOverlay.h"
#include "shell/SoundCommands.h"

namespace shell {

class RuntimeCensus final : public ResourceCensus {
public:
    RuntimeCensus(const map::MapView& mapView, const picture::Pictures& pictures, const SoundPlayerSlot& sound)
        : mapView_(mapView), pictures_(pictures), sound_(sound) {}
    // Numbers are the picture list's keys in its iteration order; the reserve sizes the vector
    // once.
    std::vector<int> pictureNumbers() const override {
        std::vector<int> numbers;
        numbers.reserve(pictures_.list().size());
        for (const auto& entry : pictures_.list()) numbers.push_back(entry.first);
        return numbers;
    }
    std::vector<std::string> pictureImages() const override { return pictures_.images().names(); }
    std::vector<std::string> loadedSounds() const override;
    std::vector<std::string> mapGraphics() const override { return mapView_.cache.names(); }

private:
    const map::MapView& mapView_;
    const picture::Pictures& pictures_;
    const SoundPlayerSlot& sound_;
};

} // namespace shell
