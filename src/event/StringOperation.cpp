/*
 * Installs command 122, which builds a string from a literal, a place, a place or its address, or
 * a one-line text entry, applies one operation to it and writes the result to the target place.
 * StringOperation holds everything one run needs: run decodes the flags, reads the target's text
 * for operations that edit it, computes the source, applies the operation and writes back a string
 * or, for an integer target, a number. A text entry stays open on the interpreter; the engine
 * calls pollTextEntry each frame until it ends, while GameState's textEntryState tells key input
 * that the keys are taken.
 */
#include "event/StringOperation.h"

#include "core/ErrorReporter.h"
#include "core/Session.h"
#include "core/Text.h"
#include "data/Database.h"
#include "event/CommandFiles.h"
#include "event/CommandTable.h"
#include "event/EventContext.h"
#include "event/EventEngine.h"
#include "event/GameState.h"
#include "event/Interpreter.h"
#include "event/VariableOperations.h"
#include "kit/Encoding.h"
#include "kit/Kit.h"

#include <algorithm>
#include <vector>

namespace event {

namespace {

enum Source { kLiteral = 0, kPlace = 1, kPlaceOrAddress = 2, kTextEntry = 3 };
enum Operation {
    kAssign = 0,
    kAppend = 1,
    kFirstLine = 2,
    kCutFirstLine = 3,
    kCutFirstCharacter = 4,
    kReadFile = 5,
    kWriteFile = 6,
    kListFolder = 7,
    kRemoveAll = 8,
    kReplaceAll = 9,
};

constexpr std::string_view kNoFile = "<NoFile>";

// A lead byte here is the first byte of a two-byte cp932 character.
bool isLead(char c) { return kit::cp932CharLength((unsigned char)c) == 2; }

// Which bytes start a character.
std::vector<bool> characterStarts(std::string_view s) {
    std::vector<bool> starts(s.size(), false);
    // Trail bytes of two-byte characters stay false; a lead byte at the very end marks only
    // itself.
    for (size_t i = 0; i < s.size(); i += (size_t)kit::cp932CharLength((unsigned char)s[i])) starts[i] = true;
    return starts;
}

// The prefix function of a pattern: for each length, the longest proper prefix that is also a suffix.
std::vector<size_t> prefixFunction(std::string_view p) {
    std::vector<size_t> pi(p.size(), 0);
    // For "abab" the values are 0, 0, 1, 2.
    for (size_t i = 1, k = 0; i < p.size(); ++i) {
        while (k > 0 && p[i] != p[k]) k = pi[k - 1];
        if (p[i] == p[k]) ++k;
        pi[i] = k;
    }
    return pi;
}

// One step of the pattern automaton from state s (characters of the pattern matched).
size_t advance(std::string_view p, const std::vector<size_t>& pi, size_t s, char c) {
    while (s > 0 && (s == p.size() || p[s] != c)) s = pi[s - 1];
    // From a full match (s equal to the pattern size) the state falls back first, so overlapping
    // matches are found: pattern "aa" on "aaa" reaches 2 after both the second and the third byte.
    return p[s] == c ? s + 1 : s;
}

std::string withoutCr(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != '\r') out += c;
    return out;
}

class StringOperation {
public:
    StringOperation(Interpreter& in, const data::EventCommand& c, kit::Kit& kit, GameState& state)
        : in_(in), c_(c), ctx_(in.context()), kit_(kit), state_(state) {}

