#include "event/EventCalls.h"

#include "core/ErrorReporter.h"
#include "core/Session.h"
#include "core/Text.h"
#include "event/CommandFiles.h"
#include "event/CommandTable.h"
#include "event/EventContext.h"
#include "event/Interpreter.h"

#include <algorithm>

namespace event {

namespace {

constexpr int32_t kCommonBase = 500000;
constexpr int32_t kRelativeBase = 600000;
constexpr int32_t kRelativeSelf = 600100;
// Self variables of common event n: 15000000 + n x 100 + slot, texts from slot 5.
constexpr int64_t kCommonSelfBase = 15000000;
constexpr int32_t kMaxCommonSelfEvent = 9999;

void testPlayError(Interpreter& in, const std::string& second) {
    EventContext& ctx = in.context();
    if (ctx.session.testMode) ctx.errors.showErrorScreen(core::sjis("【テストプレイ専用エラー】"), second, "");
}

// The n integer and m text arguments of a call, read with the caller's forms and
// stored one after the other into the callee's self variables. A callee beyond
// the self-variable addresses has no places to receive them.
void passArguments(Interpreter& in, const data::EventCommand& c, int32_t callee) {
    ValueStore& store = in.context().values;
    const int n = c.arg(2) & 15, m = (c.arg(2) >> 4) & 15;
    const bool addressable = callee >= 0 && callee <= kMaxCommonSelfEvent;
    const int64_t base = kCommonSelfBase + (int64_t)callee * 100;
    for (int j = 0; j < n; ++j) {
        const int32_t v = in.readInt(c.arg(3 + (size_t)j));
        if (addressable) store.writeInt((int32_t)(base + j), v);
    }
    for (int j = 0; j < m; ++j) {
        const std::string s = in.readString(c.arg(3 + (size_t)n + (size_t)j));
        if (addressable) store.writeString((int32_t)(base + 5 + j), s);
    }
}

bool startCommonChild(Interpreter& in, int32_t number) {
    const data::CommandList* list = in.context().commonEvents.commands(number);
    return list && in.startChild(list, in.mapEvent(), number);
}

bool callEvent(Interpreter& in, const data::EventCommand& c) {
    EventContext& ctx = in.context();
    const int32_t given = in.readInt(c.arg(1));
    if (given < kCommonBase) {
        const int32_t event = given == -1 ? in.mapEvent() : given;
        const int32_t page = in.readInt(c.arg(2));
        const int pages = ctx.characters.pageCount(event);
        if (pages < 0 || page >= pages) {
            testPlayError(in, core::formatText("存在しないマップEv%d,ページ%dを呼び出そうとしました",
                                               {given, (int64_t)page + 1}));
            return true;
        }
        const data::CommandList* list =
            page < 0 ? ctx.characters.activePageCommands(event) : ctx.characters.pageCommands(event, page);
        if (list) in.startChildCopy(*list, event, -1);
        return true;
    }
    const int32_t number = commonEventOf(given, in.commonEvent(), ctx.commonEvents.count());
    if (number < 0 || number >= ctx.commonEvents.count()) {
        testPlayError(in, core::formatText("存在しないコモンEv%dを呼び出そうとしました", {given % kCommonBase}));
        return true;
    }
    passArguments(in, c, number);
    startCommonChild(in, number);
    return true;
}

bool reserveEvent(Interpreter& in, const data::EventCommand& c) {
    EventContext& ctx = in.context();
    const int32_t given = in.readInt(c.arg(1));
    if (given >= kCommonBase) {
        // A number beyond the table is kept; the main interpreter finds nothing to start.
        ctx.reservedCommonEvent = commonEventOf(given, in.commonEvent(), ctx.commonEvents.count());
        return true;
    }
    const int pages = ctx.characters.pageCount(given);
    if (pages >= 0 && in.readInt(c.arg(2)) < pages) ctx.characters.requestStart(given);
    return true;
}

bool callByName(Interpreter& in, const data::EventCommand& c) {
    EventContext& ctx = in.context();
    std::string name = c.text(0);
    if (c.arg(2) & 0x100)
        name = ctx.text.expandValues(name, in.mapEvent(), in.commonEvent(), ctx.session.currentMap);
    const int number =
        name.find(".common") == std::string::npos ? ctx.commonEvents.findByName(name) : ctx.commonEvents.loadFile(name);
    // A file without events is remembered, yet there is nothing to call.
    if (number < 0 || number >= ctx.commonEvents.count()) return true;
    passArguments(in, c, number);
    startCommonChild(in, number);
    return true;
}

} // namespace

int32_t commonEventOf(int32_t v, int32_t caller, int count) {
    if (v < kCommonBase) return -1;
    if (v < kRelativeBase) return v - kCommonBase;
    // An empty table leaves -1, which names no common event.
    const int64_t relative = (int64_t)caller + v - kRelativeSelf;
    return (int32_t)std::max<int64_t>(std::min<int64_t>(relative, count - 1), count > 0 ? 0 : -1);
}

void installEventCalls(CommandTable& table) {
    table.install(210, callEvent);
    table.install(211, reserveEvent);
    table.install(300, callByName);
}

std::optional<CommandFile> callByNameFile(const data::EventCommand& c) {
    if (c.code() != 300) return std::nullopt;
    const std::string& name = c.text(0);
    const bool expanded = (c.arg(2) & 0x100) != 0;
    // Without expansion the name is what it says; with it, a ".common" may come from a value.
    if (!expanded && name.find(".common") == std::string::npos) return std::nullopt;
    CommandFile f;
    f.use = CommandFile::Use::CommonFile;
    f.text = name;
    f.valueCodes = expanded;
    return f;
}

} // namespace event
