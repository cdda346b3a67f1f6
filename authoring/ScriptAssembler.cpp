/*
 * Assembles the JSON form of an event script into a flat list of engine commands, and checks it
 * along the way. assembleScript creates an Assembler over the output list; body walks each
 * element, command picks the form by the object's key, and each form method appends one or more
 * EventCommands through emit with an indent. Nested bodies go one indent deeper and are closed by
 * 498 for loops or 499 for branches. Text that names a value is turned into a number by valueName
 * through kPrefixes. When a ScriptReferences sink is given, the files and common events that the
 * script names are recorded in it, and jumps are matched to labels only after the whole script is
 * read.
 */
#include "authoring/ScriptAssembler.h"

#include "authoring/DescriptionFields.h"
#include "authoring/GameBuilder.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <map>
#include <set>

namespace authoring {

using nlohmann::json;

namespace {

// Lowers byte by byte through unsigned char, so bytes above 127 never reach tolower as negative
// values. valueName relies on it to match names in any case: "MapSelf4:1" and "mapself4:1" give
// the same number.
std::string lower(std::string s) {
    for (char& c : s) c = (char)std::tolower((unsigned char)c);
    return s;
}

// Returns obj[key] only when it is a JSON array, and otherwise fails at the path "where.key".
// Every caller checks that the key is present before calling.
const json& listAt(const json& obj, const char* key, const std::string& where) {
    const json& v = obj[key];
    if (!v.is_array()) fail(where + "." + key, "a list is expected");
    return v;
}

// ---- value names ----

struct Prefix {
    // Lowercase text compared with the start of the lowered name. The value is base plus each part
    // times its scale; for example, EvPos1:0 gives 9100000 + 1*10 + 0 = 9100010.
    const char* name;
    int parts;        // numbers after the name, separated by ':'
    // The value when every part is zero. Adding the scaled parts keeps each form inside its own
    // block, for instance 2000000 upward for the V names and 3000000 upward for S.
    int64_t base;
    int64_t scale[3];  // multiplier of each part
    int64_t limit[3];  // each part must be below this
};

// Longer names first, so "Self" is not read as "S" + "elf".
constexpr Prefix kPrefixes[] = {
    {"selfpos", 1, 9190000, {1}, {10}},
    {"heropos", 1, 9180000, {1}, {10}},
    {"evpos", 2, 9100000, {10, 1}, {8000, 10}},
    {"mapself", 2, 1000000, {10, 1}, {10000, 10}},
    {"cself", 1, 1600000, {1}, {100}},
    {"cself", 2, 15000000, {100, 1}, {10000, 100}},
    {"self", 1, 1100000, {1}, {10}},
    {"sdb", 3, 1300000000, {1000000, 100, 1}, {100, 10000, 100}},
    {"udb", 3, 1000000000, {1000000, 100, 1}, {100, 10000, 100}},
    {"cdb", 3, 1100000000, {1000000, 100, 1}, {100, 10000, 100}},
    {"syss", 1, 9900000, {1}, {100000}},
    {"sys", 1, 9000000, {1}, {100000}},
    {"rand", 1, 8000000, {1}, {1000000}},
    {"v", 1, 2000000, {1}, {100000}},
    {"v", 2, 2000000, {100000, 1}, {10, 100000}},
    {"s", 1, 3000000, {1}, {1000000}},
};

// Splits rest at ':' into decimal parts of one to nine digits each, so stoll cannot overflow and
// no sign or space gets through. An empty rest, a leading or trailing ':' or "::" each yield an
// empty part and return false; "1:5" gives [1, 5].
bool parseParts(const std::string& rest, std::vector<int64_t>& parts) {
    parts.clear();
    size_t i = 0;
    // i equals size only right after a trailing ':' or for an empty rest, and the empty part that
    // follows rejects the text.
    while (i <= rest.size()) {
        size_t j = rest.find(':', i);
        if (j == std::string::npos) j = rest.size();
        std::string p = rest.substr(i, j - i);
        if (p.empty() || p.size() > 9 || !std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        parts.push_back(std::stoll(p));
        // Steps past the ':'. After the last part j is size, so i becomes size + 1 and the loop
        // ends.
        i = j + 1;
    }
    return true;
}

// Text that starts with a digit or '-' is a 32-bit literal. "hero", "self" and "thisevent" and
// followerN are negative character numbers. Anything else must match a kPrefixes entry with the
// right count of parts, and every refusal goes through fail with the place given.
int32_t valueName(const std::string& text, const std::string& where) {
    std::string s = lower(text);
    if (!s.empty() && (std::isdigit((unsigned char)s[0]) || s[0] == '-')) {
        size_t used = 0;
        long long n = 0;
        try {
            // stoll stops at the first character that is not a digit and reports how far it got in
            // used. "12abc" parses 12 but used is 2, not 5, so it fails; "-" alone throws, and
            // setting used to 0 refuses it the same way.
            n = std::stoll(s, &used);
        } catch (...) {
            used = 0;
        }
        // The literal must fit int32_t, because every command argument is stored as one.
        if (used != s.size() || n < INT32_MIN || n > INT32_MAX) fail(where, "'" + text + "' is not a number");
        return (int32_t)n;
    }
    if (s == "hero") return -2;
    if (s == "self" || s == "thisevent") return -1;
    // follower1 gives -3 and follower2 gives -4, continuing below hero's -2. A bare "follower",
    // "follower0" or "follower1:2" fails here, because the prefix already matched.
    if (s.rfind("follower", 0) == 0) {
        std::vector<int64_t> parts;
        if (parseParts(s.substr(8), parts) && parts.size() == 1 && parts[0] >= 1 && parts[0] < 1000000)
            return (int32_t)(-2 - parts[0]);
        fail(where, "'" + text + "': followers are follower1, follower2, ...");
    }
    std::vector<int64_t> parts;
    bool prefixSeen = false;
    // Entries are tried in table order. An entry whose rest does not split into parts is skipped,
    // and one with the right prefix but another part count is passed over so that the second
    // "cself" or "v" entry gets its turn. For "v1:5" the one-part v entry is skipped, and the
    // two-part one gives 2000000 + 1*100000 + 5 = 2100005.
    for (const Prefix& p : kPrefixes) {
        const std::string name = p.name;
        if (s.rfind(name, 0) != 0) continue;
        if (!parseParts(s.substr(name.size()), parts)) continue;
        prefixSeen = true;
        if ((int)parts.size() != p.parts) continue;
        int64_t v = p.base;
        for (int k = 0; k < p.parts; ++k) {
            // Each part must stay below its limit so that it cannot spill into the next part's
            // digits or into another prefix's block. The largest result, SDB99:9999:99 =
            // 1399999999, still fits int32_t.
            if (parts[k] >= p.limit[k]) fail(where, "'" + text + "': a number in it is too large");
            v += parts[k] * p.scale[k];
        }
        return (int32_t)v;
    }
    // prefixSeen means some prefix matched with well-formed parts but no entry had that count. For
    // example, "sys1:2" matches "sys" with two parts, while "s" cannot split "ys1:2".
    if (prefixSeen) fail(where, "'" + text + "' has the wrong number of parts");
    fail(where, "'" + text + "' is not a value (numbers, V3, V1:5, S2, Self0, MapSelf4:1, CSelf3, CSelf2:7, Sys10, "
                "SysS3, Rand6, EvPos1:0, HeroPos0, SelfPos0, UDB0:1:2, CDB..., SDB..., hero, self, follower1)");
}

// String places the variable operation copies text into.
bool isStringPlace(int32_t v) {
    // S0 to S999999, the single-part S block.
    if (v >= 3000000 && v <= 3999999) return true;
    // SysS0 to SysS99999, whose block is 9900000 to 9999999.
    if (v >= 9900000 && v <= 9999999) return true;
    // CSelf5 to CSelf9 in the one-part form (1600000 + n).
    if (v >= 1600005 && v <= 1600009) return true;
    // The two-part CSelf form, 15000000 + a*100 + b, with b from 5 to 9. For example, CSelf2:7 =
    // 15000207 ends in 07 and counts as a string place.
    if (v >= 15000000 && v <= 15999999 && v % 100 >= 5 && v % 100 <= 9) return true;
    return false;
}

// ---- the command table's names ----

const std::map<std::string, int>& commandNames() {
    // A function-local static built once on first use. commandCodeByName looks names up here for
    // the raw form and for the hint given on an unknown command; for example, "transfer" gives
    // 130.
    static const std::map<std::string, int> kNames = {
        {"empty", 0},          {"message", 101},        {"choices", 102},       {"stopChoices", 104},
        {"closeMessage", 105}, {"condition", 111},      {"textCondition", 112}, {"variable", 121},
        {"string", 122},       {"keyInput", 123},       {"specialVariable", 124}, {"transfer", 130},
        {"sound", 140},        {"speech", 141},         {"picture", 150},       {"tone", 151},
        {"transitionSetting", 160}, {"prepareTransition", 161}, {"executeTransition", 162},
        {"loop", 170},         {"break", 171},          {"end", 172},           {"erase", 173},
        {"title", 174},        {"quit", 175},           {"continue", 176},      {"stillScreen", 177},
        {"liveMap", 178},      {"repeat", 179},         {"wait", 180},          {"moveRoute", 201},
        {"waitMoves", 202},    {"call", 210},           {"reserve", 211},       {"label", 212},
        {"jump", 213},         {"save", 220},           {"readSave", 221},      {"writeSave", 222},
        {"eventsMoveOn", 230}, {"eventsMoveOff", 231},  {"tileAttribute", 240}, {"changeTileSet", 241},
        {"setTiles", 242},     {"database", 250},       {"internet", 260},      {"party", 270},
        {"shake", 280},        {"scroll", 281},         {"effect", 290},        {"callByName", 300},
        {"case", 401},         {"elseCase", 402},       {"choiceCase", 420},    {"cancelCase", 421},
        {"loopEnd", 498},      {"branchEnd", 499},
    };
    return kNames;
}

// ---- move routes ----

const std::map<std::string, int>& routeKeywords() {
    // Route commands that take no argument. The codes that take arguments come from kRouteForms
    // and from restPattern in routeCommand.
    static const std::map<std::string, int> k = {
        {"down", 0},           {"left", 1},            {"right", 2},          {"up", 3},
        {"downLeft", 4},       {"downRight", 5},       {"upLeft", 6},         {"upRight", 7},
        {"faceDown", 8},       {"faceLeft", 9},        {"faceRight", 10},     {"faceUp", 11},
        {"faceDownLeft", 12},  {"faceDownRight", 13},  {"faceUpLeft", 14},    {"faceUpRight", 15},
        {"random", 16},        {"towardHero", 17},     {"awayFromHero", 18},  {"forward", 19},
        {"backward", 20},      {"turnRight", 22},      {"turnLeft", 23},      {"turnRandom", 24},
        {"faceRandom", 25},    {"faceHero", 26},       {"faceAwayFromHero", 27},
        {"stepAnimOn", 32},    {"stepAnimOff", 33},    {"walkAnimOn", 34},    {"walkAnimOff", 35},
        {"directionFixOn", 36}, {"directionFixOff", 37}, {"passThroughOn", 38}, {"passThroughOff", 39},
        {"onTopOn", 40},       {"onTopOff", 41},       {"halfSteps", 48},     {"fullSteps", 49},
    };
    return k;
}

// A single-field route object: the key picks the code, and the value gives one argument or a list
// of exactly two.
struct RouteForm {
    const char* key;
    int code;
    int args;  // 1 or 2 (a list of two)
};
constexpr RouteForm kRouteForms[] = {
    {"jump", 21, 2},      {"assign", 28, 2},    {"speed", 29, 1},       {"frequency", 30, 1},
    {"animSpeed", 31, 1}, {"graphic", 44, 1},   {"opacity", 45, 1},     {"sound", 46, 1},
    {"wait", 47, 1},      {"towardEvent", 53, 1}, {"towardTile", 54, 2}, {"add", 55, 2},
};

// Accepts three shapes. A keyword string gives a code with no arguments; an object with "code" is
// the raw form, with optional value args and a text; any other object must have a single key from
// restPattern or kRouteForms. For example, {"jump": [1, -2]} gives code 21 with args [1, -2].
data::RouteCommand routeCommand(const json& c, const std::string& where) {
    data::RouteCommand rc;
    if (c.is_string()) {
        const auto& k = routeKeywords();
        auto it = k.find(c.get<std::string>());
        if (it == k.end()) fail(where, "unknown route command '" + c.get<std::string>() + "'");
        rc.code = (uint8_t)it->second;
        return rc;
    }
    if (!c.is_object()) fail(where, "a route command is a name or an object");
    if (c.contains("code")) {
        allowOnly(c, {"code", "args", "text"}, where);
        // The route code is stored in a uint8_t, hence the range 0 to 255.
        rc.code = (uint8_t)integerIn(c["code"], 0, 255, where + ".code");
        if (c.contains("args")) {
            const json& a = listAt(c, "args", where);
            if (a.size() > data::kMaxRouteArgs) fail(where + ".args", "at most 255 arguments");
            for (size_t i = 0; i < a.size(); ++i) rc.args.push_back(valueId(a[i], where + ".args[" + std::to_string(i) + "]"));
        }
        if (c.contains("text")) rc.text = gameText(c["text"], where + ".text");
        return rc;
    }
    // Exactly one field, so the key alone picks the form. An empty object also fails here.
    if (c.size() != 1) fail(where, "a route command object has exactly one field");
    const std::string key = c.begin().key();
    const json& v = c.begin().value();
    if (key == "restPattern") {
        // restPattern 0, 1 and 2 become codes 50, 51 and 52.
        rc.code = (uint8_t)(50 + integerIn(v, 0, 2, where + ".restPattern"));
        return rc;
    }
    for (const RouteForm& f : kRouteForms) {
        if (key != f.key) continue;
        rc.code = (uint8_t)f.code;
        if (f.args == 1) {
            rc.args.push_back(valueId(v, where + "." + key));
        } else {
            if (!v.is_array() || v.size() != 2) fail(where + "." + key, "a list of two values is expected");
            rc.args.push_back(valueId(v[0], where + "." + key + "[0]"));
            rc.args.push_back(valueId(v[1], where + "." + key + "[1]"));
        }
        return rc;
    }
    fail(where, "unknown route command '" + key + "'");
}

// ---- conditions ----

const std::map<std::string, int> kTextCompare = {{"==", 0}, {"!=", 1}, {"contains", 2}};
// Assignment operators of the variable command; its code goes into bits 8 and up of the flags
// word, so "+=" gives 0x100.
const std::map<std::string, int> kAssign = {{"=", 0},  {"+=", 1},   {"-=", 2},   {"*=", 3},  {"/=", 4},
                                            {"%=", 5}, {"max=", 6}, {"min=", 7}, {"abs=", 8}};
// Calculation operators for the [a, operator, b] form; the code is shifted to bit 12 of the flags.
const std::map<std::string, int> kCalc = {{"+", 0}, {"-", 1}, {"*", 2}, {"/", 3}, {"%", 4}, {"&", 5}, {"rand", 6}};
// Text operations of command 122; the code goes to bit 8. Only replace (9) takes the extra "with"
// text.
const std::map<std::string, int> kTextOps = {{"=", 0},      {"+=", 1},        {"firstLine", 2}, {"cutFirstLine", 3},
                                             {"cutFirstChar", 4}, {"readFile", 5}, {"writeFile", 6},
                                             {"listFolder", 7}, {"remove", 8},    {"replace", 9}};
// Character fields read by the special source; the chosen code becomes the fourth argument of
// command 124.
const std::map<std::string, int> kCharacterFields = {
    {"tileX", 0},  {"tileY", 1},   {"x", 2},        {"y", 3},     {"height", 4},   {"direction", 5},
    {"screenX", 6}, {"screenY", 7}, {"shadow", 8},  {"tag", 9},   {"id", 10},      {"onScreen", 11},
    {"page", 12},  {"trigger", 13}, {"contactX", 14}, {"contactY", 15}};
// Map queries for a tile source, shifted to bit 16 of the flags of command 124.
const std::map<std::string, int> kMapQueries = {
    {"tag", 0}, {"event", 1}, {"blockedForEvent", 2}, {"blockedForHero", 3}, {"tileNumber", 4}};
// Picture fields, used the same way as the character fields.
const std::map<std::string, int> kPictureFields = {{"x", 0},       {"y", 1},       {"width", 2}, {"height", 3},
                                                   {"pattern", 4}, {"opacity", 5}, {"angle", 6}, {"zoom", 7}};
// Other sources; the code becomes the third argument of command 124.
const std::map<std::string, int> kOtherSources = {
    {"mapNumber", 0},  {"bgm", 1},         {"bgs", 2},         {"bgmPosition", 3}, {"bgsPosition", 4},
    {"bgmLength", 5},  {"bgsLength", 6},   {"mouseLeft", 7},   {"mouseRight", 8},  {"mouseMiddle", 9},
    {"wheel", 10},     {"mouseDX", 11},    {"mouseDY", 12},    {"eventUnderMouse", 13}, {"thisEvent", 14},
    {"mapWidth", 15},  {"mapHeight", 16}};

// Used only to list the keywords in the error message; it holds the same ten names as the kForms
// map in keyword.
const std::set<std::string> kKeywords = {"break", "continue", "end", "erase", "title", "quit",
                                         "waitMoves", "closeMessage", "stopChoices", "empty"};

// The field that names the kind of an object command, in the order they are looked for.
constexpr const char* kCommandKeys[] = {
    "code",   "message",     "choices",       "if",           "ifText",       "set",      "setText",
    "loop",   "repeat",      "wait",          "label",        "jump",         "erase",    "moveRoute",
    "callCommon", "callEvent", "callByName",  "reserveCommon", "reserveEvent", "bgm", "bgs", "se", "speak",
};

// True when a text carries a value code ("\\s[1]", "\\v[3]", ...) and so names
// something only while the game runs.
bool hasValueCode(const std::string& text) {
    // Looks for a backslash, then one or more letters or digits, then '['. "\\v[3]" matches, while
    // "a\\[b" does not, because no letter comes between; a backslash at the end does not match
    // either.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') continue;
        size_t j = i + 1;
        while (j < text.size() && std::isalnum((unsigned char)text[j])) ++j;
        if (j > i + 1 && j < text.size() && text[j] == '[') return true;
    }
    return false;
}

// The file name of a sound text: its first line (volume, frequency and loop start may follow).
std::string soundFileName(const std::string& text) { return text.substr(0, text.find('\n')); }

// Assembles one script. The output list and the optional reference sink come from the caller,
// while labels_ and jumps_ belong to this script alone. Labels are gathered as they appear and
// jumps are checked afterwards, so a jump may come before its label.
class Assembler {
public:
    // references may be null; then the refer* methods record nothing.
    Assembler(data::CommandList& out, ScriptReferences* references) : out_(out), refs_(references) {}

