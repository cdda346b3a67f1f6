#pragma once
// The save slots: one snapshot per slot with its up-to-date and broken flags,
// the file names, saving and loading with their checks and messages, and the
// reads and writes of single values inside a save. Slot n above 0 is the file
// "Save\SaveData" + n (two digits at least) + ".sav"; slot 0 is the file a
// script names. Files are replaced only once the new contents are safely on
// disk, so a failed save never costs the previous one, and a save that cannot
// be written is said (standard error, and the error screen in test play). A
// damaged file, whatever the damage, is a broken slot: reported, never fatal.
#include "save/SaveData.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace core {
class ErrorReporter;
}
namespace event {
class VariableStore;
}
namespace kit {
class UserFiles;
}

namespace save {

constexpr std::string_view kDefaultSaveBase = "Save\\SaveData";

// What the slots need of the running game.
class SaveHost {
public:
    virtual ~SaveHost() = default;
    virtual std::string gameTitle() const = 0;
    virtual bool testPlay() const = 0;
    // The seed of a file's mask (the calendar time).
    virtual uint32_t timeSeed() const = 0;
    // A snapshot of a fresh game: fresh engine record, no variables, no pictures,
    // the changeable database's definitions without values.
    virtual void freshSnapshot(SaveData& save) = 0;
    // Every live part but the replay log into the snapshot.
    virtual void capture(SaveData& save) = 0;
    // The live game becomes the snapshot; `slot` is the last loaded slot.
    virtual void resume(const SaveData& save, int slot) = 0;
    // The snapshot's replay log becomes the live one and plays from a new play cycle.
    virtual void installReplay(const ReplayRecord& replay) = 0;
    // A variable store that is not the live one, to read and write a snapshot's values.
    virtual event::VariableStore& snapshotStore() = 0;
};

class SaveManager {
public:
    SaveManager(SaveHost& host, kit::UserFiles& files, core::ErrorReporter& errors)
        : host_(host), files_(files), errors_(errors) {}

    // The file of a slot: "<base>NN.sav" above 0, the base itself for slot 0.
    static std::string fileName(int slot, std::string_view base);

    // Writes the slot (after copying the live game into its snapshot when `refresh`).
    bool saveGame(int slot, bool refresh, std::string_view base = kDefaultSaveBase);
    // apply: resume the saved game; replayOnly: take its replay log; neither: read
    // the file into the slot's snapshot only.
    bool loadGame(int slot, bool apply, bool replayOnly, std::string_view base = kDefaultSaveBase);

    int32_t readSavedValue(int slot, int32_t v, std::string_view base);
    std::string readSavedString(int slot, int32_t v, std::string_view base);
    void writeSavedValue(int slot, int32_t v, int32_t value, std::string_view base);
    void writeSavedString(int slot, int32_t v, std::string_view text, std::string_view base);

    // The slot's snapshot (made fresh on first use).
    SaveData& snapshot(int slot);
    bool upToDate(int slot) const;
    bool broken(int slot) const;

private:
    struct Slot {
        SaveData data;
        bool upToDate = false;
        bool broken = false;
    };
    Slot& slot(int n);
    void resetSnapshot(int slot);
    void reportBroken(int slot);
    void reportUnsaved(const std::string& name);
    // Reads or writes one value of a snapshot through the snapshot store.
    template <typename F>
    auto withStore(SaveData& save, F f);
    // Loads the file of a value access: slot 0 every time, others when not up to date.
    void loadForValues(int slot, std::string_view base, bool forWrite);
    void writeBack(int slot, std::string_view base);

    SaveHost& host_;
    kit::UserFiles& files_;
    core::ErrorReporter& errors_;
    std::map<int, Slot> slots_;
};

} // namespace save
