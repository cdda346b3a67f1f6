#pragma once
// The resource overlay's questions answered from the running game's subsystems.
#include "map/MapView.h"
#include "shell/ResourceOverlay.h"

namespace shell {

class RuntimeCensus final : public ResourceCensus {
public:
    explicit RuntimeCensus(const map::MapView& mapView) : mapView_(mapView) {}
    std::vector<std::string> mapGraphics() const override { return mapView_.cache.names(); }

private:
    const map::MapView& mapView_;
};

} // namespace shell
