#pragma once
// What the variable operation and the interpreters ask of other subsystems,
// answered by the runtime's parts.
#include "event/EventContext.h"

namespace shell {

class Runtime;

class RuntimeQueries final : public event::GameQueries {
public:
    explicit RuntimeQueries(Runtime& rt) : rt_(rt) {}
    int32_t pictureField(int picture, int selector) const override;
    int32_t bgmNumber() const override;
    int32_t bgsNumber() const override;
    int32_t bgmPositionMs() const override;
    int32_t bgsPositionMs() const override;
    int32_t bgmLengthMs() const override;
    int32_t bgsLengthMs() const override;
    bool screenTransitionWaiting() const override;
    bool screenTransitionActive() const override;
    bool messageWindowBusy() const override;
    // The scroll command's wait lasts while the scroll moves.
    bool scrollWaiting() override;

private:
    int32_t number(int channel) const;
    Runtime& rt_;
};

} // namespace shell
