/*
 * Turns JSON scripts into command lists and compares a one-line text dump of each command against
 * expected strings, one parameterized case per form of command. Further tests cover the closing
 * empty command, Shift-JIS texts, error messages that begin with the JSON path, the nesting limit,
 * the table of value names, move routes, and the common-event files that buildGame writes. Value
 * names such as V3 or Self0 become the numeric ids that ValueNames.Table lists, and the expected
 * dumps use those ids.
 */
#include "authoring/ScriptAssembler.h"

#include "authoring/CommonEventWriter.h"
#include "authoring/GameBuilder.h"
#include "core/Text.h"
#include "data/CommonEvent.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using nlohmann::json;

namespace {

// One line per command: "indent: code args... | texts".
std::vector<std::string> dump(const data::CommandList& list) {
    // Each int is written after a space and each string after " |", so an empty string leaves a
    // bare "|" at the end, as in "0: 122 3000001 257 3000002 |".
    std::vector<std::string> out;
    for (const auto& c : list) {
        std::string s = std::to_string(c.indent) + ":";
        for (int32_t v : c.ints) s += " " + std::to_string(v);
        for (const auto& t : c.strings) s += " |" + t;
        if (c.route) s += " +route";
        out.push_back(s);
    }
    return out;
}

std::vector<std::string> assemble(const char* text) {
    // With these arguments the list has no closing "0: 0" command, which the default call in
    // ListsEndWithAnEmptyCommand appends; the path "script" begins every error message.
    return dump(authoring::assembleScript(json::parse(text), "script", {0, false}));
}

struct Case {
    const char* script;
    std::vector<std::string> expected;
};

// Lets gtest print a failing parameter as its JSON script instead of as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.script; }

class Forms : public ::testing::TestWithParam<Case> {};

TEST_P(Forms, Assemble) { EXPECT_EQ(assemble(GetParam().script), GetParam().expected) << GetParam().script; }

// Bodies sit one indent deeper than their opener and are followed by a closing command at the
// outer indent: 499 after an if or a choice, 498 after a loop, even for a repeat with no body.
INSTANTIATE_TEST_SUITE_P(
    Flow, Forms,
    ::testing::Values(
        Case{R"([{"if": ["V3", ">", 5], "then": [{"wait": 1}], "else": ["break"]}])",
             {"0: 111 1 2000003 5 16", "0: 401 1", "1: 180 1", "0: 402 0", "1: 171", "0: 499"}},
        // A name on the right is read as a value: no literal flag.
        Case{R"([{"if": [["V1", "==", "V2"], ["Sys3", "&", 4]], "branches": [["end"], []]}])",
             {"0: 111 2 2000001 2000002 2 9000003 4 22", "0: 401 1", "1: 172", "0: 401 2", "0: 499"}},
        Case{R"([{"ifText": [["S1", "contains", "ab"], ["S2", "!=", {"var": "S3"}]], "branches": [[], ["quit"]]}])",
             {"0: 112 2 539870913 288212674 0 3000003 |ab |", "0: 401 1", "0: 401 2", "1: 175", "0: 499"}},
        Case{R"([{"loop": [{"repeat": "V1", "do": ["continue", {"loop": ["break"]}]}]}])",
             {"0: 170", "1: 179 2000001", "2: 176", "2: 170", "3: 171", "2: 498", "1: 498", "0: 498"}},
        Case{R"([{"repeat": 0}, {"label": "top"}, {"jump": "top"}, "title", "waitMoves", {"erase": 3, "fade": 10}, "erase"])",
             {"0: 179 0", "0: 498", "0: 212 |top", "0: 213 |top", "0: 174", "0: 202", "0: 173 3 10", "0: 173 -1 0"}},
        Case{R"([{"message": "Hi"}, {"choices": ["a", "b"], "cancel": "branch", "branches": [["end"]], "onCancel": ["quit"]}])",
             {"0: 101 |Hi", "0: 102 2 |a |b", "0: 420 2", "1: 172", "0: 420 3", "0: 421 0", "1: 175", "0: 499"}},
        Case{R"([{"choices": ["a"], "cancel": 0, "onLeft": [], "onRight": ["end"]}, "closeMessage", "stopChoices"])",
             {"0: 102 801 |a", "0: 420 2", "0: 420 100", "0: 420 101", "1: 172", "0: 499", "0: 105", "0: 104"}}));

// For set V3 = 5 the flags are 12, that is 4 | 8 with assignment and calculation 0; "+=" in the
// next case adds 1 << 8 = 256. "range" and a database target add trailing ints after the flags.
INSTANTIATE_TEST_SUITE_P(
    Variables, Forms,
    ::testing::Values(
        // 121: target, A, B, flags (assignment << 8, calculation << 12, 4 / 8 literal operands).
        Case{R"([{"set": "V3", "=": 5}])", {"0: 121 2000003 5 0 12"}},
        Case{R"([{"set": "V1:7", "+=": "V2", "clamp": true}])", {"0: 121 2100007 2000002 0 265"}},
        Case{R"([{"set": "V3", "/=": ["V1", "rand", 6], "real": true}])", {"0: 121 2000003 2000001 6 25610"}},
        Case{R"([{"set": "Self2", "abs=": [1, "%", "CSelf4"], "refTarget": true, "refA": true, "refB": true}])",
             {"0: 121 1100002 1 1600004 18548"}},
        Case{R"([{"set": "V10", "=": 0, "range": 3}])", {"0: 121 2000010 0 0 65548 3"}},
        Case{R"([{"set": {"cdb": [2, "V1", 4]}, "-=": 1}])", {"0: 121 1100000000 1 0 524 2 2000001 4"}},
        // Text into a string place comes from operand B.
        Case{R"([{"set": "S1", "=": "S2"}, {"set": "CSelf6", "+=": "SysS3"}])",
             {"0: 121 3000001 0 3000002 0", "0: 121 1600006 0 9900003 256"}},
        // 124: target, flags (source << 12, query << 16), two parameters.
        Case{R"([{"set": "V1", "=": {"character": "hero", "field": "direction"}}])", {"0: 124 2000001 4096 -2 5"}},
        Case{R"([{"set": "V1", "max=": {"tileAt": [3, "V2"], "query": "event"}, "halfTiles": true}])",
             {"0: 124 2000001 75296 3 2000002"}},
        Case{R"([{"set": "V1", "=": {"other": "mapWidth"}}, {"set": "V2", "=": {"picture": 5, "field": "zoom"}}])",
             {"0: 124 2000001 12288 15 0", "0: 124 2000002 16384 5 7"}},
        // 122: target, flags (source kind, operation << 8), source variable; texts.
        Case{R"([{"setText": "S1", "=": "x\\v[1]"}, {"setText": "S1", "+=": {"var": "S2"}}])",
             {"0: 122 3000001 0 0 |x\\v[1]", "0: 122 3000001 257 3000002 |"}},
        Case{R"([{"setText": "S1", "replace": "a", "with": "b"}, {"setText": "S1", "=": {"input": 8, "cancel": true}}])",
             {"0: 122 3000001 2304 0 |a |b", "0: 122 3000001 4099 8 |"}}));

// "code" writes a command as given: a number or a name picks the code, args pass through the value
// names, and an explicit indent replaces the computed one (7: 0), while the sibling "end" keeps
// depth 1.
INSTANTIATE_TEST_SUITE_P(
    CallsAndRaw, Forms,
    ::testing::Values(
        Case{R"([{"callCommon": 3, "args": [1, "V2"], "texts": ["S1"]}])", {"0: 210 500003 18 1 2000002 3000001"}},
        Case{R"([{"callCommon": {"relative": 0}}, {"callCommon": "V9"}, {"reserveCommon": 2}])",
             {"0: 210 600100 0", "0: 210 2000009 0", "0: 211 500002 0"}},
        Case{R"([{"callEvent": "self"}, {"callEvent": 4, "page": 1}, {"reserveEvent": 4}])",
             {"0: 210 -1 -1", "0: 210 4 1", "0: 211 4 0"}},
        Case{R"([{"callByName": "Hello", "args": [7], "expand": true}])", {"0: 300 0 257 7 |Hello"}},
        Case{R"([{"code": 150, "args": [1, "V2", -3], "strings": ["pic.png"]}, {"code": "shake", "args": [5]}])",
             {"0: 150 1 2000002 -3 |pic.png", "0: 280 5"}},
        Case{R"([{"code": 999, "do": [{"code": 0, "indent": 7}, "end"]}, {"moveRoute": "hero", "route": ["down"]}])",
             {"0: 999", "7: 0", "1: 172", "0: 201 -2 +route"}}));

// The default call appends a closing empty command at indent 0, so even an empty script gives one
// command.
TEST(ScriptAssembler, ListsEndWithAnEmptyCommand) {
    auto list = authoring::assembleScript(json::parse(R"([{"loop": ["break"]}])"));
    EXPECT_EQ(dump(list), (std::vector<std::string>{"0: 170", "1: 171", "0: 498", "0: 0"}));
    EXPECT_EQ(dump(authoring::assembleScript(json::array())), std::vector<std::string>{"0: 0"});
}

TEST(ScriptAssembler, TextsBecomeShiftJis) {
    auto list = authoring::assembleScript(json::parse(R"([{"message": "こんにちは"}])"));
    // Texts are stored already encoded, so they are compared with core::sjis of the source text.
    EXPECT_EQ(list[0].text(0), core::sjis("こんにちは"));
}

// Paths name every step down to the mistake, as script[1].then[0] for a command inside a branch;
// messages are matched as prefixes.
TEST(ScriptAssembler, MistakesNameTheirPlace) {
    const std::pair<const char*, const char*> cases[] = {
        {R"([{"wait": 1}, {"if": ["V1", ">", 1], "then": [{"set": "V1", "=": 1, "valeu": 2}]}])",
         "script[1].then[0]: unknown field 'valeu'"},
        {R"(["brake"])", "script[0]: unknown keyword 'brake'"},
        {R"([{"wait": 1, "message": "x"}])", "script[0]: one command per object"},
        {R"([{"set": "W3", "=": 1}])", "script[0].set: 'W3' is not a value"},
        {R"([{"set": "V100000", "=": 1}])", "script[0].set: 'V100000': a number in it is too large"},
        {R"([{"set": "V1:2:3", "=": 1}])", "script[0].set: 'V1:2:3' has the wrong number of parts"},
        {R"([{"set": "V1", "=": 1, "+=": 2}])", "script[0]: one operation per command"},
        {R"([{"if": [["V1", ">", 1], ["V2", ">", 1]], "then": []}])", "script[0].then: with several conditions"},
        {R"([{"if": ["V1", "=>", 1], "then": []}])", "script[0].if[0][1]: unknown name '=>'"},
        {R"([{"moveRoute": -2, "route": ["jumpp"]}])", "script[0].route[0]: unknown route command 'jumpp'"},
        {R"([{"message": "✓"}])", "script[0].message: the text has characters that Shift-JIS cannot hold"},
        {R"([{"wait": 1.5}])", "script[0].wait: a whole number is expected"},
    };
    for (const auto& [script, message] : cases) {
        try {
            authoring::assembleScript(json::parse(script));
            ADD_FAILURE() << "no error for " << script;
        } catch (const authoring::DescriptionError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what();
        }
    }
}

// 256 nested loops put the innermost "end" at indent 256, one past the largest value a byte holds.
TEST(ScriptAssembler, NestingDeeperThanAnIndentByteIsRefused) {
    json script = json::array({"end"});
    for (int i = 0; i < 256; ++i) script = json::array({json{{"loop", script}}});
    EXPECT_THROW(authoring::assembleScript(script), authoring::DescriptionError);
}

TEST(ValueNames, Table) {
    const std::pair<json, int32_t> cases[] = {
        {5, 5},                   {-3, -3},                  {"1234567", 1234567},     {"V0", 2000000},
        {"v42", 2000042},         {"V3:5", 2300005},         {"S2", 3000002},          {"Self4", 1100004},
        {"MapSelf12:3", 1000123}, {"CSelf3", 1600003},       {"CSelf2:7", 15000207},   {"Sys10", 9000010},
        {"SysS3", 9900003},       {"Rand6", 8000006},        {"EvPos1:0", 9100010},    {"HeroPos2", 9180002},
        {"SelfPos4", 9190004},    {"UDB1:2:3", 1001000203},  {"CDB0:5:1", 1100000501}, {"SDB7:0:2", 1307000002},
        {"hero", -2},             {"self", -1},              {"follower1", -3},        {"follower3", -5},
    };
    for (const auto& [v, id] : cases) EXPECT_EQ(authoring::valueId(v, "v"), id) << v;
}

// The third argument true reads the object as a page route, so frequency 3 is filled in although
// the JSON never names it. The plain array form below leaves speed and route flags at 0.
TEST(Routes, CommandFormsAndPageDefaults) {
    auto r = authoring::assembleRoute(
        json::parse(R"({"commands": ["up", "faceHero", {"jump": [1, -1]}, {"wait": 10}, {"restPattern": 2},
                                     {"assign": ["V1", "Self0"]}, {"code": 99, "args": [1], "text": "t"}],
                        "repeat": true, "wait": true, "type": "custom", "speed": 5, "directionFix": true})"),
        "route", true);
    EXPECT_EQ(r.moveType, 1);
    EXPECT_EQ(r.speed, 5);
    EXPECT_EQ(r.frequency, 3);
    EXPECT_EQ(r.pageOptions, 3 | 4);
    EXPECT_EQ(r.routeFlags, 2 | 1 | 4);
    ASSERT_EQ(r.commands.size(), 7u);
    EXPECT_EQ(r.commands[0].code, 3);
    EXPECT_EQ(r.commands[1].code, 26);
    EXPECT_EQ(r.commands[2].code, 21);
    EXPECT_EQ(r.commands[2].args, (std::vector<int32_t>{1, -1}));
    EXPECT_EQ(r.commands[3].code, 47);
    EXPECT_EQ(r.commands[4].code, 52);
    // Route arguments go through the value names too: V1 and Self0 become 2000001 and 1100000.
    EXPECT_EQ(r.commands[5].args, (std::vector<int32_t>{2000001, 1100000}));
    EXPECT_EQ(r.commands[6].text, "t");
    auto plain = authoring::assembleRoute(json::parse(R"(["down"])"), "route");
    EXPECT_EQ(plain.speed, 0);
    EXPECT_EQ(plain.routeFlags, 0);
}

