/*
 * Answers database reads and writes by type, entry and item number. `definitions` holds the names
 * and item defaults of each type, and `types` holds its entries and item layout. Both use the same
 * type numbers but are bounds-checked separately. An item's kind chooses integer or string
 * storage, and its slot indexes the entry's ints or strings. Out-of-range reads show the error
 * screen and set errorFlag. The find functions use maps that only buildNameIndex fills.
 */
#include "data/Database.h"

#include "core/ErrorReporter.h"
#include "core/Text.h"

#include <algorithm>

namespace data {
namespace {

// Static, so the references returned by typeName and itemName stay valid.
const std::string& noData() {
    static const std::string text = core::sjis("×NoData");
    return text;
}

bool inRange(int i, size_t size) { return i >= 0 && (size_t)i < size; }

} // namespace

// An empty type gives -1, like a missing one. This means readIntCell's entry >= entryCount test
// reports even entry 0 of an empty type.
int Database::entryCount(int type) const {
    if (!inRange(type, types.size()) || types[type].entries.empty()) return -1;
    return (int)types[type].entries.size();
}

int Database::itemCount(int type) const {
    return inRange(type, types.size()) ? (int)types[type].items.size() : -1;
}

// The item must exist in both the definition's names and the type's items.
int Database::itemKind(int type, int item) const {
    if (!inRange(type, definitions.size()) || !inRange(type, types.size())) return -1;
    if (!inRange(item, definitions[type].itemNames.size()) || !inRange(item, types[type].items.size())) return -1;
    return types[type].items[item].kind();
}

const std::string& Database::typeName(int type) const {
    return inRange(type, definitions.size()) ? definitions[type].name : noData();
}

const std::string& Database::itemName(int type, int item) const {
    if (!inRange(type, definitions.size()) || !inRange(item, definitions[type].itemNames.size())) return noData();
    return definitions[type].itemNames[item];
}

// The name mode of the type chooses the source: 0 uses the definition's names, 1 the entry's first
// string, 2 an earlier type's names.
std::string Database::entryName(int type, int entry) const {
    if (!inRange(type, definitions.size()) || !inRange(entry, definitions[type].entryNames.size())) return noData();
    const int mode = inRange(type, types.size()) ? types[type].nameMode : 0;
    if (mode == 0) return definitions[type].entryNames[entry];
    if (mode == 1) {
        // The entry's first string.
        if (!inRange(type, types.size()) || !inRange(entry, types[type].entries.size())) return {};
        const auto& strings = types[type].entries[entry].strings;
        return strings.empty() ? std::string() : strings[0];
    }
    if (mode == 2) {
        // Named like the entry of the nearest earlier type that has names of its own.
        int p = type - 1;
        while (p >= 0 && inRange(p, types.size()) && types[p].nameMode == 2) --p;
        // Example: if types 3 and 4 use mode 2 and type 2 does not, entryName(4, e) answers with
        // entryName(2, e). Walking past type 0 gives noData.
        if (p < 0 || !inRange(entry, definitions[p].entryNames.size())) return noData();
        return entryName(p, entry);
    }
    // Modes 10000..39999 name entries of linked databases; the player links none.
    return {};
}

int32_t Database::itemDefault(int type, int item) const {
    if (!inRange(type, definitions.size()) || !inRange(item, definitions[type].itemDefaults.size())) return 0;
    return definitions[type].itemDefaults[item];
}

// Returns null unless the cell exists, the item is an integer, and its slot lies inside the
// entry's ints.
int32_t* Database::intSlot(int type, int entry, int item) {
    if (!hasCell(type, entry, item)) return nullptr;
    DbType& t = types[type];
    const DbItem it = t.items[item];
    if (it.kind() != kDbInteger) return nullptr;
    auto& ints = t.entries[entry].ints;
    return inRange(it.slot(), ints.size()) ? &ints[it.slot()] : nullptr;
}

std::string* Database::stringSlot(int type, int entry, int item) {
    if (!hasCell(type, entry, item)) return nullptr;
    DbType& t = types[type];
    const DbItem it = t.items[item];
    if (it.kind() != kDbString) return nullptr;
    auto& strings = t.entries[entry].strings;
    return inRange(it.slot(), strings.size()) ? &strings[it.slot()] : nullptr;
}

bool Database::hasCell(int type, int entry, int item) const {
    return inRange(type, types.size()) && inRange(entry, types[type].entries.size()) &&
           inRange(item, types[type].items.size());
}

// The checks come in order. A missing type gives 0 and an entry number that is too high gives the
// item's default, both with the error screen. A negative entry, a negative item or an item that is
// too high gives -1 silently. A string item or a bad slot gives 0. *cell is cleared first and set
// only when a slot was found.
int32_t Database::readIntCell(int type, int entry, int item, core::ErrorReporter& errors, int32_t** cell) {
    if (cell) *cell = nullptr;
    if (!inRange(type, types.size())) {
        errors.showErrorScreen(core::formatText("エラー：存在しないタイプ番号 %d を読みに行っています", {type}),
                               errors.errorLocationLine(), "");
        errorFlag = true;
        return 0;
    }
    if (entry >= entryCount(type)) {
        errors.showErrorScreen(
            core::formatText("エラー：タイプ %d に存在しないデータ番号 %d を読みに行っています", {type, entry}), "", "");
        errorFlag = true;
        return itemDefault(type, item);
    }
    if (entry < 0 || item < 0 || item >= itemCount(type)) return -1;
    int32_t* slot = intSlot(type, entry, item);
    if (!slot) return 0;
    if (cell) *cell = slot;
    return *slot;
}

// Every failure returns kNoStringText. Only a missing type, an entry or an item that is too high
// shows the error screen; negative numbers and a non-string item fail silently.
std::string Database::readStringCell(int type, int entry, int item, core::ErrorReporter& errors) {
    if (!inRange(type, types.size())) {
        errors.showErrorScreen(core::sjis("エラー：存在しないタイプ番号を読みに行っています"), "", "");
        errorFlag = true;
        return std::string(kNoStringText);
    }
    if (entry >= entryCount(type)) {
        errors.showErrorScreen(core::sjis("エラー：存在しないデータ番号を読みに行っています"), errors.errorLocationLine(),
                               "");
        errorFlag = true;
        return std::string(kNoStringText);
    }
    if (item >= itemCount(type)) {
        errors.showErrorScreen(core::sjis("エラー：存在しない内容番号を読みに行っています"),
                               core::formatText("Type%d ﾃﾞｰﾀ番号%d 内容%d(Max%d)", {type, entry, item, itemCount(type)}),
                               errors.errorLocationLine());
        errorFlag = true;
        return std::string(kNoStringText);
    }
    if (entry < 0 || item < 0) return std::string(kNoStringText);
    const std::string* slot = stringSlot(type, entry, item);
    return slot ? *slot : std::string(kNoStringText);
}

// Fails silently, returning false, for any cell that intSlot refuses.
bool Database::writeIntCell(int type, int entry, int item, int32_t value) {
    int32_t* slot = intSlot(type, entry, item);
    if (!slot) return false;
    *slot = value;
    return true;
}

bool Database::writeStringCell(int type, int entry, int item, std::string_view text) {
    std::string* slot = stringSlot(type, entry, item);
    if (!slot) return false;
    slot->assign(text);
    return true;
}

// Callers must have checked type against `types`. Only integer items get defaults, and k stops at
// the shorter of items and defaults.
void Database::applyDefaults(int type, DbEntry& e) {
    if (!inRange(type, definitions.size())) return;
    const auto& defaults = definitions[type].itemDefaults;
    const auto& items = types[type].items;
    for (size_t k = 0; k < items.size() && k < defaults.size(); ++k)
        if (items[k].kind() == kDbInteger && inRange(items[k].slot(), e.ints.size()))
            e.ints[items[k].slot()] = defaults[k];
}

// n is clamped, so -5 becomes 0. Only entries added past `before` get defaults; the kept entries
// keep their values.
void Database::setEntryCount(int type, int n, core::ErrorReporter& errors) {
    if (!inRange(type, types.size())) {
        errors.showErrorScreen(
            core::formatText("このDBにタイプ%dは存在しません、対象DBを間違えていないかご確認下さい", {type}), "", "");
        return;
    }
    n = std::clamp(n, 0, kMaxEntries);
    DbType& t = types[type];
    const size_t before = t.entries.size();
    t.entries.resize((size_t)n);
    if (keepsNames && inRange(type, definitions.size())) {
        // Names follow the entries: added entries get empty names, removed ones lose theirs.
        auto& names = definitions[type].entryNames;
        // On growth, as many empty names are added as entries were added; on shrinking, the names
        // are cut to n.
        if (before < (size_t)n) names.resize(names.size() + ((size_t)n - before));
        else if (names.size() > (size_t)n) names.resize((size_t)n);
    }
    // Every entry gets one slot per integer item and one per string item, whatever its sizes were
    // before.
    size_t ints = 0, strings = 0;
    for (const DbItem& it : t.items) {
        if (it.kind() == kDbInteger) ++ints;
        else if (it.kind() == kDbString) ++strings;
    }
    for (DbEntry& e : t.entries) {
        e.ints.resize(ints, 0);
        e.strings.resize(strings);
    }
    for (size_t i = before; i < t.entries.size(); ++i) applyDefaults(type, t.entries[i]);
}

// An entry number out of range is ignored without a message.
void Database::resetEntry(int type, int entry, core::ErrorReporter& errors) {
    if (!inRange(type, types.size())) {
        errors.showErrorScreen(core::formatText("DB初期化:初期化しようとしたタイプ番号%dがありません", {type}), "", "");
        return;
    }
    if (!inRange(entry, types[type].entries.size())) return;
    DbEntry& e = types[type].entries[entry];
    std::fill(e.ints.begin(), e.ints.end(), 0);
    for (std::string& s : e.strings) s.clear();
    applyDefaults(type, e);
}

// Types without a definition are all named noData, so they share one key, and the lowest of them
// wins.
void Database::buildNameIndex() {
    typeIndex_.clear();
    entryIndex_.assign(types.size(), {});
    itemIndex_.assign(types.size(), {});
    // Walking downwards lets the smallest number of a repeated name win.
    for (int t = typeCount() - 1; t >= 0; --t) {
        typeIndex_[typeName(t)] = t;
        entryIndex_[t].reserve((size_t)std::max(entryCount(t), 0));
        for (int e = entryCount(t) - 1; e >= 0; --e) entryIndex_[t][entryName(t, e)] = e;
        for (int i = itemCount(t) - 1; i >= 0; --i) itemIndex_[t][itemName(t, i)] = i;
    }
}

int Database::findType(std::string_view name) const {
    auto it = typeIndex_.find(std::string(name));
    return it == typeIndex_.end() ? -1 : it->second;
}

int Database::findEntry(int type, std::string_view name) const {
    if (!inRange(type, entryIndex_.size())) return -1;
    auto it = entryIndex_[type].find(std::string(name));
    return it == entryIndex_[type].end() ? -1 : it->second;
}

int Database::findItem(int type, std::string_view name) const {
    if (!inRange(type, itemIndex_.size())) return -1;
    auto it = itemIndex_[type].find(std::string(name));
    return it == itemIndex_[type].end() ? -1 : it->second;
}

} // namespace data