    // Every element gets the same indent and a path ending in [i], so errors name the exact
    // command, such as "script[2].then[0]".
    void body(const json& list, int indent, const std::string& where) {
        if (!list.is_array()) fail(where, "a list of commands is expected");
        for (size_t i = 0; i < list.size(); ++i) command(list[i], indent, where + "[" + std::to_string(i) + "]");
    }

    // Returns a reference to the new last element. It stays valid only until the next push_back
    // into out_, so callers attach a route to it before any further command is emitted.
    data::EventCommand& emit(int indent, std::vector<int32_t> ints, std::vector<std::string> strings,
                             const std::string& where) {
        // The indent is stored in a uint8_t, hence the limit of 255 levels.
        if (indent < 0 || indent > 255) fail(where, "the commands are nested too deeply (indent " + std::to_string(indent) + ")");
        if (ints.size() > data::kMaxCommandInts) fail(where, "a command holds at most 254 arguments");
        if (strings.size() > data::kMaxCommandStrings) fail(where, "a command holds at most 255 texts");
        data::EventCommand c;
        c.ints = std::move(ints);
        c.indent = (uint8_t)indent;
        c.strings = std::move(strings);
        out_.push_back(std::move(c));
        return out_.back();
    }

    // Every jump of the script must find its label, unless one of the two is
    // made while the game runs (a text with codes such as "L\v[1]").
    void checkJumps() const {
        // One label containing a backslash can take any name while the game runs, so then every
        // jump is accepted.
        const bool computedLabel = std::any_of(labels_.begin(), labels_.end(),
                                               [](const std::string& l) { return l.find('\\') != std::string::npos; });
        // A jump whose own name contains a backslash is also not checked.
        for (const auto& [name, where] : jumps_)
            if (!computedLabel && name.find('\\') == std::string::npos && !labels_.count(name))
                fail(where, "no label '" + name + "' in this script");
    }

private:
    // Dispatches on the form: a string is a keyword, and an object is named by whichever key of
    // kCommandKeys it holds.
    void command(const json& c, int indent, const std::string& where) {
        if (c.is_string()) {
            keyword(c.get<std::string>(), indent, where);
            return;
        }
        if (!c.is_object()) fail(where, "a command is an object or a keyword such as \"break\"");
        const char* kind = nullptr;
        // Every key is checked, not just the first one found, so an object such as {"repeat": 3,
        // "wait": 1} fails as two commands in one.
        for (const char* k : kCommandKeys)
            if (c.contains(k)) {
                if (kind) fail(where, std::string("one command per object ('") + kind + "' and '" + k + "')");
                kind = k;
            }
        // unknownCommand never returns, so kind is set from here on.
        if (!kind) unknownCommand(c, where);
        const std::string k = kind;
        if (k == "code") raw(c, indent, where);
        else if (k == "message") message(c, indent, where);
        else if (k == "choices") choices(c, indent, where);
        else if (k == "if") numberCondition(c, indent, where);
        else if (k == "ifText") textCondition(c, indent, where);
        else if (k == "set") set(c, indent, where);
        else if (k == "setText") setText(c, indent, where);
        else if (k == "loop") loop(c, indent, where);
        else if (k == "repeat") repeat(c, indent, where);
        else if (k == "wait") {
            allowOnly(c, {"wait"}, where);
            // Wait is 180 followed by its duration as a value.
            emit(indent, {180, valueId(c["wait"], where + ".wait")}, {}, where);
        } else if (k == "label" || k == "jump") {
            allowOnly(c, {kind}, where);
            // A label (212) or a jump (213) carries its name as the command's only text.
            emit(indent, {k == "label" ? 212 : 213}, {gameText(c[k], where + "." + k)}, where);
            const std::string name = c[k].get<std::string>();
            // Labels and jumps are recorded for checkJumps, which runs once the whole script has
            // been read.
            if (k == "label") labels_.insert(name);
            else jumps_.push_back({name, where + ".jump"});
        } else if (k == "erase") {
            allowOnly(c, {"erase", "fade"}, where);
            // The target is a value, so "self" gives -1; fade is 0 when it is not given.
            int32_t fade = c.contains("fade") ? valueId(c["fade"], where + ".fade") : 0;
            emit(indent, {173, valueId(c["erase"], where + ".erase"), fade}, {}, where);
        } else if (k == "moveRoute") {
            allowOnly(c, {"moveRoute", "route"}, where);
            if (!c.contains("route")) fail(where, "moveRoute needs a route");
            auto& cmd = emit(indent, {201, valueId(c["moveRoute"], where + ".moveRoute")}, {}, where);
            // The route is attached right after emit, while cmd still refers to the last element.
            cmd.route = std::make_shared<data::MoveRoute>(assembleRoute(c["route"], where + ".route"));
        } else if (k == "callCommon" || k == "callByName" || k == "reserveCommon") {
            call(c, k, indent, where);
        } else if (k == "bgm" || k == "bgs" || k == "se") {
            sound(c, k, indent, where);
        } else if (k == "speak") {
            allowOnly(c, {"speak", "speed", "volume", "pitch", "delay"}, where);
            // Speech arguments follow the text; speed, volume and pitch default to 100 and delay
            // to 0.
            auto opt = [&](const char* key, int32_t def) { return c.contains(key) ? valueId(c[key], where + "." + key) : def; };
            emit(indent, {141, opt("speed", 100), opt("volume", 100), opt("pitch", 100), opt("delay", 0)},
                 {gameText(c["speak"], where + ".speak")}, where);
        } else if (k == "callEvent" || k == "reserveEvent") {
            allowOnly(c, {kind, "page"}, where);
            // When no page is given, callEvent uses -1 and reserveEvent uses 0.
            int32_t page = c.contains("page") ? valueId(c["page"], where + ".page") : (k == "callEvent" ? -1 : 0);
            emit(indent, {k == "callEvent" ? 210 : 211, valueId(c[k], where + "." + k), page}, {}, where);
        }
    }

