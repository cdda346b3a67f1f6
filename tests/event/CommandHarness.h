/*
 * Builds a complete event engine for command tests on top of the Store fixture: a command table
 * with every command family installed, a headless kit, and fakes for text expansion, common
 * events, the map and party, game queries and picture or zoom effects. The fakes expose public
 * fields that tests set beforehand and read afterwards, often as call logs in call order. Helpers
 * address integer variable n at 2000000+n and string variable n at 3000000+n.
 */
#pragma once
// The event engine on the real variable store and small databases (see
// EventFixture.h), with characters and game queries whose answers and calls
// the tests look at: for the commands that reach beyond the interpreter.
#include "EventFixture.h"
#include "EventHarness.h"
#include "event/DatabaseCommand.h"
#include "event/EventCalls.h"
#include "event/KeyInput.h"
#include "event/MapCommands.h"
#include "event/PartyAndEffects.h"
#include "event/StringOperation.h"
#include "support/HeadlessKit.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace eventtest {

// "\v[n]" stands for variable n, read from the real store.
class StoreText : public event::TextExpander {
public:
    explicit StoreText(event::ValueStore& s) : store(s) {}
    // Repeatedly finds "\v[", takes the number up to the next "]" and replaces the whole tag with
    // that variable's decimal value, so "+\v[1]" with V1 = 7 becomes "+7". The other arguments are
    // ignored, an unclosed tag stops the loop and leaves the rest as is, and std::stoi throws if
    // the brackets hold no number.
    std::string expand(std::string_view text, int, int, int) override {
        std::string t(text);
        for (size_t at; (at = t.find("\\v[")) != std::string::npos;) {
            size_t end = t.find(']', at);
            if (end == std::string::npos) break;
            int n = std::stoi(t.substr(at + 3, end - at - 3));
            t.replace(at, end - at + 1, std::to_string(store.readInt(2000000 + n)));
        }
        return t;
    }
    // Counts its calls so tests can tell value expansion apart from plain expansion; the result is
    // the same as expand.
    std::string expandValues(std::string_view text, int m, int c, int map) override {
        ++valueExpansions;
        return expand(text, m, c, map);
    }
    event::ValueStore& store;
    int valueExpansions = 0;
};

// Common events by number and name, and ".common" files by name (what a load adds).
class NamedCommons : public TestCommons {
public:
    // Unknown names give -1.
    int findByName(std::string_view name) const override {
        auto it = names.find(std::string(name));
        return it == names.end() ? -1 : it->second;
    }
    // Every call counts in loads, even for an unknown file, which gives -1. A file loaded before
    // returns its recorded first index without appending again. Otherwise its events are appended
    // and the index count() gave before the append is returned; for example, 3 events already
    // present and a 2-event file give 3.
    int loadFile(std::string_view name) override {
        ++loads;
        auto it = files.find(std::string(name));
        if (it == files.end()) return -1;
        auto known = loaded.find(it->first);
        if (known != loaded.end()) return known->second;
        const int first = count();
        for (const TestCommon& e : it->second) events.push_back(e);
        loaded[it->first] = first;
        return first;
    }
    // names maps an event name to its number, files maps a file name to its events, and loaded
    // maps a file to the first index it was given.
    std::map<std::string, int> names;
    std::map<std::string, std::vector<TestCommon>> files;
    std::map<std::string, int> loaded;
    int loads = 0;
};

