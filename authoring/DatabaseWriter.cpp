/*
 * Builds the user, changeable and system databases from the description's "databases" object and
 * encodes each one as a .dat and a .project file under Data\BasicData. The system database first
 * receives the fixed layout below through the same addTypes path. Described types are then merged
 * over it, by number or by name. buildType turns each type's item specs into item ids and
 * definitions, then rebuilds its entries from lists or from objects keyed by item name. Every
 * failure surfaces as a DescriptionError naming its place.
 */
#include "authoring/DatabaseWriter.h"

#include "authoring/DescriptionFields.h"
#include "authoring/GameBuilder.h"
#include "data/DatabaseFile.h"
#include "kit/Encoding.h"

#include <map>
#include <optional>

namespace authoring {
namespace {

using nlohmann::json;

// The types every system database has, at their fixed numbers. A description
// names them by number or by these names and fills in entries (or items).
const json& systemLayout() {
    // The layout is parsed once, on first use. Its item strings use the same "Name:kind=default"
    // syntax as descriptions, and its entries give starting rows: one start position, one text
    // colour and three named window graphics.
    static const json layout = json::parse(R"([
      {"type": 0, "name": "Maps", "items": ["File:string"]},
      {"type": 1, "name": "BGM", "items": ["File:string", "Volume:int=100", "Frequency:int=100", "LoopStart:int"]},
      {"type": 2, "name": "BGS", "items": ["File:string", "Volume:int=100", "Frequency:int=100", "LoopStart:int"]},
      {"type": 3, "name": "SE", "items": ["File:string", "Volume:int=100", "Frequency:int=100", "Release:int"]},
      {"type": 4, "name": "String variable names", "items": ["Note:string"]},
      {"type": 5, "name": "System string names", "items": ["Note:string"]},
      {"type": 6, "name": "System variable names", "items": ["Note:string"]},
      {"type": 7, "name": "Start position", "items": ["Map", "X", "Y"], "entries": [[0, 0, 0]]},
      {"type": 8, "name": "Graphics", "items": ["File:string"]},
      {"type": 9, "name": "Shadows", "items": ["File:string"]},
      {"type": 10, "name": "Window graphics", "items": ["File:string", "Frames:int=1"],
       "entries": [{"name": "Key-wait cursor"}, {"name": "Choice skin"}, {"name": "Choice cursor"}]},
      {"type": 11, "name": "Transition rules", "items": ["File:string"]},
      {"type": 12, "name": "Text colours", "items": ["Red", "Green", "Blue"], "entries": [[255, 255, 255]]},
      {"type": 13, "name": "Panoramas and fogs", "items": ["File:string", "SpeedX", "SpeedY", "Divisor"]},
      {"type": 14, "name": "Variable names", "items": ["Note:string"]},
      {"type": 15, "name": "Spare variable names 1", "items": ["Note:string"]},
      {"type": 16, "name": "Spare variable names 2", "items": ["Note:string"]},
      {"type": 17, "name": "Spare variable names 3", "items": ["Note:string"]},
      {"type": 18, "name": "Spare variable names 4", "items": ["Note:string"]},
      {"type": 19, "name": "Spare variable names 5", "items": ["Note:string"]},
      {"type": 20, "name": "Spare variable names 6", "items": ["Note:string"]},
      {"type": 21, "name": "Spare variable names 7", "items": ["Note:string"]},
      {"type": 22, "name": "Spare variable names 8", "items": ["Note:string"]},
      {"type": 23, "name": "Spare variable names 9", "items": ["Note:string"]}
    ])");
    return layout;
}

// The fields of a database written as an object, of a type, of an item written
// as an object and of an entry written as an object.
constexpr const char* kDatabaseFields[] = {"version", "types"};
// "type" sets the number, "nameMode" is read by nameModeOf, and "memo" becomes game text like
// "name".
constexpr const char* kTypeFields[] = {"name", "type", "items", "entries", "nameMode", "memo"};
constexpr const char* kItemFields[] = {"name", "kind", "default"};
constexpr const char* kEntryFields[] = {"name", "values"};
// These are the only keys allowed directly under "databases", and they match kindName.
constexpr const char* kDatabaseKinds[] = {"user", "changeable", "system"};

struct ItemSpec {
    std::string name;  // UTF-8 (as in the description)
    int kind = data::kDbInteger;
    int32_t defaultValue = 0;
};

// Each kind has synonyms; anything else is an error that names the two accepted words.
int kindOf(const std::string& word, const std::string& where) {
    if (word == "int" || word == "integer" || word == "number") return data::kDbInteger;
    if (word == "string" || word == "text") return data::kDbString;
    throw DescriptionError(where + ": unknown item kind '" + word + "' (int or string)");
}

// "Name", "Name:string", "Price:int=10", or {"name": .., "kind": .., "default": ..}.
ItemSpec parseItem(const json& j, const std::string& where) {
    ItemSpec s;
    if (j.is_string()) {
        // name[:kind][=default]
        std::string text = j.get<std::string>();
        // The default is cut off before the kind is sought. "Price:int=10" yields the default 10,
        // then "Price:int" yields the kind int and the name Price.
        const size_t eq = text.find('=');
        if (eq != std::string::npos) {
            try {
                size_t used = 0;
                s.defaultValue = std::stoi(text.substr(eq + 1), &used);
                // std::stoi stops at the first non-digit, so the used-count check rejects "=10x".
                // An empty default or one out of int range throws from stoi and is caught below as
                // well.
                if (used != text.size() - eq - 1) throw std::invalid_argument("trailing text");
            } catch (const std::exception&) {
                throw DescriptionError(where + ": the default in '" + text + "' is not a number");
            }
            text.resize(eq);
        }
        // rfind takes only the last colon as the kind separator, so "A:B:string" gives the name
        // "A:B".
        const size_t colon = text.rfind(':');
        if (colon != std::string::npos) {
            s.kind = kindOf(text.substr(colon + 1), where);
            text.resize(colon);
        }
        s.name = text;
    } else if (j.is_object()) {
        allowOnly(j, kItemFields, where);
        if (!j.contains("name")) throw DescriptionError(where + ": an item needs a name");
        s.name = textOf(j["name"], where + ".name");
        if (j.contains("kind")) s.kind = kindOf(textOf(j["kind"], where + ".kind"), where + ".kind");
        // A default is accepted for a string item too, but buildType stores 0 for it.
        if (j.contains("default")) s.defaultValue = integer(j["default"], where + ".default");
    } else {
        throw DescriptionError(where + ": an item is a text like \"Price:int=10\" or an object");
    }
    return s;
}

int nameModeOf(const json& j, const std::string& where) {
    // A numeric nameMode is taken as any 32-bit value, with no check against the three named
    // modes.
    if (j.is_number_integer()) return integer(j, where);
    static const std::map<std::string, int> kModes = {{"names", 0}, {"firstString", 1}, {"previousType", 2}};
    if (j.is_string())
        if (auto it = kModes.find(j.get<std::string>()); it != kModes.end()) return it->second;
    throw DescriptionError(where + ": nameMode is names, firstString, previousType or a number");
}

// One type: its values and definitions from a description object (which may be
// merged over a layout type).
void buildType(const json& t, data::DbType& values, data::DbTypeDefinition& def, const std::string& where) {
    if (t.contains("name")) def.name = gameText(t["name"], where + ".name");
    if (t.contains("memo")) def.memo = gameText(t["memo"], where + ".memo");
    if (t.contains("nameMode")) values.nameMode = nameModeOf(t["nameMode"], where);
    values.formatMode = -2;

    std::vector<ItemSpec> items;
    if (t.contains("items")) {
        if (!t["items"].is_array()) throw DescriptionError(where + ".items: a list is expected");
        for (size_t i = 0; i < t["items"].size(); ++i)
            items.push_back(parseItem(t["items"][i], where + ".items[" + std::to_string(i) + "]"));
        // Given items replace the layout type's items completely rather than extending them.
        values.items.clear();
        def.itemNames.clear();
        def.itemDefaults.clear();
        int counts[3] = {0, 0, 0};
        for (const ItemSpec& s : items) {
            // Items are counted per kind, so the n-th item of a kind gets kind * 1000 + n. That
            // count is what entries later use to index their ints or strings row.
            values.items.push_back(data::DbItem{s.kind * 1000 + counts[s.kind]++});
            def.itemNames.push_back(gameText(json(s.name), where + ".items"));
            def.itemDefaults.push_back(s.kind == data::kDbInteger ? s.defaultValue : 0);
        }
    } else {
        // Items of the layout type, recovered from what was already built.
        for (size_t i = 0; i < values.items.size(); ++i) {
            ItemSpec s;
            s.name = i < def.itemNames.size() ? kit::cp932ToUtf8(def.itemNames[i]) : std::string();
            s.kind = values.items[i].kind();
            s.defaultValue = i < def.itemDefaults.size() ? def.itemDefaults[i] : 0;
            items.push_back(s);
        }
    }
    // The per-item definition arrays are resized to the item count; resize keeps defaults that
    // already exist, while the other arrays start blank.
    const size_t n = values.items.size();
    def.itemBytes.assign(n, 0);
    def.itemStrings.assign(n, {});
    def.itemStringLists.assign(n, {});
    def.itemIntLists.assign(n, {});
    def.itemDefaults.resize(n, 0);

    // New items without new entries drop the old rows, which no longer fit the new item layout.
    if (!t.contains("entries") && t.contains("items")) {
        values.entries.clear();
        def.entryNames.clear();
    }
    // A type given neither items nor entries keeps its layout entries untouched.
    if (!t.contains("entries")) return;
    if (!t["entries"].is_array()) throw DescriptionError(where + ".entries: a list is expected");
    values.entries.clear();
    def.entryNames.clear();
    // Item names (UTF-8) -> item number, for entries given as objects.
    std::map<std::string, size_t> byName;
    // emplace keeps the first of any duplicate names, so an object entry can only set the first
    // item of that name.
    for (size_t i = 0; i < items.size(); ++i) byName.emplace(items[i].name, i);
    size_t ints = 0, strings = 0;
    for (const data::DbItem& it : values.items) (it.kind() == data::kDbInteger ? ints : strings)++;

    for (size_t e = 0; e < t["entries"].size(); ++e) {
        const json& entry = t["entries"][e];
        const std::string at = where + ".entries[" + std::to_string(e) + "]";
        data::DbEntry row;
        row.ints.assign(ints, 0);
        row.strings.assign(strings, {});
        // Every row starts from the item defaults; given values overwrite them, and strings start
        // empty.
        for (size_t i = 0; i < n; ++i)
            if (values.items[i].kind() == data::kDbInteger) row.ints[values.items[i].slot()] = def.itemDefaults[i];
        auto set = [&](size_t i, const json& v) {
            const data::DbItem it = values.items[i];
            if (it.kind() == data::kDbInteger) {
                // This check rejects booleans, even though integer() alone would accept them as 0
                // and 1.
                if (!v.is_number_integer()) throw DescriptionError(at + ": item '" + items[i].name + "' takes a number");
                row.ints[it.slot()] = integer(v, at + ": item '" + items[i].name + "'");
            } else {
                row.strings[it.slot()] = gameText(v, at + ": item '" + items[i].name + "'");
            }
        };
        std::string name;
        const json* vals = &entry;
        if (entry.is_object()) {
            allowOnly(entry, kEntryFields, at);
            if (entry.contains("name")) name = gameText(entry["name"], at + ".name");
            static const json none = json::array();
            // An object entry without "values" becomes a named row holding only the defaults.
            vals = entry.contains("values") ? &entry["values"] : &none;
        } else if (!entry.is_array()) {
            throw DescriptionError(at + ": an entry is a list of values or an object with name and values");
        }
        if (vals->is_array()) {
            // A shorter list sets only the leading items; the rest keep their defaults.
            if (vals->size() > n) throw DescriptionError(at + ": more values than items");
            for (size_t i = 0; i < vals->size(); ++i) set(i, (*vals)[i]);
        } else if (vals->is_object()) {
            for (auto& [key, v] : vals->items()) {
                auto it = byName.find(key);
                if (it == byName.end()) throw DescriptionError(at + ": no item named '" + key + "'");
                set(it->second, v);
            }
        } else {
            throw DescriptionError(at + ".values: a list or an object is expected");
        }
        values.entries.push_back(std::move(row));
        def.entryNames.push_back(std::move(name));
    }
}

// A type without anything, for numbers the description skips.
void emptyType(data::DbType& values, data::DbTypeDefinition& def) {
    values = data::DbType{};
    values.items.clear();
    values.entries.clear();
    def = data::DbTypeDefinition{};
}

// The same word serves as the key looked up in "databases" and as the start of error locations.
const char* kindName(DatabaseKind kind) {
    switch (kind) {
        case DatabaseKind::User: return "user";
        case DatabaseKind::Changeable: return "changeable";
        default: return "system";
    }
}

// Places the described types at their numbers: "type": N where given, else the
// number after the highest one used so far. A layout type named by number or by
// its name is filled in rather than replaced.
void addTypes(data::Database& db, const json& types, const std::string& where, bool mergeByName) {
    if (!types.is_array()) throw DescriptionError(where + ": a list of types is expected");
    for (size_t k = 0; k < types.size(); ++k) {
        const json& t = types[k];
        const std::string at = where + "[" + std::to_string(k) + "]";
        if (!t.is_object()) throw DescriptionError(at + ": a type is an object");
        allowOnly(t, kTypeFields, at);
        std::optional<int> number;
        // An explicit "type" wins. Finding a type by name is done only when mergeByName is set,
        // and it compares the name after conversion to game text with the definitions' names.
        if (t.contains("type")) number = integerIn(t["type"], 0, 99, at + ".type"); else if (mergeByName && t.contains("name")) {
            const int found = [&] {
                const std::string name = gameText(t["name"], at + ".name");
                for (int i = 0; i < db.typeCount(); ++i)
                    if (db.definitions[i].name == name) return i;
                return -1;
            }();
            if (found >= 0) number = found;
        }
        // Example: the system layout ends at 23, so an unnumbered type that matches no name
        // becomes type 24.
        const int n = number.value_or(db.typeCount());
        if (n > 99) throw DescriptionError(at + ": more than 100 types");
        // Numbers skipped on the way to n get empty types, so positions stay equal to type
        // numbers.
        while (db.typeCount() <= n) {
            db.types.emplace_back();
            db.definitions.emplace_back();
            emptyType(db.types.back(), db.definitions.back());
        }
        // buildType works on whatever already sits at n, so a layout type, or one described
        // earlier at the same number, is filled in rather than replaced.
        buildType(t, db.types[n], db.definitions[n], at);
    }
}

} // namespace