    // The sound command: an entry number (a literal, a value name, or "stop"), or
    // {"file": name}; "op" play (default), load or release; fade (delay for
    // effects), start, and for files volume, frequency and loopStart.
    void sound(const json& c, const std::string& k, int indent, const std::string& where) {
        // Both "fade" and "delay" are allowed, but only the one that fits the channel is read.
        allowOnly(c, {k.c_str(), "op", "fade", "delay", "start", "volume", "frequency", "loopStart"}, where);
        // Channel 0 is bgm, 1 is bgs and 2 is se; the channel sits in bits 4 and up of the word.
        const int channel = k == "bgm" ? 0 : k == "bgs" ? 1 : 2;
        int op = 0;
        if (c.contains("op")) {
            static const std::map<std::string, int> kOps = {{"play", 0}, {"load", 1}, {"release", 2}};
            // An op that is not a string takes the not-found branch and fails like an unknown
            // name.
            auto it = c["op"].is_string() ? kOps.find(c["op"].get<std::string>()) : kOps.end();
            if (it == kOps.end()) fail(where + ".op", "play, load or release");
            op = it->second;
        }
        auto opt = [&](const char* key, int32_t def) { return c.contains(key) ? valueId(c[key], where + "." + key) : def; };
        const json& what = c[k];
        int source = 0, number = 0;
        int32_t numberValue = 0;
        std::vector<std::string> texts;
        // "stop" sets number to 65535, which no literal entry can reach.
        if (what.is_string() && what.get<std::string>() == "stop") {
            number = 65535;
        } else if (what.is_object()) {
            if (!what.contains("file") || what.size() != 1) fail(where + "." + k, "{\"file\": name} is expected");
            source = 2;
            texts.push_back(gameText(what["file"], where + "." + k + ".file"));
            // Only the first line of the text is recorded as a file, because volume and other
            // settings may follow it.
            referFile(soundFileName(what["file"].get<std::string>()), where + "." + k + ".file");
        } else if (what.is_number_integer() && what.get<int64_t>() >= 0 && what.get<int64_t>() < 65535) {
            number = what.get<int>();
        } else {
            // Anything else, such as a name, a negative number or a larger one, is a value read
            // while the game runs: source 1 with the place in the fourth argument.
            source = 1;
            numberValue = valueId(what, where + "." + k);
        }
        // Bits 0-3 hold op, 4-7 channel, 8-23 entry and 24 up source. So bgm entry 3 played gives
        // 3<<8 = 768, and an se file gives 2<<4 | 2<<24 = 33554464.
        const int32_t word = op | channel << 4 | number << 8 | source << 24;
        // Effects (channel 2) take their delay in the same slot where music takes its fade.
        const int32_t fade = opt(channel == 2 ? "delay" : "fade", 0);
        // The slots are 140, word, fade, read place, start, volume (100), frequency (100) and loop
        // start (0); text holds the file name when one is given.
        emit(indent, {140, word, fade, numberValue, opt("start", 0), opt("volume", 100), opt("frequency", 100),
                      opt("loopStart", 0)},
             texts, where);
    }