    void run() {
        const int32_t flags = c_.arg(2);
        // With 0x10, argument 1 names a place that holds the target's id; otherwise argument 1 is
        // the target.
        const int32_t target = (flags & 0x10) ? in_.readInt(c_.arg(1)) : c_.arg(1);
        // The source is bits 0..3 and the operation bits 8..11 of argument 2.
        const int source = flags & 15, op = (flags >> 8) & 15;
        std::string cur, src;
        // Only these four operations start from the target's text; for the others cur stays empty,
        // so the result is the source alone.
        if (op == kAppend || op == kWriteFile || op == kRemoveAll || op == kReplaceAll) cur = in_.readString(target);
        bool entryRefused = false;
        std::string cancelText;
        switch (source) {
            case kLiteral: src = in_.expand(c_.text(0)); break;
            case kPlace: src = in_.readString(c_.arg(3)); break;
            case kPlaceOrAddress:
                // For kPlaceOrAddress an integer place holds the id of the string to read; a
                // string place is read directly.
                src = ctx_.values.isIntegerId(c_.arg(3)) ? in_.readString(in_.readInt(c_.arg(3)))
                                                         : in_.readString(c_.arg(3));
                break;
            case kTextEntry:
                // A text entry writes nothing it was typed now: cancelText takes cur, which holds
                // the target's text only for the operations that read it, and cur and src are
                // emptied, so the target is written empty until the entry ends.
                entryRefused = !openTextEntry(flags, target, cur);
                cancelText = cur;
                cur.clear();
                src.clear();
                break;
            default: break;
        }
        switch (op) {
            case kFirstLine:
            // CR bytes are dropped before the first LF is searched, and the rest a cut writes back
            // is also free of CR.
            case kCutFirstLine: src = firstLine(withoutCr(src), op == kCutFirstLine, source); break;
            case kCutFirstCharacter: src = firstCharacter(src, source); break;
            case kReadFile: src = readFile(src); break;
            // Writing a file leaves the target unchanged: the source is the file name and cur, the
            // target's text, is the content.
            case kWriteFile: return writeFile(src, cur);
            case kListFolder: src = listFolder(src); break;
            case kRemoveAll:
                // An empty pattern leaves the text as it was; the source is emptied so that only
                // the edited text is written back.
                if (!src.empty()) cur = removeAll(cur, src);
                src.clear();
                break;
            case kReplaceAll:
                if (!src.empty()) cur = replaceAll(cur, src, c_.text(1));
                src.clear();
                break;
            default: break;
        }
        // Escape codes in the operation's result are expanded before it is appended; cur itself is
        // not expanded here.
        cur += in_.expand(src);
        // An integer target gets the text converted by textToInt.
        if (ctx_.values.isIntegerId(target)) in_.writeInt(target, textToInt(cur));
        else in_.writeString(target, cur);
        // An entry that cannot be opened is cancelled at once.
        if (entryRefused) in_.writeString(target, cancelText);
    }

private:
    // The place a cut writes its rest to.
    int32_t sourcePlace(int source, bool byText) {
        const int32_t place = c_.arg(3);
        // With kPlace the rest goes back to argument 3 itself; with kPlaceOrAddress, to the
        // address the place holds, unless it is a string place.
        if (source == kPlace) return place;
        const bool stringPlace =
            byText ? in_.readString(place) != data::kNoStringText : !ctx_.values.isIntegerId(place);
        return stringPlace ? place : in_.readInt(place);
    }

    std::string firstLine(const std::string& src, bool cut, int source) {
        // Without a LF the whole text is the first line and the rest is empty.
        const size_t lf = src.find('\n');
        // A literal or text-entry source has no place to take the rest, so only the first line is
        // returned.
        if (cut && (source == kPlace || source == kPlaceOrAddress))
            in_.writeString(sourcePlace(source, false), lf == std::string::npos ? std::string() : src.substr(lf + 1));
        return src.substr(0, lf);
    }

    std::string firstCharacter(const std::string& src, int source) {
        // A lead byte takes two bytes unless the text ends after it; an empty text gives an empty
        // character and an empty rest.
        const size_t n = std::min<size_t>(!src.empty() && isLead(src[0]) ? 2 : 1, src.size());
        if (source == kPlace || source == kPlaceOrAddress) in_.writeString(sourcePlace(source, true), src.substr(n));
        return src.substr(0, n);
    }

    // The whole file up to its first zero byte, from where the player writes
    // first (the user's folder when the game folder cannot be written), then from
    // the game's files; paths that would leave the game folder read as missing.
    std::string readFile(const std::string& name) {
        auto bytes = kit_.userFiles().readAll(name, kit_.files());
        // A file that cannot be read gives the text kNoFile rather than an empty string.
        if (!bytes) return std::string(kNoFile);
        std::string text(bytes->begin(), bytes->end());
        // Without a zero byte find gives npos, so substr keeps the whole text.
        return text.substr(0, text.find('\0'));
    }

