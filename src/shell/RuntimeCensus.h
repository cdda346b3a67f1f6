#pragma once
// The resource overlay's questions answered from the running game's subsystems.
#include "map/MapView.h"
#include "shell/ResourceOverlay.h"
#include "shell/SoundCommands.h"

namespace shell {

class RuntimeCensus final : public ResourceCensus {
public:
    RuntimeCensus(const map::MapView& mapView, const SoundPlayerSlot& sound) : mapView_(mapView), sound_(sound) {}
    std::vector<std::string> loadedSounds() const override;
    std::vector<std::string> mapGraphics() const override { return mapView_.cache.names(); }

private:
    const map::MapView& mapView_;
    const SoundPlayerSlot& sound_;
};

} // namespace shell