    // The key reported is the first one of the object, which nlohmann::json keeps in sorted order.
    // A table name without a form of its own points to the raw form, a near miss gets the hint
    // from didYouMean, and otherwise every command key is listed.
    [[noreturn]] static void unknownCommand(const json& c, const std::string& where) {
        if (c.empty()) fail(where, "an empty object is not a command");
        const std::string key = c.begin().key();
        // A name of the command table without a form of its own is written in the raw form.
        if (commandCodeByName(key) >= 0)
            fail(where, "unknown command '" + key + "': write it as {\"code\": \"" + key + "\", \"args\": [...]}");
        std::string hint = didYouMean(key, kCommandKeys);
        if (hint.empty()) {
            for (const char* k : kCommandKeys) hint += (hint.empty() ? " (commands: " : ", ") + std::string(k);
            hint += ")";
        }
        fail(where, "unknown command '" + key + "'" + hint);
    }

    // Keywords take no fields. "erase" alone erases this event (-1) with no fade, the same result
    // as {"erase": "self"}.
    void keyword(const std::string& k, int indent, const std::string& where) {
        static const std::map<std::string, std::vector<int32_t>> kForms = {
            {"break", {171}},        {"continue", {176}}, {"end", {172}},       {"erase", {173, -1, 0}},
            {"title", {174}},        {"quit", {175}},     {"waitMoves", {202}}, {"closeMessage", {105}},
            {"stopChoices", {104}},  {"empty", {0}},
        };
        auto it = kForms.find(k);
        if (it == kForms.end()) {
            std::string known;
            for (const std::string& n : kKeywords) known += (known.empty() ? "" : ", ") + n;
            fail(where, "unknown keyword '" + k + "' (known: " + known + ")");
        }
        emit(indent, it->second, {}, where);
    }

    // The raw form takes a code by number or by table name, values as args, texts as strings, an
    // optional route, an explicit indent and a nested "do" body one level deeper.
    void raw(const json& c, int indent, const std::string& where) {
        allowOnly(c, {"code", "args", "strings", "route", "indent", "do"}, where);
        int32_t code;
        if (c["code"].is_string()) {
            // Names are looked up in commandNames, so "transfer" gives 130. An unknown name fails
            // rather than falling back to a number.
            code = commandCodeByName(c["code"].get<std::string>());
            if (code < 0) fail(where + ".code", "unknown command name '" + c["code"].get<std::string>() + "'");
        } else {
            code = integer(c["code"], where + ".code");
        }
        std::vector<int32_t> ints{code};
        if (c.contains("args")) {
            const json& a = listAt(c, "args", where);
            for (size_t i = 0; i < a.size(); ++i) ints.push_back(valueId(a[i], where + ".args[" + std::to_string(i) + "]"));
        }
        std::vector<std::string> strings;
        if (c.contains("strings")) {
            const json& s = listAt(c, "strings", where);
            for (size_t i = 0; i < s.size(); ++i) strings.push_back(gameText(s[i], where + ".strings[" + std::to_string(i) + "]"));
        }
        // An explicit indent replaces the current one, and the "do" body then starts at that
        // indent + 1.
        const int at = c.contains("indent") ? integerIn(c["indent"], 0, 255, where + ".indent") : indent;
        // Both checks read ints before emit moves it away, so they must stay ahead of the emit.
        checkSaveArguments(c, ints, where);
        referRaw(c, ints, where);
        auto& cmd = emit(at, std::move(ints), std::move(strings), where);
        // A route is attached only after emit, and the body below is emitted after that, so cmd is
        // used while it still refers to the last element.
        if (c.contains("route")) cmd.route = std::make_shared<data::MoveRoute>(assembleRoute(c["route"], where + ".route"));
        if (c.contains("do")) body(c["do"], at + 1, where + ".do");
    }

