/*
 * Keeps one SaveData snapshot per slot in a std::map, made fresh through the host on first use,
 * and moves it between memory and files. saveGame builds the body with the SaveFormat writers,
 * wraps it in a masked container and writes it whole. loadGame unmasks a file and checks the
 * header, the title, the sections, the bytes left over, the end marker and the body's verification
 * before replacing the snapshot. Single values go through loadForValues, which decides whether to
 * reread the file, then withStore, which lends the snapshot's variable lists to the host's spare
 * VariableStore. Any damage becomes a broken flag and an error screen through reportBroken.
 */
#include "save/SaveManager.h"

#include "core/ErrorReporter.h"
#include "core/Text.h"
#include "data/MaskedContainer.h"
#include "event/VariableStore.h"
#include "kit/Encoding.h"
#include "kit/UserFiles.h"
#include "save/SaveFormat.h"

#include <cstdio>
#include <utility>

namespace save {

namespace {

constexpr size_t kHeaderLength = 20;
// A file may carry this much after its sections and still be read.
constexpr size_t kSlack = 200;

// Variable numbers in these bands are refused: readSavedValue returns 0 and writeSavedValue does
// nothing for either band, while the string calls refuse only the second band.
bool outsideValueRange(int32_t v) { return (v >= 1100000 && v <= 1199999) || (v >= 1600000 && v <= 1699999); }
bool outsideStringRange(int32_t v) { return v >= 1600000 && v <= 1699999; }

std::string twoDigits(int n) {
    char buf[16];
    // Precision 2 on an integer pads with zeros to at least two digits: 3 gives "03", 12 gives
    // "12", 123 gives "123".
    std::snprintf(buf, sizeof buf, "%.2i", n);
    return buf;
}

// Called in pairs by withStore: the first call puts the snapshot's lists into the store, and the
// second puts them back, leaving the store's own lists where they were.
void swapLists(event::VariableStore& store, VariableRecord& v) {
    std::swap(store.mapSelfVariables, v.mapSelfVariables);
    std::swap(store.variableSets, v.variableSets);
    std::swap(store.stringVariables, v.stringVariables);
    std::swap(store.commonSelfInts, v.commonSelfInts);
    std::swap(store.commonSelfStrings, v.commonSelfStrings);
}

} // namespace

// Slot 7 with the default base gives "Save\SaveData07.sav"; slot 0 returns the base unchanged.
std::string SaveManager::fileName(int slot, std::string_view base) {
    std::string name(base);
    if (slot > 0) name += twoDigits(slot) + ".sav";
    return name;
}

// References into a std::map stay valid when other keys are inserted, so callers may hold a Slot&
// across later slot() calls.
SaveManager::Slot& SaveManager::slot(int n) {
    auto it = slots_.find(n);
    if (it != slots_.end()) return it->second;
    Slot& s = slots_[n];
    host_.freshSnapshot(s.data);
    return s;
}

SaveData& SaveManager::snapshot(int n) { return slot(n).data; }

// An unknown slot counts as not up to date and is not created by this const lookup.
bool SaveManager::upToDate(int n) const {
    auto it = slots_.find(n);
    return it != slots_.end() && it->second.upToDate;
}

bool SaveManager::broken(int n) const {
    auto it = slots_.find(n);
    return it != slots_.end() && it->second.broken;
}

bool SaveManager::saveGame(int n, bool refresh, std::string_view base) {
    if (n < 0) return false;
    Slot& s = slot(n);
    if (refresh) host_.capture(s.data);

    SaveWriteReport report;
    const std::vector<uint8_t> body = writeSaveBody(s.data, host_.gameTitle(), &report);
    // Set after the body is built, so it marks the in-memory snapshot, not the bytes just
    // produced.
    s.data.engine.snapshotLoaded = 1;
    if (host_.testPlay() && report.cutTexts > 0)
        errors_.showErrorScreen(
            core::formatText("[ﾃｽﾄ時専用ｴﾗｰ] セーブデータの文字列 %d 個が32766バイトを超えたため切り詰めました",
                             {report.cutTexts}),
            errors_.errorLocationLine(), "");
    if (host_.testPlay() && report.droppedPictures > 0)
        errors_.showErrorScreen(
            core::formatText("[ﾃｽﾄ時専用ｴﾗｰ] ピクチャが多すぎるため %d 枚をセーブしませんでした（最大32767枚）",
                             {report.droppedPictures}),
            errors_.errorLocationLine(), "");
    const std::vector<uint8_t> image = data::writeContainer(data::FileKind::Save, body, host_.timeSeed());

    // A Save folder the game folder refuses moves the saves to the user's folder.
    files_.makeFolder("Save");
    // A negative free size means unknown and skips the check. With a 1000-byte image and 700 free
    // bytes, 700 < 800 shows the message, but the write below is still attempted.
    const int64_t free = files_.writable().freeBytes();
    if (free >= 0 && free < (int64_t)image.size() - (int64_t)kSlack)
        errors_.showErrorScreen(core::sjis("システムエラー：ハードディスク容量が足りませんでした"),
                                core::sjis("不要なデータを削除して、ファイル容量を増やしてください"), "");
    // Slot 0 goes straight to its own name: the file is replaced as a whole or not at all.
    const std::string name = fileName(n, base);
    // On failure the slot's flags stay as they were and the player is told through reportUnsaved.
    if (!files_.writeAll(name, image.data(), image.size())) {
        reportUnsaved(name);
        return false;
    }
    // Only numbered slots are marked; slot 0 is reread on every value access by loadForValues.
    if (n > 0) {
        s.upToDate = true;
        s.broken = false;
    }
    return true;
}

void SaveManager::resetSnapshot(int n) {
    Slot& s = slot(n);
    s.data = SaveData{};
    host_.freshSnapshot(s.data);
}

// Standard error gets the name converted from CP932 to UTF-8 every time; the error screen appears
// only in test play.
void SaveManager::reportUnsaved(const std::string& name) {
    // The player must not walk away believing the game was saved.
    std::fprintf(stderr, "Game: the game was not saved: %s could not be written in %s\n",
                 kit::cp932ToUtf8(name).c_str(), files_.writable().root().c_str());
    if (host_.testPlay())
        errors_.showErrorScreen(core::sjis("セーブデータを書き込めませんでした"), name,
                                kit::utf8ToCp932(files_.writable().root()));
}

// The snapshot is reset so later value reads see fresh values rather than a half-read file; the
// slot number is shown through twoDigits.
void SaveManager::reportBroken(int n) {
    Slot& s = slot(n);
    s.broken = true;
    s.upToDate = false;
    resetSnapshot(n);
    errors_.showErrorScreen(core::formatText("セーブデータ%sが破損しています %d秒", {twoDigits(n), 0}), "", "");
}

bool SaveManager::loadGame(int n, bool apply, bool replayOnly, std::string_view base) {
    if (n < 0) return false;
    const std::string name = fileName(n, base);
    // The broken and up-to-date shortcuts apply only to numbered slots, and never when only the
    // replay is wanted.
    if (n > 0 && !replayOnly) {
        // A slot known to be broken is not read again; resuming it fails.
        if (broken(n)) return !apply;
        if (!apply && upToDate(n)) return true;
    }
    // Marked before reading, so a missing slot-0 file still leaves a readable fresh snapshot; the
    // broken path below clears the mark again.
    if (n == 0) slot(0).upToDate = true;
    // After a resume every slot's file must be read again, so all flags are cleared first.
    if (apply)
        for (auto& [number, other] : slots_) other.upToDate = other.broken = false;

    std::optional<std::vector<uint8_t>> file = files_.readAll(name);
    if (!file) {
        // A missing file of slot 0 leaves nothing to read values from.
        if (n == 0) resetSnapshot(0);
        return false;
    }
    std::vector<uint8_t>& image = *file;
    // The container is unmasked in place, and reading starts past its 20 header bytes; a file
    // shorter than the header leaves the reader not ok.
    data::unmaskBody(data::FileKind::Save, image);
    data::DataReader r(image);
    r.seek(kHeaderLength);

    std::string title;
    int version = 0;
    if (!r.ok() || !readSaveHeader(r, title, version)) {
        reportBroken(n);
        return false;
    }
    // A save from another game resets this slot's snapshot but does not mark it broken.
    if (title != host_.gameTitle()) {
        resetSnapshot(n);
        errors_.showErrorScreen(core::sjis("セーブエラー"),
                                core::withText("異なるゲーム「%s」のセーブデータをロードしようとしました", title), "");
        return false;
    }
    // Sections are read into a separate snapshot so the slot keeps its data until every check has
    // passed.
    SaveData loaded;
    host_.freshSnapshot(loaded);
    const bool sectionsRead = readSaveSections(r, version, loaded);
    // Sections cut off, more than a little left over, or no end marker: broken.
    if (!sectionsRead || r.damaged() || r.pos() + kSlack < r.size() || r.remaining() == 0 || r.u8() != kSaveMarker) {
        reportBroken(n);
        return false;
    }
    // A changed byte makes a broken slot like any other damage: the game goes on.
    if (!data::verifyBody(data::FileKind::Save, image, r.pos())) {
        reportBroken(n);
        return false;
    }
    loaded.engine.snapshotLoaded = 1;
    Slot& s = slot(n);
    s.data = std::move(loaded);
    if (n > 0) s.upToDate = true;

    // A replay-only load installs the log without resuming the saved game.
    if (replayOnly) {
        host_.installReplay(s.data.replay);
        return true;
    }
    if (!apply) return true;
    // A save without the changeable database (one made by writing a single value
    // into a missing slot) cannot be resumed; the running game stays.
    if (s.data.changeable.typeCount() == 0) {
        errors_.showErrorScreen(
            core::sjis("可変DB情報が保存されていないセーブデータを読み込みました、ロード処理中断"),
            errors_.errorLocationLine(), "");
        return false;
    }
    // Once resumed the live game moves on, so the snapshot no longer matches the file for value
    // reads.
    s.upToDate = false;
    host_.resume(s.data, n);
    return true;
}

// The store is linked to the snapshot's engine record and given its lists only while f runs; both
// are undone before the result is returned.
template <typename F>
auto SaveManager::withStore(SaveData& save, F f) {
    event::VariableStore& store = host_.snapshotStore();
    store.setLink(&save.engine);
    swapLists(store, save.variables);
    auto result = f(store);
    swapLists(store, save.variables);
    store.setLink(nullptr);
    return result;
}

// Slot 0 is reread on every access because its file can be any name a script gives.
void SaveManager::loadForValues(int n, std::string_view base, bool forWrite) {
    if (n == 0) {
        if (forWrite) slot(0).upToDate = false;
        loadGame(0, false, false, base);
    } else if (!upToDate(n)) {
        slot(n);
        loadGame(n, false, false, kDefaultSaveBase);
    }
}

int32_t SaveManager::readSavedValue(int n, int32_t v, std::string_view base) {
    if (n < 0) return 0;
    loadForValues(n, base, false);
    // Returns 0 for a slot whose file could not be read, a refused number, or a snapshot never
    // filled from a file.
    if (!upToDate(n) || outsideValueRange(v)) return 0;
    Slot& s = slot(n);
    if (s.data.engine.snapshotLoaded == 0) return 0;
    // Marking slot 0 stale makes the next access reread its file.
    if (n == 0) s.upToDate = false;
    return withStore(s.data, [&](event::VariableStore& store) { return store.readInt(v, &s.data.changeable); });
}

std::string SaveManager::readSavedString(int n, int32_t v, std::string_view base) {
    // A negative slot yields an error text instead of an empty string.
    if (n < 0) return core::sjis("ERROR -1番目以下のデータを読みに行っています");
    loadForValues(n, base, false);
    if (!upToDate(n) || outsideStringRange(v)) return {};
    Slot& s = slot(n);
    if (s.data.engine.snapshotLoaded == 0) return {};
    if (n == 0) s.upToDate = false;
    return withStore(s.data, [&](event::VariableStore& store) { return store.readString(v, &s.data.changeable); });
}

// Numbered slots are written under the default base; slot 0 under the caller's base, then marked
// stale.
void SaveManager::writeBack(int n, std::string_view base) {
    if (n > 0) {
        saveGame(n, false, kDefaultSaveBase);
    } else {
        saveGame(0, false, base);
        slot(0).upToDate = false;
    }
}

void SaveManager::writeSavedValue(int n, int32_t v, int32_t value, std::string_view base) {
    if (n < 0 || outsideValueRange(v)) return;
    loadForValues(n, base, true);
    Slot& s = slot(n);
    // A slot whose file is missing or broken starts from a fresh snapshot, so the file written
    // back holds fresh values plus this one.
    if (!s.upToDate) resetSnapshot(n);
    withStore(s.data, [&](event::VariableStore& store) {
        store.writeInt(v, value, &s.data.changeable);
        return 0;
    });
    writeBack(n, base);
}

void SaveManager::writeSavedString(int n, int32_t v, std::string_view text, std::string_view base) {
    if (n < 0 || outsideStringRange(v)) return;
    loadForValues(n, base, true);
    Slot& s = slot(n);
    if (!s.upToDate) resetSnapshot(n);
    withStore(s.data, [&](event::VariableStore& store) {
        store.writeString(v, text, &s.data.changeable);
        return 0;
    });
    writeBack(n, base);
}

} // namespace save
