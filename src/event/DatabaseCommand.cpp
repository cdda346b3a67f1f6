/*
 * Carries out command 250 on the three databases: the installed handler builds one DatabaseCommand
 * per execution, which unpacks the packed flags argument, turns names into numbers, and then
 * writes, resets or reads cells. A cell is reached through the interpreter's variable store at an
 * absolute address that cellAddress computes from a database's base and the type, entry and item
 * numbers. Both writing and reading combine values through databaseArithmetic, so integer cells
 * and variables share its wrapping 32-bit rules. Any failed lookup or check reports an error and
 * leaves every value unchanged.
 */
#include "event/DatabaseCommand.h"

#include "core/ErrorReporter.h"
#include "core/Text.h"
#include "data/Database.h"
#include "event/CommandTable.h"
#include "event/EventContext.h"
#include "event/Interpreter.h"

namespace event {

namespace {

// Bits 12..15 of the flags argument; any other value makes the command do nothing.
enum Direction { kWrite = 0, kRead = 1 };
enum Operator { kSet = 0, kAppend = 1 };  // the two operators of string cells

// Cell ranges of the three databases, by selector (0 changeable, 1 system, 2 user).
constexpr int32_t kBases[3] = {1100000000, 1300000000, 1000000000};

// Any selector other than 0 or 1 falls to the user database, but run never calls this with a
// selector above 2.
data::Database& selected(data::Databases& dbs, int selector) {
    return selector == 0 ? dbs.changeable : selector == 1 ? dbs.system : dbs.user;
}

// The place of a cell. Numbers beyond the digit groups of a cell address would
// name some other place (type 100 of the changeable database is type 0 of the
// next range): such a cell cannot be reached, and nothing is returned.
bool cellAddress(int32_t base, int32_t t, int32_t e, int32_t i, int32_t* out) {
    // The limits keep each digit group inside its own field. For example, base 1100000000 with
    // type 3, entry 12 and item 5 gives 1100000000 + 3000000 + 1200 + 5 = 1103001205.
    if (t > 99 || e > 9999 || i > 99) return false;
    *out = base + t * 1000000 + e * 100 + i;
    return true;
}

class DatabaseCommand {
public:
    // The command and the databases are held by reference, so the object must not outlive the
    // handler call that creates it.
    DatabaseCommand(Interpreter& in, const data::EventCommand& c, data::Databases& dbs)
        : in_(in), c_(c), ctx_(in.context()), dbs_(dbs) {}

    void run() {
        // The flags pack four fields: bits 0..3 are the source mode, 4..7 the operator, 8..11 the
        // database selector and 12..15 the direction; bits 16..18 ask for name lookups.
        const int32_t flags = c_.arg(4);
        const int selector = (flags >> 8) & 15;
        // Only the three databases have name indexes and cell ranges.
        if (selector > 2) return;
        // The numbers are read through the interpreter and may be replaced by lookUpNames below.
        int32_t t = in_.readInt(c_.arg(1)), e = in_.readInt(c_.arg(2)), i = in_.readInt(c_.arg(3));
        if (!lookUpNames(flags, selected(dbs_, selector), &t, &e, &i)) return;
        // The name lookups always use the selected database, even though write always addresses
        // the changeable range.
        const int op = (flags >> 4) & 15, mode = flags & 15;
        switch ((flags >> 12) & 15) {
            case kWrite: write(t, e, i, op, mode); break;
            case kRead: read(t, e, i, op, mode, selector); break;
            default: break;
        }
    }

private:
    void report(std::string message, std::string second = {}, std::string third = {}) {
        ctx_.errors.showErrorScreen(message, second, third);
    }
    std::string location() const { return ctx_.errors.errorLocationLine(); }

    // The place of a cell, or false with a note for the game's author.
    bool cell(int32_t base, int32_t t, int32_t e, int32_t i, int32_t* q) {
        if (cellAddress(base, t, e, i, q)) return true;
        ctx_.errors.testPlayNote(
            core::formatText("【DB操作】 タイプ%d データ%d 項目%d は番地にできないため、操作しませんでした"
                             "（タイプは99まで、データは9999まで、項目は99まで）",
                             {t, e, i}),
            location());
        return false;
    }