    // The save commands have no form of their own: their raw arguments are checked here.
    // save (220): operation as written (0 save, 1 load, 2 the save's replay), slot or
    // string place of a file name. readSave (221), writeSave (222): variable, slot or
    // file name, address in the save, and optionally 1 (the address is read from the
    // place that argument 3 names).
    static void checkSaveArguments(const json& c, const std::vector<int32_t>& ints, const std::string& where) {
        // ints[0] is always the code; the other raw commands pass through without checks.
        const int32_t code = ints[0];
        if (code < 220 || code > 222) return;
        const size_t args = ints.size() - 1;
        const std::string w = where + ".args";
        if (code == 220) {
            if (args != 2) fail(w, "save takes [operation, slot or string place of a file name]");
            // The count check above ensures args holds two entries. The operation must also be
            // written as a number, so a value name fails even when its number lies in 0 to 2.
            if (!c["args"][0].is_number_integer() || ints[1] < 0 || ints[1] > 2)
                fail(w + "[0]", "the operation is 0 (save), 1 (load) or 2 (play the save's replay), as a number");
            return;
        }
        const char* name = code == 221 ? "readSave" : "writeSave";
        if (args != 3 && args != 4)
            fail(w, std::string(name) + " takes [" + (code == 221 ? "target" : "source") +
                        ", slot or string place of a file name, address in the save] and optionally the flag 1");
        // A plain number from -999999 to 999999 cannot be the target place; a name such as "V1"
        // (2000001) passes.
        if (code == 221 && c["args"][0].is_number() && ints[1] > -1000000 && ints[1] < 1000000)
            fail(w + "[0]", "the target is a variable (\"V1\", \"S2\", ...), not a number");
        // The fourth argument must be written as the number 0 or 1, not as a value name.
        if (args == 4 && (!c["args"][3].is_number_integer() || (ints[4] != 0 && ints[4] != 1)))
            fail(w + "[3]", "0 or 1 is expected (1: the address is read from the place argument 3 names)");
    }

    // A message is 101 with its text and no other arguments.
    void message(const json& c, int indent, const std::string& where) {
        allowOnly(c, {"message"}, where);
        emit(indent, {101}, {gameText(c["message"], where + ".message")}, where);
    }

    // Choices: 102, then one case per choice (result = line + 2), the cancel
    // case (result 0) and the left / right key cases (100 / 101), then 499.
    void choices(const json& c, int indent, const std::string& where) {
        // Choices emit a header, a case for each line, then optional cancel, left and right cases,
        // and a closing 499, all at the current indent with bodies one level deeper.
        allowOnly(c, {"choices", "cancel", "branches", "onCancel", "onLeft", "onRight"}, where);
        const json& lines = listAt(c, "choices", where);
        if (lines.size() > 10) fail(where + ".choices", "at most 10 choices");
        // cancelNibble is 0 for a cancel branch, 1 when cancelling is off, and 2 + i when cancel
        // picks choice i.
        int cancelNibble = 1;  // cancelling is not possible
        if (c.contains("cancel")) {
            const json& v = c["cancel"];
            if (v.is_string() && v == "branch") cancelNibble = 0;
            else if (v.is_string() && v == "none") cancelNibble = 1;
            else cancelNibble = 2 + integerIn(v, 0, (int64_t)lines.size() - 1, where + ".cancel");
        }
        if (c.contains("onCancel") && cancelNibble != 0) fail(where + ".onCancel", "needs \"cancel\": \"branch\"");
        // Bit 0 adds a left-key case and bit 1 a right-key case, set only by the presence of
        // onLeft and onRight.
        int options = (c.contains("onLeft") ? 1 : 0) | (c.contains("onRight") ? 2 : 0);
        std::vector<std::string> texts;
        for (size_t i = 0; i < lines.size(); ++i) texts.push_back(gameText(lines[i], where + ".choices[" + std::to_string(i) + "]"));
        // Packed as count | cancel << 4 | options << 8. For example, three lines with cancel on
        // choice 1 give 3 | 3<<4 = 51; with "branch" and onLeft they give 3 | 1<<8 = 259.
        emit(indent, {102, (int32_t)lines.size() | cancelNibble << 4 | options << 8}, texts, where);
        const json empty = json::array();
        const json& branches = c.contains("branches") ? listAt(c, "branches", where) : empty;
        // Fewer branches than lines is allowed, and the remaining cases are emitted with empty
        // bodies.
        if (branches.size() > lines.size()) fail(where + ".branches", "more branches than choices");
        for (size_t i = 0; i < lines.size(); ++i) {
            // The case for line i has result i + 2, matching the cancel nibble's numbering of the
            // lines.
            emit(indent, {420, (int32_t)i + 2}, {}, where);
            if (i < branches.size()) body(branches[i], indent + 1, where + ".branches[" + std::to_string(i) + "]");
        }
        if (cancelNibble == 0) {
            // The cancel case is written only when cancel is "branch"; onCancel was refused above
            // for any other setting.
            emit(indent, {421, 0}, {}, where);
            if (c.contains("onCancel")) body(c["onCancel"], indent + 1, where + ".onCancel");
        }
        if (options & 1) {
            emit(indent, {420, 100}, {}, where);
            body(c["onLeft"], indent + 1, where + ".onLeft");
        }
        if (options & 2) {
            emit(indent, {420, 101}, {}, where);
            body(c["onRight"], indent + 1, where + ".onRight");
        }
        // 499 closes the whole choice block at the indent of its header.
        emit(indent, {499}, {}, where);
    }

    // The bodies of a condition: "then" (one condition) or "branches" (one per
    // condition, cases 1..n), and "else" (case 0); then the branch end.
    void branches(const json& c, size_t n, int indent, const std::string& where) {
        // When neither "then" nor "branches" is given, no case is emitted at all, only the
        // optional else case and the 499.
        if (c.contains("then") && c.contains("branches")) fail(where, "use either \"then\" or \"branches\"");
        if (c.contains("then")) {
            if (n != 1) fail(where + ".then", "with several conditions give one body per condition in \"branches\"");
            // "then" is the case of condition 1 and is allowed only when there is a single
            // condition.
            emit(indent, {401, 1}, {}, where);
            body(c["then"], indent + 1, where + ".then");
        } else if (c.contains("branches")) {
            const json& b = listAt(c, "branches", where);
            if (b.size() > n) fail(where + ".branches", "more branches than conditions");
            for (size_t i = 0; i < n; ++i) {
                // Condition i gets case i + 1; conditions without a body still get an empty case.
                emit(indent, {401, (int32_t)i + 1}, {}, where);
                if (i < b.size()) body(b[i], indent + 1, where + ".branches[" + std::to_string(i) + "]");
            }
        }
        // The else case (402, 0) follows the numbered cases.
        if (c.contains("else")) {
            emit(indent, {402, 0}, {}, where);
            body(c["else"], indent + 1, where + ".else");
        }
        emit(indent, {499}, {}, where);
    }

    // A single condition [a, op, b] or a list of them.
    static std::vector<json> conditionList(const json& v, const std::string& where) {
        // A list whose first element is itself a list is taken as several conditions; otherwise
        // the whole list is one [left, operator, right].
        if (!v.is_array() || v.empty()) fail(where, "a condition [left, operator, right] or a list of them is expected");
        if (v[0].is_array()) return std::vector<json>(v.begin(), v.end());
        return {v};
    }

