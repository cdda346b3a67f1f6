#pragma once
// What the interpreters ask of the other subsystems: the values of the variable
// operation that sound owns, and the waits on the camera.
#include "event/EventContext.h"
#include "shell/SoundCommands.h"

namespace map {
class World;
}

namespace shell {

class RuntimeQueries final : public event::GameQueries {
public:
    RuntimeQueries(map::World& world, SoundPlayerSlot& sound) : world_(world), sound_(sound) {}
    int32_t bgmNumber() const override;
    int32_t bgsNumber() const override;
    int32_t bgmPositionMs() const override;
    int32_t bgsPositionMs() const override;
    int32_t bgmLengthMs() const override;
    int32_t bgsLengthMs() const override;
    // The scroll command's wait lasts while the scroll moves.
    bool scrollWaiting() override;

private:
    int32_t number(int channel) const;
    map::World& world_;
    SoundPlayerSlot& sound_;
};

} // namespace shell