    bool lookUpNames(int32_t flags, const data::Database& db, int32_t* t, int32_t* e, int32_t* i) {
        // Name lookups happen only when at least one of bits 16..18 is set and the command carries
        // texts 0..3. The entry and item lookups use the type as it stands after the type lookup,
        // so a looked-up type feeds the later lookups.
        if (!(flags & 0x70000) || c_.strings.size() < 4) return true;
        if (flags & 0x10000) {
            *t = db.findType(c_.text(1));
            if (*t < 0) {
                report(core::sjis("【DB操作】 以下のタイプ名は存在しません"), c_.text(1), location());
                return false;
            }
        }
        if (flags & 0x20000) {
            *e = db.findEntry(*t, c_.text(2));
            if (*e < 0) {
                report(core::formatText("【DB操作】 タイプ%d  には以下のデータ名は存在しません", {*t}), c_.text(2),
                       location());
                return false;
            }
        }
        if (flags & 0x40000) {
            *i = db.findItem(*t, c_.text(3));
            if (*i < 0) {
                report(core::formatText("【DB操作】 タイプ%d データ%d には以下の項目名は存在しません", {*t, *e}),
                       c_.text(3), location());
                return false;
            }
        }
        return true;
    }

    // Each negative number has its own screen; true when any was shown.
    bool negativeNumbers(int32_t t, int32_t e, int32_t i) {
        // Up to three error screens can appear for one command, one for each negative number.
        bool any = false;
        const char* texts[3] = {"DB操作：タイプ番号がマイナスです！", "DB操作：データ番号がマイナスです！",
                                "DB操作：内容番号がマイナスです！"};
        const int32_t numbers[3] = {t, e, i};
        for (int k = 0; k < 3; ++k) {
            if (numbers[k] >= 0) continue;
            report(core::sjis(texts[k]), location());
            any = true;
        }
        return any;
    }

    // Only the changeable database is reset. The value read from argument 2 decides the scope: if
    // it equals -2, every entry of the type is reset; otherwise only that one entry is.
    void reset() {
        data::Database& db = dbs_.changeable;
        const int32_t type = in_.readInt(c_.arg(1)), entry = in_.readInt(c_.arg(2));
        if (entry != -2) {
            db.resetEntry(type, entry, ctx_.errors);
            return;
        }
        const int n = db.entryCount(type);
        for (int k = 0; k < n; ++k) db.resetEntry(type, k, ctx_.errors);
    }

    void write(int32_t t, int32_t e, int32_t i, int op, int mode) {
        // A raw -2 in argument 2 or 3 turns the whole write into a reset, before any cell or
        // source is checked.
        if (c_.arg(2) == -2 || c_.arg(3) == -2) return reset();
        if (negativeNumbers(t, e, i)) return;
        int32_t q;
        if (!cell(kBases[0], t, e, i, &q)) return;
        const bool integerCell = ctx_.values.isIntegerId(q);
        int32_t cur = 0;
        std::string curText;
        // The cell is read first, whatever the source mode.
        if (integerCell) cur = in_.readInt(q);
        else curText = in_.readString(q);
        // In mode 0 argument 5 is the source address itself. In mode 1 the address is read from
        // the variable that argument 5 names. Mode 2 takes the expanded text 0. Any other mode
        // writes nothing.
        if (mode == 0 || mode == 1) {
            const int32_t s = mode == 0 ? c_.arg(5) : in_.readInt(c_.arg(5));
            const bool integerSource = ctx_.values.isIntegerId(s);
            if (integerCell) {
                if (!integerSource) {
                    if (mode == 0)
                        report(core::sjis("DB書込 ERROR1：変数を格納すべき場所に文字列を代入しようとしました"),
                               location());
                    else
                        report(core::sjis("DB書込 ERROR3.5：変数を格納すべき場所に文字列を代入しようとしました"),
                               core::formatText("代入先 %d", {q}), location());
                    return;
                }
                int32_t result;
                // An operator from 8 to 15 makes databaseArithmetic return false, and the cell
                // keeps its value.
                if (databaseArithmetic(op, cur, in_.readInt(s), &result)) in_.writeInt(q, result);
                return;
            }
            if (integerSource) {
                report(core::sjis(mode == 0 ? "DB書込 ERROR2：文字列を格納すべき場所に変数を代入しようとしました"
                                            : "DB書込 ERROR4：文字列を格納すべき場所に変数を代入しようとしました"),
                       location());
                return;
            }
            // String cells accept only the set and append operators; the other operators leave the
            // cell unchanged.
            if (op == kSet) in_.writeString(q, in_.readString(s));
            else if (op == kAppend) in_.writeString(q, curText + in_.readString(s));
            return;
        }
        if (mode == 2) {
            if (integerCell) {
                report(core::sjis("DB書込 ERROR5：変数を格納すべき場所に文字列を代入しようとしました"), location());
                return;
            }
            const std::string x = in_.expand(c_.text(0));
            if (op == kSet) in_.writeString(q, x);
            else if (op == kAppend) in_.writeString(q, curText + x);
        }
    }