    // Emits 111, the number of conditions, and then three arguments per condition: left, right and
    // the operator word. The branches follow.
    void numberCondition(const json& c, int indent, const std::string& where) {
        allowOnly(c, {"if", "then", "branches", "else"}, where);
        std::vector<json> conds = conditionList(c["if"], where + ".if");
        if (conds.size() > 15) fail(where + ".if", "at most 15 conditions");
        std::vector<int32_t> ints{111, (int32_t)conds.size()};
        for (size_t i = 0; i < conds.size(); ++i) {
            const std::string w = where + ".if[" + std::to_string(i) + "]";
            const json& q = conds[i];
            if (!q.is_array() || q.size() != 3) fail(w, "a condition is [left, operator, right]");
            int32_t op = named(q[1], comparisonOperators(), w + "[1]");
            // A number on the right is taken as written; a name is read as a value.
            const bool literal = q[2].is_number();
            ints.push_back(valueId(q[0], w + "[0]"));
            ints.push_back(valueId(q[2], w + "[2]"));
            // Bit 4 of the operator word marks a literal right side. So [["V1", op, 5]] gives
            // 2000001, 5 and op | 16, while "V2" on the right gives 2000002 and op without the
            // bit.
            ints.push_back(op | (literal ? 16 : 0));
        }
        emit(indent, std::move(ints), {}, where);
        branches(c, conds.size(), indent, where);
    }

    // Emits 112 and the count, then one packed word per condition, then one right-side place per
    // condition (0 where the right side is a text). The texts go one per condition, in the same
    // order.
    void textCondition(const json& c, int indent, const std::string& where) {
        allowOnly(c, {"ifText", "then", "branches", "else"}, where);
        std::vector<json> conds = conditionList(c["ifText"], where + ".ifText");
        if (conds.size() > 15) fail(where + ".ifText", "at most 15 conditions");
        const size_t n = conds.size();
        std::vector<int32_t> ints{112, (int32_t)n};
        std::vector<int32_t> rightVars(n, 0);
        std::vector<std::string> texts(n);
        for (size_t i = 0; i < n; ++i) {
            const std::string w = where + ".ifText[" + std::to_string(i) + "]";
            const json& q = conds[i];
            if (!q.is_array() || q.size() != 3) fail(w, "a condition is [left, operator, right]");
            int32_t left = valueId(q[0], w + "[0]");
            // The left place must fit the low 24 bits, because bit 24 and bits 28 and up of the
            // same word carry the flags and the operator.
            if (left < 0 || left >= (1 << 24)) fail(w + "[0]", "the left side must be a place below 16777216");
            int32_t op = named(q[1], kTextCompare, w + "[1]");
            // For example, ["S1", "==", "abc"] gives the word 3000001 with the text "abc".
            int32_t word = left | op << 28;
            if (q[2].is_object()) {
                allowOnly(q[2], {"var"}, w + "[2]");
                rightVars[i] = valueId(q[2]["var"], w + "[2].var");
                // Bit 24 marks that the right side is read from a place, which goes into
                // rightVars; for ["S1", "==", {"var": "S2"}] the word is 3000001 + 16777216 =
                // 19777217, and its text stays empty.
                word |= 1 << 24;
            } else {
                texts[i] = gameText(q[2], w + "[2]");
            }
            ints.push_back(word);
        }
        // The right places come after all the words, not mixed with them, so condition i's place
        // sits at 2 + n + i.
        ints.insert(ints.end(), rightVars.begin(), rightVars.end());
        emit(indent, std::move(ints), std::move(texts), where);
        branches(c, n, indent, where);
    }

    // Finds exactly one operator key of ops in c, checking them in the map's sorted key order. It
    // returns the key with a pointer into c and fails on none or on two.
    static std::pair<std::string, const json*> assignment(const json& c, const std::map<std::string, int>& ops,
                                                          const std::string& where) {
        std::pair<std::string, const json*> found{"", nullptr};
        for (const auto& [name, code] : ops)
            if (c.contains(name)) {
                if (found.second) fail(where, "one operation per command ('" + found.first + "' and '" + name + "')");
                found = {name, &c[name]};
            }
        if (!found.second) {
            std::string known;
            for (const auto& [name, code] : ops) known += (known.empty() ? "" : ", ") + name;
            fail(where, "no operation (" + known + ")");
        }
        return found;
    }

    // Variable operation (121), or 124 when the value is a special source.
    void set(const json& c, int indent, const std::string& where) {
        // Emits the variable command 121 as target, A, B, flags, then range or the three cell
        // values, unless the value is an object, which goes to special instead.
        allowOnly(c, {"set", "=", "+=", "-=", "*=", "/=", "%=", "max=", "min=", "abs=", "clamp", "real", "range",
                      "refTarget", "refA", "refB", "halfTiles"},
                  where);
        auto [opName, value] = assignment(c, kAssign, where);
        const int assign = kAssign.at(opName);
        const std::string vw = where + "." + opName;
        // An object value is a special source, which builds command 124 instead.
        if (value->is_object()) {
            special(c, *value, assign, indent, where, vw);
            return;
        }
        // halfTiles has a meaning only for a tileAt source in special.
        if (flag(c, "halfTiles", where)) fail(where + ".halfTiles", "only for a map source");
        const json& t = c["set"];
        int32_t target;
        std::vector<int32_t> cell;
        // {"cdb": [type, entry, item]} targets a changeable database cell. Its three values are
        // appended after the flags instead of being packed into the target.
        if (t.is_object()) {
            allowOnly(t, {"cdb"}, where + ".set");
            const json& d = t["cdb"];
            if (!d.is_array() || d.size() != 3) fail(where + ".set.cdb", "[type, entry, item] is expected");
            target = 1100000000;
            for (int i = 0; i < 3; ++i) cell.push_back(valueId(d[i], where + ".set.cdb[" + std::to_string(i) + "]"));
        } else {
            target = valueId(t, where + ".set");
        }
        // Flags: bit 0 clamp, 1 real, 2 A literal, 3 B literal, 4 refTarget, 5 refA, 6 refB, bits
        // 8 and up assign, 12 and up calculation, 16 range.
        int32_t flags = assign << 8;
        if (flag(c, "clamp", where)) flags |= 0x1;
        if (flag(c, "real", where)) flags |= 0x2;
        if (flag(c, "refTarget", where)) flags |= 0x10;
        if (flag(c, "refA", where)) flags |= 0x20;
        if (flag(c, "refB", where)) flags |= 0x40;
        int32_t a = 0, b = 0;
        // A number written literally sets its operand's literal flag; a value name leaves it
        // clear.
        auto operand = [&](const json& v, int literalFlag, const std::string& w) {
            if (v.is_number()) flags |= literalFlag;
            return valueId(v, w);
        };
        if (value->is_array()) {
            if (value->size() != 3) fail(vw, "a calculation is [a, operator, b]");
            // For example, {"set": "V1", "+=": ["V2", "*", 3]} gives flags 0x100 | 2<<12 | 0x8 =
            // 0x2108, with A = 2000002 and B = 3.
            a = operand((*value)[0], 0x4, vw + "[0]");
            flags |= named((*value)[1], kCalc, vw + "[1]") << 12;
            b = operand((*value)[2], 0x8, vw + "[2]");
        } else if (value->is_string() && cell.empty() && isStringPlace(target) && !(flags & 0x10)) {
            // Text into a string place: the text comes from operand B.
            b = valueId(*value, vw);
        } else {
            // A single value is operand A, with B marked literal and zero. So {"set": "V1", "=":
            // 5} gives A = 5 and flags 0xC.
            a = operand(*value, 0x4, vw);
            b = 0;
            flags |= 0x8;
        }
        // A text value into a string place took the branch above: the place named goes into B, A
        // stays 0 and neither literal flag is set.
        std::vector<int32_t> ints{121, target, a, b, flags};
        if (c.contains("range")) {
            if (!cell.empty()) fail(where + ".range", "not with a changeable database cell");
            // The range end becomes a sixth argument. It is refused with a cdb cell, since the
            // cell values take the slots after the flags.
            ints[4] |= 0x10000;
            ints.push_back(integer(c["range"], where + ".range"));
        }
        if (!cell.empty()) ints.insert(ints.end(), cell.begin(), cell.end());
        emit(indent, std::move(ints), {}, where);
    }