    void writeFile(const std::string& name, const std::string& content) {
        core::ErrorReporter& errors = ctx_.errors;
        const bool test = ctx_.session.testMode;
        // Errors for an empty name or a name with ':' or '..' are shown only in test mode; outside
        // it the write is skipped without a message.
        if (name.empty()) {
            if (test)
                errors.showErrorScreen(
                    core::sjis("[文字列操作] テスト専用エラー:書き込み先が空欄です。ファイル出力しませんでした。"),
                    errors.errorLocationLine(), "");
            return;
        }
        if (name.find(':') != std::string::npos || name.find("..") != std::string::npos) {
            if (test)
                errors.showErrorScreen(
                    core::sjis("[文字列操作] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。"),
                    core::sjis("ゲームフォルダ外部にはファイル出力できません。"), errors.errorLocationLine());
            return;
        }
        // Any other way out of the game folder (a leading "\", a link) is refused by the folder itself.
        const std::string bytes = withCrLf(content);
        // A failed write is reported even outside test mode, with the file name as the second
        // line.
        if (!kit_.userFiles().writeAll(name, bytes.data(), bytes.size()))
            errors.showErrorScreen(core::sjis("ファイルを出力できませんでした、アクセス制限されている可能性があります"),
                                   name, "");
    }

    // The entries of a folder of the game folder (and of the user's folder that
    // takes the files the player writes), joined with LF; a last part
    // with "*" or "?" lists only the names it matches. A missing folder lists nothing.
    std::string listFolder(const std::string& path) {
        std::string folder = path, pattern = "*";
        size_t cut = std::string::npos;
        // The scan steps by character, so a trail byte equal to a backslash is not taken for a
        // separator; cut ends at the last separator.
        for (size_t i = 0; i < path.size(); i += (size_t)kit::cp932CharLength((unsigned char)path[i]))
            if (path[i] == '\\' || path[i] == '/') cut = i;
        const std::string last = cut == std::string::npos ? path : path.substr(cut + 1);
        // Only a last part with a wildcard is split off as the pattern: "maps\*.txt" lists "*.txt"
        // in "maps", while "maps\data" lists everything in "maps\data".
        if (last.find_first_of("*?") != std::string::npos) {
            pattern = last;
            folder = cut == std::string::npos ? std::string() : path.substr(0, cut);
        }
        std::string out;
        for (const kit::GameFolder::Entry& e : kit_.userFiles().list(folder, pattern)) {
            if (!out.empty()) out += '\n';
            out += e.name;
        }
        return out;
    }

    // False when no entry could be opened.
    bool openTextEntry(int32_t flags, int32_t target, const std::string& cancelText) {
        // The state is set to 1 before the entry exists, so key input is blocked from now on; a
        // failed create sets it to -1.
        state_.textEntryState = 1;
        // The byte limit is read from argument 3 and clamped to 1..kMaxBytes.
        const int maxBytes = std::clamp(in_.readInt(c_.arg(3)), 1, kit::TextEntries::kMaxBytes);
        kit::TextEntries& entries = kit_.textEntries();
        // Flag 0x1000 is passed to the entry as its second setting, and the default font size is
        // multiplied by the session's screen scale.
        const int handle = entries.create(maxBytes, (flags & 0x1000) != 0,
                                          state_.defaultFontSize * ctx_.session.screenScale);
        if (handle <= 0) {
            state_.textEntryState = -1;
            return false;
        }
        // With 0x2000 the entry starts with the target's current text.
        if (flags & 0x2000) entries.setText(handle, in_.readString(target));
        entries.setActive(handle);
        in_.textEntry.open(entries, handle, target, cancelText);
        return true;
    }

    Interpreter& in_;
    const data::EventCommand& c_;
    EventContext& ctx_;
    kit::Kit& kit_;
    GameState& state_;
};

// One frame of an interpreter's open text entry; true while the player types.
bool pollTextEntry(Interpreter& in, GameState& state) {
    TextEntryWait& wait = in.textEntry;
    kit::TextEntries& entries = *wait.entries();
    // Typing keeps the wait. Finished writes the typed text with each single-byte backslash
    // doubled; any other state writes back the cancel text. Both close the wait before writing and
    // set textEntryState to 0 or -1.
    switch (entries.state(wait.handle())) {
        case kit::TextEntryState::Typing: return true;
        case kit::TextEntryState::Finished: {
            state.textEntryState = 0;
            const std::string typed = doubleBackslashes(entries.text(wait.handle()));
            const int32_t target = wait.target();
            wait.close();
            in.writeString(target, typed);
            return false;
        }
        default: {
            state.textEntryState = -1;
            const std::string cancelText = wait.cancelText();
            const int32_t target = wait.target();
            wait.close();
            in.writeString(target, cancelText);
            return false;
        }
    }
}

} // namespace