    void read(int32_t t, int32_t e, int32_t i, int op, int mode, int selector) {
        // Here p is the destination variable, and in mode 1 it is found through argument 5.
        const int32_t p = mode == 1 ? in_.readInt(c_.arg(5)) : c_.arg(5);
        // A raw -1 in argument 2 stores the number of entries of the type, and -1 in argument 3
        // the number of items. When both are -1 the item count wins. The type comes straight from
        // argument 1, not from a name lookup.
        if (c_.arg(2) == -1 || c_.arg(3) == -1) {
            const data::Database& db = selected(dbs_, selector);
            const int32_t type = in_.readInt(c_.arg(1));
            int32_t n = 0;
            if (c_.arg(2) == -1) n = db.entryCount(type);
            if (c_.arg(3) == -1) n = db.itemCount(type);
            return store(p, op, n);
        }
        if (negativeNumbers(t, e, i)) return;
        int32_t q;
        if (!cell(kBases[selector], t, e, i, &q)) return;
        if (ctx_.values.isIntegerId(q)) {
            if (!ctx_.values.isIntegerId(p)) {
                report(core::sjis("DB読込 ERROR3：変数を格納すべき場所に文字列を代入しようとしました"),
                       core::formatText("代入先 %d 代入元 %d", {q, p}), location());
                return;
            }
            return store(p, op, in_.readInt(q));
        }
        if (ctx_.values.isIntegerId(p)) {
            report(core::sjis("DB読込 ERROR4：文字列を格納すべき場所に変数を代入しようとしました"), location());
            return;
        }
        // The destination is read before it is written so that append can add to its old text.
        const std::string curText = in_.readString(p);
        if (op == kSet) in_.writeString(p, in_.readString(q));
        else if (op == kAppend) in_.writeString(p, curText + in_.readString(q));
    }

    // The count or cell value is combined with the destination's current value. Operator 1 adds
    // it, for example, and operator 0 replaces the value.
    void store(int32_t p, int op, int32_t n) {
        int32_t result;
        if (databaseArithmetic(op, in_.readInt(p), n, &result)) in_.writeInt(p, result);
    }

    Interpreter& in_;
    const data::EventCommand& c_;
    EventContext& ctx_;
    data::Databases& dbs_;
};

} // namespace

// For example, 2147483647 + 1 is 2147483648 in 64 bits, and its low 32 bits give -2147483648. A
// divisor of 0 becomes 1, so 7 / 0 yields 7 and 7 % 0 yields 0.
bool databaseArithmetic(int op, int32_t cur, int32_t v, int32_t* out) {
    // Sums and products in 64 bits, then the low 32 bits: wrapping without overflow.
    const int64_t a = cur, b = v, d = v == 0 ? 1 : v;
    int64_t r;
    switch (op) {
        case 0: r = b; break;
        case 1: r = a + b; break;
        case 2: r = a - b; break;
        case 3: r = a * b; break;
        case 4: r = a / d; break;  // INT_MIN / -1 is 2^31 here and wraps to INT_MIN
        case 5: r = a % d; break;
        case 6: r = a > b ? a : b; break;
        case 7: r = a < b ? a : b; break;
        default: return false;
    }
    *out = (int32_t)(uint32_t)(uint64_t)r;
    return true;
}

// The lambda captures the databases by reference, so they must outlive the table. Because of that
// capture the table boxes the lambda and calls it through a thunk. Returning true finishes the
// command in a single call.
void installDatabaseCommand(CommandTable& table, data::Databases& databases) {
    table.install(250, [&databases](Interpreter& in, const data::EventCommand& c) {
        DatabaseCommand(in, c, databases).run();
        return true;
    });
}

} // namespace event