    // Emits 124 as target, flags and two source arguments. The source kind goes in bits 12 and up:
    // 1 character, 2 tile, 3 other, 4 picture.
    void special(const json& c, const json& v, int assign, int indent, const std::string& where, const std::string& vw) {
        for (const char* k : {"real", "range", "refA", "refB"})
            if (c.contains(k)) fail(where + "." + k, "not with a special source");
        int32_t flags = assign << 8;
        if (flag(c, "clamp", where)) flags |= 0x1;
        if (flag(c, "refTarget", where)) flags |= 0x10;
        // Here bit 5 means half tiles, while in the variable command it is refA, which is refused
        // above.
        if (flag(c, "halfTiles", where)) flags |= 0x20;
        int32_t p3 = 0, p4 = 0;
        if (v.contains("character")) {
            allowOnly(v, {"character", "field"}, vw);
            flags |= 1 << 12;
            p3 = valueId(v["character"], vw + ".character");
            p4 = v.contains("field") ? named(v["field"], kCharacterFields, vw + ".field") : 0;
        } else if (v.contains("tileAt")) {
            allowOnly(v, {"tileAt", "query"}, vw);
            const json& at = v["tileAt"];
            if (!at.is_array() || at.size() != 2) fail(vw + ".tileAt", "[x, y] is expected");
            flags |= 2 << 12;
            // The map query sits at bit 16 and up; when none is given it is 0, the tag.
            flags |= (v.contains("query") ? named(v["query"], kMapQueries, vw + ".query") : 0) << 16;
            p3 = valueId(at[0], vw + ".tileAt[0]");
            p4 = valueId(at[1], vw + ".tileAt[1]");
        } else if (v.contains("other")) {
            allowOnly(v, {"other"}, vw);
            flags |= 3 << 12;
            p3 = named(v["other"], kOtherSources, vw + ".other");
        } else if (v.contains("picture")) {
            allowOnly(v, {"picture", "field"}, vw);
            flags |= 4 << 12;
            p3 = valueId(v["picture"], vw + ".picture");
            p4 = v.contains("field") ? named(v["field"], kPictureFields, vw + ".field") : 0;
        } else {
            fail(vw, "a source is {\"character\": ...}, {\"tileAt\": [x, y]}, {\"picture\": ...} or {\"other\": ...}");
        }
        // The target must be a plain value here; the cdb target form of set is not accepted.
        emit(indent, {124, valueId(c["set"], where + ".set"), flags, p3, p4}, {}, where);
    }

    // Emits 122 as target, flags and a third argument. The first text is always present and holds
    // the source text or stays empty; replace adds a second text with the replacement.
    void setText(const json& c, int indent, const std::string& where) {
        allowOnly(c, {"setText", "=", "+=", "firstLine", "cutFirstLine", "cutFirstChar", "readFile", "writeFile",
                      "listFolder", "remove", "replace", "with", "refTarget"},
                  where);
        auto [opName, src] = assignment(c, kTextOps, where);
        const int op = kTextOps.at(opName);
        const std::string sw = where + "." + opName;
        // "with" must be given exactly when the operation is replace (9).
        if (c.contains("with") != (op == 9)) fail(where, "\"with\" goes with \"replace\" and only with it");
        int32_t flags = op << 8;
        if (flag(c, "refTarget", where)) flags |= 0x10;
        int32_t arg3 = 0;
        std::vector<std::string> strings{""};
        if (src->is_string()) {
            strings[0] = gameText(*src, sw);
        } else if (src->is_object() && src->contains("var")) {
            allowOnly(*src, {"var"}, sw);
            // The low bits of flags pick the source kind: 0 a text, 1 a place, 2 a place or
            // reference, 3 player input with its maximum length in the third argument.
            flags |= 1;
            arg3 = valueId((*src)["var"], sw + ".var");
        } else if (src->is_object() && src->contains("varOrRef")) {
            allowOnly(*src, {"varOrRef"}, sw);
            flags |= 2;
            arg3 = valueId((*src)["varOrRef"], sw + ".varOrRef");
        } else if (src->is_object() && src->contains("input")) {
            allowOnly(*src, {"input", "cancel", "keepText"}, sw);
            flags |= 3;
            arg3 = valueId((*src)["input"], sw + ".input");
            // For input, bit 12 allows cancelling and bit 13 keeps the current text.
            if (flag(*src, "cancel", sw)) flags |= 0x1000;
            if (flag(*src, "keepText", sw)) flags |= 0x2000;
        } else {
            fail(sw, "a source is a text, {\"var\": ...}, {\"varOrRef\": ...} or {\"input\": maxLength}");
        }
        if (op == 9) strings.push_back(gameText(c["with"], where + ".with"));
        emit(indent, {122, valueId(c["setText"], where + ".setText"), flags, arg3}, std::move(strings), where);
    }

    // A loop is 170, its body one level deeper, and 498.
    void loop(const json& c, int indent, const std::string& where) {
        allowOnly(c, {"loop"}, where);
        emit(indent, {170}, {}, where);
        body(c["loop"], indent + 1, where + ".loop");
        emit(indent, {498}, {}, where);
    }

    void repeat(const json& c, int indent, const std::string& where) {
        allowOnly(c, {"repeat", "do"}, where);
        emit(indent, {179, valueId(c["repeat"], where + ".repeat")}, {}, where);
        // A repeat without "do" still emits its 179 and 498 around an empty body.
        body(c.contains("do") ? c["do"] : json::array(), indent + 1, where + ".do");
        emit(indent, {498}, {}, where);
    }

    // reserveCommon is 211 with its target and 0. callCommon is 210 with target and counts, and
    // callByName is 300 with 0, counts and the name as text; the args and then the text places
    // follow the counts.
    void call(const json& c, const std::string& k, int indent, const std::string& where) {
        if (k == "reserveCommon") {
            allowOnly(c, {"reserveCommon"}, where);
            emit(indent, {211, commonTarget(c[k], where + "." + k), 0}, {}, where);
            // Only a literal number names a fixed common event; a value name or a relative target
            // is read while the game runs and is not recorded.
            if (c[k].is_number()) referCommonEvent(out_.back().ints[1], where + "." + k);
            return;
        }
        allowOnly(c, {k.c_str(), "args", "texts", "expand"}, where);
        std::vector<int32_t> args, texts;
        if (c.contains("args")) {
            const json& a = listAt(c, "args", where);
            for (size_t i = 0; i < a.size(); ++i) args.push_back(valueId(a[i], where + ".args[" + std::to_string(i) + "]"));
        }
        if (c.contains("texts")) {
            const json& a = listAt(c, "texts", where);
            for (size_t i = 0; i < a.size(); ++i) texts.push_back(valueId(a[i], where + ".texts[" + std::to_string(i) + "]"));
        }
        if (args.size() > 15 || texts.size() > 15) fail(where, "at most 15 args and 15 texts");
        // Arg count in bits 0-3 and text count in bits 4-7, so 2 args and 1 text give 2 | 1<<4 =
        // 18.
        int32_t counts = (int32_t)args.size() | (int32_t)texts.size() << 4;
        std::vector<int32_t> ints;
        std::vector<std::string> strings;
        if (k == "callCommon") {
            if (c.contains("expand")) fail(where + ".expand", "only for callByName");
            ints = {210, commonTarget(c[k], where + "." + k), counts};
            if (c[k].is_number()) referCommonEvent(ints[1], where + "." + k);
        } else {
            // Bit 8 (0x100) is the expand flag; referCommonEventName receives it to tell names
            // built from value codes.
            if (flag(c, "expand", where)) counts |= 0x100;
            ints = {300, 0, counts};
            strings.push_back(gameText(c[k], where + "." + k));
            referCommonEventName(c[k].get<std::string>(), counts & 0x100, where + "." + k);
        }
        ints.insert(ints.end(), args.begin(), args.end());
        ints.insert(ints.end(), texts.begin(), texts.end());
        emit(indent, std::move(ints), std::move(strings), where);
    }

