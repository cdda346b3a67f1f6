#pragma once
// The save slots' view of the running game: what a save copies, what a load
// puts back and when. A resumed game replaces the live one at the next safe
// point of the frame loop (the start of the next frame), never in the middle
// of the interpreter that asked for it.
#include "event/VariableStore.h"
#include "save/SaveManager.h"

#include <optional>

namespace shell {

class Runtime;

class RuntimeSaveHost final : public save::SaveHost {
public:
    explicit RuntimeSaveHost(Runtime& rt);

    std::string gameTitle() const override;
    bool testPlay() const override;
    uint32_t timeSeed() const override;
    void freshSnapshot(save::SaveData& save) override;
    void capture(save::SaveData& save) override;
    void resume(const save::SaveData& save, int slot) override;
    void installReplay(const save::ReplayRecord& replay) override;
    event::VariableStore& snapshotStore() override { return store_; }

    // Puts a game waiting to be resumed in place of the live one; false when none waits.
    bool applyPending();

private:
    Runtime& rt_;
    event::VariableStore store_;
    struct Pending {
        save::SaveData data;
        int slot = 0;
    };
    std::optional<Pending> pending_;
};

} // namespace shell