std::string removeAll(std::string_view text, std::string_view what) {
    // An empty pattern returns the text unchanged.
    if (what.empty()) return std::string(text);
    // The text is rebuilt byte by byte with the automaton's state beside each
    // byte: a match is removed as soon as it is complete, which is the leftmost
    // one, and matching goes on from the state before it, as if the search had
    // started again from the beginning.
    const std::vector<size_t> pi = prefixFunction(what);
    std::string out;
    std::vector<size_t> states;
    std::vector<bool> starts;
    out.reserve(text.size());
    for (char c : text) {
        // A byte starts a character unless the byte before it started one and is a lead byte.
        const bool start = out.empty() || !(starts.back() && isLead(out.back()));
        const size_t s = advance(what, pi, states.empty() ? 0 : states.back(), c);
        out += c;
        states.push_back(s);
        starts.push_back(start);
        // A match is cut only when it begins at a character start. Removing "ab" from "aabb" gives
        // "": after the first cut the state before it (1) meets the last 'b' and completes a
        // second match.
        if (s == what.size() && starts[out.size() - what.size()]) {
            const size_t keep = out.size() - what.size();
            out.resize(keep);
            states.resize(keep);
            starts.resize(keep);
        }
    }
    return out;
}

std::string replaceAll(std::string_view text, std::string_view what, std::string_view with) {
    if (what.empty()) return std::string(text);
    const std::vector<size_t> pi = prefixFunction(what);
    // Character starts are taken from the original text, since positions refer to it.
    const std::vector<bool> starts = characterStarts(text);
    std::string out;
    size_t from = 0, s = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        s = advance(what, pi, s, text[i]);
        if (s != what.size()) continue;
        const size_t at = i + 1 - what.size();
        // A match that overlaps the last replacement or begins inside a two-byte character is
        // skipped; replacing "aa" with "b" in "aaa" gives "ba".
        if (at < from || !starts[at]) continue;
        out.append(text.substr(from, at - from));
        out.append(with);
        from = i + 1;
    }
    out.append(text.substr(from));
    return out;
}

std::string doubleBackslashes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // A lead byte at the end is taken as one byte. Only single-byte backslashes are doubled,
        // so a trail byte of a two-byte character is never touched.
        const size_t len = std::min<size_t>((size_t)kit::cp932CharLength((unsigned char)text[i]), text.size() - i);
        if (len == 1 && text[i] == '\\') out += '\\';
        out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

std::string withCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A LF already preceded by CR is left alone: "a\nb\r\nc" gives "a\r\nb\r\nc".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

int textEntryToDraw(const Interpreter& in) {
    // The innermost child's entry is the one drawn; the result is 0 when that child has none open,
    // even if an outer interpreter has one.
    const Interpreter* at = &in;
    while (const Interpreter* child = at->child()) at = child;
    return at->textEntry.isOpen() ? at->textEntry.handle() : 0;
}

void installStringOperation(CommandTable& table, EventEngine& engine, kit::Kit& kit, GameState& state) {
    table.install(122, [&kit, &state](Interpreter& in, const data::EventCommand& c) {
        StringOperation(in, c, kit, state).run();
        return true;
    });
    engine.pollTextEntry = [&state](Interpreter& in) { return pollTextEntry(in, state); };
    // Dropping an entry closes it without writing anything to the target and marks the entry state
    // as cancelled (-1).
    engine.dropTextEntry = [&state](Interpreter& in) {
        in.textEntry.close();
        state.textEntryState = -1;
    };
}

std::optional<CommandFile> stringOperationFile(const data::EventCommand& c) {
    // Only the read, write and list operations name a file. A literal name is marked valueCodes
    // because its value codes are expanded when it runs; any other source gives a name from a
    // place.
    if (c.code() != 122) return std::nullopt;
    const int32_t flags = c.arg(2);
    const int source = flags & 15, op = (flags >> 8) & 15;
    CommandFile f;
    switch (op) {
        case kReadFile: f.use = CommandFile::Use::ReadText; break;
        case kWriteFile: f.use = CommandFile::Use::WriteText; break;
        case kListFolder: f.use = CommandFile::Use::ListFolder; break;
        default: return std::nullopt;
    }
    if (source == kLiteral) {
        f.text = c.text(0);
        f.valueCodes = true;
    } else {
        f.fromPlace = true;
    }
    return f;
}

} // namespace event