    // A common event number becomes 500000 + number; a name stays a value to read.
    static int32_t commonTarget(const json& v, const std::string& where) {
        // Common event n becomes 500000 + n, so event 12 gives 500012.
        if (v.is_number()) return 500000 + integerIn(v, 0, 99999, where);
        if (v.is_object()) {
            allowOnly(v, {"relative"}, where);
            // A relative target gives 600100 + n; for example, {"relative": 2} gives 600102.
            return 600100 + integerIn(v["relative"], -100000, 399899, where + ".relative");
        }
        return valueId(v, where);
    }

    void referFile(const std::string& name, const std::string& where) {
        // Names built from value codes are known only while the game runs, so they are not
        // recorded.
        if (refs_ && !name.empty() && !hasValueCode(name)) refs_->files.push_back({name, where});
    }
    // A call target as assembled: 500000 + n names common event n.
    void referCommonEvent(int32_t target, const std::string& where) {
        // Only targets from 500000 to 599999 are recorded, as the event number; read places and
        // relative targets fall outside that range.
        if (refs_ && target >= 500000 && target < 600000) refs_->commonEvents.push_back({target - 500000, where});
    }
    void referCommonEventName(const std::string& name, bool expanded, const std::string& where) {
        // A name with value codes is skipped only when expand is set; without expand, the name is
        // recorded as written.
        if (refs_ && !name.empty() && !(expanded && hasValueCode(name))) refs_->commonEventNames.push_back({name, where});
    }

    // The references of a command written in the raw form.
    void referRaw(const json& c, const std::vector<int32_t>& ints, const std::string& where) {
        // Reads the first text of the raw form, or "" when there is none or it is not a string,
        // and records what the known raw codes refer to.
        const json none = json::array();
        const json& strings = c.contains("strings") ? c["strings"] : none;
        const std::string first = !strings.empty() && strings[0].is_string() ? strings[0].get<std::string>() : "";
        const std::string firstWhere = where + ".strings[0]";
        auto arg = [&](size_t k) { return k < ints.size() ? ints[k] : 0; };
        switch (ints[0]) {
            case 140:  // a sound by file name
                // Source bits 24-27 equal to 2 mean a sound by file name, matching what sound
                // builds.
                if ((arg(1) >> 24 & 15) == 2) referFile(soundFileName(first), firstWhere);
                break;
            case 150:  // a picture shown from a file or a window skin named in its text
                if ((arg(1) & 15) == 0 && ((arg(1) >> 4 & 15) == 0 || (arg(1) >> 4 & 15) == 3)) referFile(first, firstWhere);
                break;
            case 210:
            // A raw call or reserve is recorded only when its target lies in the common event
            // range.
            case 211: referCommonEvent(arg(1), where + ".args[0]"); break;
            // The expand flag is read from bit 8 of the counts argument, as in the callByName
            // form.
            case 300: referCommonEventName(first, arg(2) & 0x100, firstWhere); break;
            default: break;
        }
    }

    // The caller's list, which every emit appends to.
    data::CommandList& out_;
    // Optional sink for files and common events; null turns recording off.
    ScriptReferences* refs_;
    // Label names of this script, seen anywhere in it.
    std::set<std::string> labels_;
    std::vector<std::pair<std::string, std::string>> jumps_;  // target, place
};

} // namespace

// Strings are value names; floats are refused; every other JSON value is left to integer to read
// and range-check.
int32_t valueId(const json& v, const std::string& where) {
    if (v.is_string()) return valueName(v.get<std::string>(), where);
    if (v.is_number_float()) fail(where, "a whole number is expected");
    return integer(v, where);
}

// Gives -1 for a name that is not in the command table.
int commandCodeByName(const std::string& name) {
    const auto& n = commandNames();
    auto it = n.find(name);
    return it == n.end() ? -1 : it->second;
}

// Accepts a list of route commands or an object with settings and "commands". With pageDefaults,
// the speeds start at 3, the options byte at 3 and the flags byte at 2 before any field is read.
data::MoveRoute assembleRoute(const json& r, const std::string& where, bool pageDefaults) {
    data::MoveRoute m;
    if (pageDefaults) {
        m.animSpeed = m.speed = m.frequency = 3;
        m.pageOptions = 3;
        m.routeFlags = 2;
    }
    const json* commands = &r;
    if (r.is_object()) {
        allowOnly(r, {"commands", "type", "speed", "frequency", "animSpeed", "repeat", "skip", "wait", "stepAnim",
                      "walkAnim", "directionFix", "passThrough", "onTop", "fullHeight", "halfRowHigher", "options",
                      "flags"},
                  where);
        static const std::map<std::string, int> kTypes = {{"fixed", 0}, {"custom", 1}, {"random", 2}, {"towardHero", 3}};
        // The move type is one of fixed, custom, random or towardHero, stored as 0 to 3.
        if (r.contains("type")) m.moveType = (uint8_t)named(r["type"], kTypes, where + ".type");
        if (r.contains("speed")) m.speed = (uint8_t)integerIn(r["speed"], 0, 255, where + ".speed");
        if (r.contains("frequency")) m.frequency = (uint8_t)integerIn(r["frequency"], 0, 255, where + ".frequency");
        if (r.contains("animSpeed")) m.animSpeed = (uint8_t)integerIn(r["animSpeed"], 0, 255, where + ".animSpeed");
        if (r.contains("options")) m.pageOptions = (uint8_t)integerIn(r["options"], 0, 255, where + ".options");
        if (r.contains("flags")) m.routeFlags = (uint8_t)integerIn(r["flags"], 0, 255, where + ".flags");
        // A named flag present as true sets its bit and one present as false clears it; an absent
        // one leaves the byte as it is.
        auto bit = [&](uint8_t& byte, const char* key, int b) {
            if (!r.contains(key)) return;
            if (flag(r, key, where)) byte |= (uint8_t)(1 << b);
            else byte &= (uint8_t)~(1 << b);
        };
        // The bits are applied after "options" and "flags", so named flags win over the whole
        // byte. With page defaults, "walkAnim": false turns options 3 into 1.
        bit(m.routeFlags, "repeat", 0);
        bit(m.routeFlags, "skip", 1);
        bit(m.routeFlags, "wait", 2);
        bit(m.pageOptions, "stepAnim", 0);
        bit(m.pageOptions, "walkAnim", 1);
        bit(m.pageOptions, "directionFix", 2);
        bit(m.pageOptions, "passThrough", 3);
        bit(m.pageOptions, "onTop", 4);
        bit(m.pageOptions, "fullHeight", 5);
        bit(m.pageOptions, "halfRowHigher", 6);
        static const json kNone = json::array();
        // An object without "commands" gives an empty route.
        commands = r.contains("commands") ? &r["commands"] : &kNone;
    }
    if (!commands->is_array()) fail(where, "a route is a list of route commands or an object with \"commands\"");
    // Paths name ".commands" only when the route was written as an object, so errors point to
    // where the list really is.
    const std::string cw = r.is_object() ? where + ".commands" : where;
    if (commands->size() > (size_t)data::kMaxRouteCommands) fail(cw, "too many route commands");
    for (size_t i = 0; i < commands->size(); ++i)
        m.commands.push_back(routeCommand((*commands)[i], cw + "[" + std::to_string(i) + "]"));
    return m;
}

// Assembles one script starting at baseIndent. Jumps are checked against this script's labels
// alone, after every command has been read.
data::CommandList assembleScript(const json& script, const std::string& where, const AssembleOptions& options) {
    data::CommandList out;
    Assembler a(out, options.references);
    a.body(script, options.baseIndent, where);
    a.checkJumps();
    // The optional closing empty command is added after the jump check, at the base indent.
    if (options.endWithEmptyCommand) a.emit(options.baseIndent, {0}, {}, where);
    return out;
}

} // namespace authoring