// Map events with pages, the party and what the commands asked of the map.
class FakeWorld : public event::CharacterWorld {
public:
    // Presence comes from the present set and is independent of whether the event has pages.
    bool exists(int id) const override { return present.count(id) > 0; }
    bool eventOnMap(int n) const override { return pages.count(n) > 0; }
    // Gives -1 for an event that has no entry in pages.
    int pageCount(int n) const override {
        auto it = pages.find(n);
        return it == pages.end() ? -1 : (int)it->second.size();
    }
    // Gives null for an unknown event or an out-of-range page; the pointer refers into pages, so
    // it must not be kept across changes to that event's vector.
    const data::CommandList* pageCommands(int n, int page) const override {
        auto it = pages.find(n);
        if (it == pages.end() || page < 0 || (size_t)page >= it->second.size()) return nullptr;
        return &it->second[(size_t)page];
    }
    // active maps an event number to its active page index; an event with no entry has no active
    // page.
    const data::CommandList* activePageCommands(int n) const override {
        auto a = active.find(n);
        return a == active.end() ? nullptr : pageCommands(n, a->second);
    }
    void requestStart(int n) override { starts.push_back(n); }
    void place(int id, int x, int y) override { placed.push_back({id, x, y}); }
    std::string memberGraphic(int m) const override { return party[(size_t)m]; }
    void setMemberGraphic(int m, std::string_view f) override { party[(size_t)m] = std::string(f); }
    void resetFollowerShadows() override { ++shadowResets; }
    void gatherParty() override { calls.push_back("gather"); }
    void setCopyMode(bool on) override { calls.push_back(on ? "copyOn" : "copyOff"); }
    // calls records these requests as strings in order, such as "opacity128" or, for
    // setTileAttribute(3, 5), "attr3=5".
    void setPartyOpacity(int o) override { calls.push_back("opacity" + std::to_string(o)); }
    void startFlash(int id, int32_t colour, int frames) override { flashes.push_back({id, colour, frames}); }
    void startShake(int id, int ax, int ay, int swings, int half) override { shakes.push_back({id, ax, ay, swings, half}); }
    void setTileAttribute(int t, int32_t a) override { calls.push_back("attr" + std::to_string(t) + "=" + std::to_string(a)); }
    void restoreTileAttributes() override { calls.push_back("restoreAttr"); }
    void changeTileSet(int n) override { calls.push_back("tileSet" + std::to_string(n)); }
    void setTiles(int l, int x, int y, int w, int h, int t) override { tiles.push_back({l, x, y, w, h, t}); }

    std::map<int, std::vector<data::CommandList>> pages;
    std::map<int, int> active;
    std::set<int> present;
    std::vector<int> starts;
    // Each entry holds one call's arguments in parameter order, for example placed holds {id, x,
    // y}.
    std::vector<std::vector<int>> placed, flashes, shakes, tiles;
    std::array<std::string, 6> party;
    std::vector<std::string> calls;
    int shadowResets = 0;
};

class FakeQueries : public event::GameQueries {
public:
    bool screenTransitionActive() const override { return transition; }
    bool messageWindowBusy() const override { return windowBusy; }
    // Tests set these flags to make the engine see a running transition or a busy message window.
    bool transition = false, windowBusy = false;
};

class FakeEffects : public event::EffectTargets {
public:
    void pictureEffect(int first, int last, int type, int a, int b, int c, int frames) override {
        pictureEffects.push_back({first, last, type, a, b, c, frames});
    }
    void mapZoom(int x, int y, int percent, int frames) override { zooms.push_back({x, y, percent, frames}); }
    std::vector<std::vector<int>> pictureEffects, zooms;
};

// Every command of this issue installed; files and text entries on a headless kit.
struct CommandHarness : Store {
    testsupport::HeadlessKit kit;
    core::InputState input;
    StoreText text{store};
    NamedCommons commons;
    FakeWorld world;
    FakeQueries queries;
    FakeEffects effects;
    // Members are initialised in declaration order, so text, commons, world and queries must stay
    // above ctx, and ctx and table above engine, which takes references to them.
    event::EventContext ctx{session, errors, input, store, text, commons, world, queries};
    event::CommandTable table;
    event::EventEngine engine{ctx, table};

    CommandHarness() {
        // Effects are attached through a pointer after construction rather than through the
        // context constructor.
        ctx.effects = &effects;
        event::installFlowControl(table);
        event::installVariableOperations(table);
        event::installDatabaseCommand(table, dbs);
        event::installEventCalls(table);
        event::installStringOperation(table, engine, *kit.kit, state);
        event::installKeyInput(table, engine, state);
        event::installMapCommands(table, state);
        event::installPartyAndEffects(table, state);
        // The name indexes of all three databases are built so that database commands can choose
        // types, entries and items by name.
        for (auto* db : {&dbs.user, &dbs.changeable, &dbs.system}) db->buildNameIndex();
    }
    // Runs `list` on the main interpreter for `frames` frames.
    void run(const data::CommandList& list, int frames = 1) {
        // The list starts on the main interpreter with no event or page (-1, -1).
        engine.main().startCopy(list, -1, -1);
        for (int i = 0; i < frames; ++i) engine.runFrame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame();
    }
    int32_t var(int n) { return store.readInt(2000000 + n); }
    void setVar(int n, int32_t v) { store.writeInt(2000000 + n, v); }
    // Strings are stored in CP932; str converts them to UTF-8 for comparison, and setStr converts
    // the other way with core::sjis.
    std::string str(int n) { return kit::cp932ToUtf8(store.readString(3000000 + n)); }
    void setStr(int n, std::string_view utf8) { store.writeString(3000000 + n, core::sjis(utf8)); }
    std::vector<std::string> screens() const { return errors.messages; }
};

} // namespace eventtest
