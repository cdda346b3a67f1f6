#pragma once
// One of the game's three databases: a list of types (tables); each type has
// named items (columns) of integer or string kind and entries (rows) holding one
// value per item. The values come from the ".dat" file, the names and item
// settings from the ".project" file; the two halves are kept apart because the
// files may disagree on the number of types.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace core {
class ErrorReporter;
}

namespace data {

enum DbKind : int { kDbInteger = 1, kDbString = 2 };

// An item kind code: code / 1000 is the kind, code % 1000 the item's slot in the
// entry's integer list or string list.
struct DbItem {
    int32_t code = 2000;
    int kind() const { return code / 1000; }
    int slot() const { return code % 1000; }
    bool operator==(const DbItem&) const = default;
};

struct DbEntry {
    std::vector<int32_t> ints;        // one per integer item
    std::vector<std::string> strings;  // one per string item (CP932)
    bool operator==(const DbEntry&) const = default;
};

// The values half of a type.
struct DbType {
    std::vector<DbItem> items{DbItem{}};
    std::vector<DbEntry> entries{DbEntry{{}, {""}}};
    int32_t formatMode = -2;  // the record's leading value when it is negative
    int32_t nameMode = 0;     // how entry names are derived (see Database::entryName)
    bool operator==(const DbType&) const = default;
};

// The definitions half of a type: names and the settings of the authoring tool.
struct DbTypeDefinition {
    std::string name;
    std::vector<std::string> itemNames;
    std::vector<std::string> entryNames;
    std::string memo;
    // Kept for the authoring tool, not interpreted by the player.
    std::vector<uint8_t> itemBytes;
    std::vector<std::string> itemStrings;
    std::vector<std::vector<std::string>> itemStringLists;
    std::vector<std::vector<int32_t>> itemIntLists;
    // What a new or reset entry gets for each integer item (missing ones mean 0).
    std::vector<int32_t> itemDefaults;
    bool operator==(const DbTypeDefinition&) const = default;
};

// What a string read gives for a place that holds no string.
inline constexpr std::string_view kNoStringText = "<<ERROR>>";

// Version markers of the ".dat" file; 0xC1 files carry the item extras in ".project".
constexpr uint8_t kDbMarkerOld = 0xC0;
constexpr uint8_t kDbMarkerNew = 0xC1;

class Database {
public:
    // No script may make a type longer than this; it keeps a runaway count from
    // taking all memory (the most a value address can reach is 10000 entries).
    static constexpr int kMaxEntries = 100000;

    int typeCount() const { return (int)types.size(); }
    // Number of entries; -1 for a missing type and for a type without entries.
    int entryCount(int type) const;
    // Number of items; -1 for a missing type.
    int itemCount(int type) const;
    // kDbInteger or kDbString; -1 when the type or item has no definition.
    int itemKind(int type, int item) const;
    const std::string& typeName(int type) const;
    const std::string& itemName(int type, int item) const;
    // The entry's name by the type's name mode; "×NoData" when out of range.
    std::string entryName(int type, int entry) const;

    // Cell reads with the error screens of a script reading a missing place.
    // `cell`, when given, receives the integer slot itself (or null) so that the
    // caller can change it in place.
    int32_t readIntCell(int type, int entry, int item, core::ErrorReporter& errors, int32_t** cell = nullptr);
    std::string readStringCell(int type, int entry, int item, core::ErrorReporter& errors);
    // False (and nothing written) when the cell does not exist or holds the other kind.
    bool writeIntCell(int type, int entry, int item, int32_t value);
    bool writeStringCell(int type, int entry, int item, std::string_view text);
    // True when (type, entry, item) names an existing cell of either kind.
    bool hasCell(int type, int entry, int item) const;

    // Lengthens or shortens a type (new entries get the item defaults).
    void setEntryCount(int type, int n, core::ErrorReporter& errors);
    // Clears an entry back to the item defaults.
    void resetEntry(int type, int entry, core::ErrorReporter& errors);

    // Name lookups; -1 when not found. A name used twice finds the smaller number.
    void buildNameIndex();
    int findType(std::string_view name) const;
    int findEntry(int type, std::string_view name) const;
    int findItem(int type, std::string_view name) const;

    // Set by failed cell reads; the interpreter clears it.
    bool errorFlag = false;

    std::vector<DbType> types;                   // values half (".dat")
    std::vector<DbTypeDefinition> definitions;   // definitions half (".project")
    bool keepsNames = true;                      // entry names follow entry count changes
    uint8_t versionMarker = kDbMarkerNew;

private:
    int32_t itemDefault(int type, int item) const;
    // The integer / string slot of a cell whose kind was checked, or null.
    int32_t* intSlot(int type, int entry, int item);
    std::string* stringSlot(int type, int entry, int item);
    void applyDefaults(int type, DbEntry& e);

    using NameMap = std::unordered_map<std::string, int>;
    NameMap typeIndex_;
    std::vector<NameMap> entryIndex_, itemIndex_;
};

// The three databases of a game.
struct Databases {
    Database user, changeable, system;
};

} // namespace data