data::Database buildDatabase(const json& d, DatabaseKind kind) {
    data::Database db;
    const std::string where = std::string("databases.") + kindName(kind);
    // The layout goes in first, with name merging off, so each of its types lands at its own
    // number.
    if (kind == DatabaseKind::System) addTypes(db, systemLayout(), "system layout", false);
    if (!d.contains("databases")) return db;
    const json& all = d["databases"];
    if (!all.is_object()) throw DescriptionError("databases: an object with user, changeable and system is expected");
    allowOnly(all, kDatabaseKinds, "databases");
    // A kind that is absent keeps the empty database, or the bare layout for the system one.
    if (!all.contains(kindName(kind))) return db;
    const json& part = all[kindName(kind)];
    // The part may be the list of types itself, or an object with "version" and "types".
    const json* types = &part;
    if (part.is_object()) {
        allowOnly(part, kDatabaseFields, where);
        const std::string version = part.contains("version") ? textOf(part["version"], where + ".version") : "new";
        if (version == "old") db.versionMarker = data::kDbMarkerOld;
        else if (version != "new") throw DescriptionError(where + ".version: old or new");
        static const json none = json::array();
        types = part.contains("types") ? &part["types"] : &none;
    }
    addTypes(db, *types, where, kind == DatabaseKind::System);
    return db;
}

// Each of the three kinds always yields both files, even without a description, and all use the
// same seed.
void addDatabases(const json& d, GameFiles& files, uint32_t seed) {
    struct File {
        DatabaseKind kind;
        const char* name;
    };
    for (File f : {File{DatabaseKind::User, "DataBase"}, File{DatabaseKind::Changeable, "CDataBase"},
                   File{DatabaseKind::System, "SysDataBase"}}) {
        const data::Database db = buildDatabase(d, f.kind);
        const std::filesystem::path base = std::filesystem::path("Data") / "BasicData" / f.name;
        files.push_back({base.string() + ".dat", data::writeDatabaseDat(db, seed)});
        files.push_back({base.string() + ".project", data::writeDatabaseProject(db)});
    }
}

// Unlike buildGame, this writes the files straight into the folder, with no in-memory checks of
// other parts first.
void writeDatabases(const json& d, const std::filesystem::path& out, uint32_t seed) {
    GameFiles files;
    addDatabases(d, files, seed);
    for (const GameFile& f : files) writeFile(out / f.path, f.bytes);
}

} // namespace authoring