// "number": 3 leaves slots 1 and 2 as unnamed gaps, and the entry after it gets 4, so five events
// are read back. "commonFiles" writes a further file under Data, and a path leaving the game
// folder throws.
TEST(CommonEventSection, BuildsTheFileWithTriggersConditionsAndGaps) {
    testsupport::TempDir dir;
    json d = json::parse(R"({
        "title": "T",
        "commonEvents": [
            {"name": "Start", "trigger": "autorun", "condition": ["V1", "==", 0], "script": [{"set": "V1", "=": 1}]},
            {"number": 3, "name": "Loop", "trigger": "parallelAlways"},
            {"trigger": "parallel", "condition": ["Sys4", "&", 6]}
        ],
        "commonFiles": {"Data\\more.common": [{"name": "Extra"}]}
    })");
    authoring::buildGame(d, dir.path() / "g");
    std::ifstream f(dir.path() / "g" / "Data" / "BasicData" / "CommonEvent.dat", std::ios::binary);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(f)), {});
    auto p = data::parseCommonEventDat(image);
    ASSERT_EQ(p.status, data::CommonEventParse::Status::Ok);
    ASSERT_EQ(p.events.size(), 5u);
    EXPECT_EQ(p.events[0].trigger, 0x21);
    EXPECT_EQ(p.events[0].conditionVariable, 2000001);
    // The one set command plus the closing empty command.
    EXPECT_EQ(p.events[0].commands.size(), 2u);
    EXPECT_TRUE(p.events[1].name.empty());
    EXPECT_EQ(p.events[3].name, "Loop");
    EXPECT_EQ(p.events[3].trigger, 0x23);
    EXPECT_EQ(p.events[4].trigger, 0x62);
    EXPECT_EQ(p.events[4].conditionValue, 6);
    std::ifstream c(dir.path() / "g" / "Data" / "more.common", std::ios::binary);
    std::vector<uint8_t> common((std::istreambuf_iterator<char>(c)), {});
    auto q = data::parseCommonFile(common);
    ASSERT_EQ(q.status, data::CommonEventParse::Status::Ok);
    EXPECT_EQ(q.events[0].name, "Extra");
    EXPECT_THROW(authoring::buildGame(json::parse(R"({"commonFiles": {"../x.common": []}})"), dir.path() / "h"),
                 authoring::DescriptionError);
}

} // namespace
