/*
 * Installs command 270, which edits the party member graphics held by CharacterWorld or applies a
 * party-wide sub-operation, and command 290, which starts flashes and shakes of a character or
 * passes picture and map-zoom effects to the context's optional effects interface. Argument 1
 * packs the operation or effect target in bits 0..3, the sub-operation or effect type in bits 4..7
 * and, for 270, 0x100 to take the graphic name from a place. partyGraphicFile reports the graphic
 * an insert or replace names, without running the command.
 */
#include "event/PartyAndEffects.h"

#include "core/ErrorReporter.h"
#include "core/Text.h"
#include "data/Database.h"
#include "event/CommandFiles.h"
#include "event/CommandTable.h"
#include "event/EventContext.h"
#include "event/GameState.h"
#include "event/Interpreter.h"

#include <algorithm>
#include <array>

namespace event {

namespace {

constexpr int kMembers = CharacterWorld::kPartySize;

enum PartyOperation { kRemove = 0, kInsert = 1, kReplace = 2, kRemoveByName = 3, kParty = 4 };
enum PartySub {
    kCloseGaps = 0,
    kEmpty = 1,
    kGather = 2,
    kCopyOn = 3,
    kCopyOff = 4,
    kHide = 5,
    kShow = 6,
    kStore = 7,
    kRestore = 8,
    kFollowersOn = 9,
    kFollowersOff = 10,
};

std::string graphicName(Interpreter& in, const data::EventCommand& c) {
    // Without 0x100 the name is the command's first text; with it, argument 3 names the place that
    // holds it.
    if (!(c.arg(1) & 0x100)) return c.text(0);
    std::string s = in.readString(c.arg(3));
    // Not a string place: the place holds the address of one.
    if (s == data::kNoStringText) s = in.readString(in.readInt(c.arg(3)));
    return s;
}

// Positions 1..6 only; anything else is reported and ends the command.
bool validPosition(Interpreter& in, int32_t p) {
    core::ErrorReporter& errors = in.context().errors;
    // Position 0 or below and positions above kMembers get separate error screens; either way the
    // party graphics are left unchanged.
    if (p < 1) {
        errors.showErrorScreen(core::sjis("キャラ操作エラー：「0」人目以下の値が指定されました"),
                               core::sjis("この指定は「1」人目以上でなければなりません"), errors.errorLocationLine());
        return false;
    }
    if (p > kMembers) {
        errors.showErrorScreen(core::sjis("キャラ操作エラー：「7」人目以上の値が指定されました"),
                               core::sjis("この指定は「6」人目以下でなければなりません"), errors.errorLocationLine());
        return false;
    }
    return true;
}

void partyWide(CharacterWorld& world, GameState& state, int sub) {
    switch (sub) {
        case kCloseGaps: {
            // Non-empty graphics move to the front in order and the slots left at the end get the
            // array's empty strings: "", A, "", B gives A, B, "", "".
            std::array<std::string, kMembers> kept;
            int n = 0;
            for (int m = 0; m < kMembers; ++m) {
                std::string g = world.memberGraphic(m);
                if (!g.empty()) kept[(size_t)n++] = std::move(g);
            }
            for (int m = 0; m < kMembers; ++m) world.setMemberGraphic(m, kept[(size_t)m]);
            break;
        }
        case kEmpty:
            for (int m = 0; m < kMembers; ++m) world.setMemberGraphic(m, "");
            break;
        case kGather: world.gatherParty(); break;
        case kCopyOn: world.setCopyMode(true); break;
        case kCopyOff: world.setCopyMode(false); break;
        case kHide: world.setPartyOpacity(0); break;
        case kShow: world.setPartyOpacity(255); break;
        case kStore:
            // The store always holds kMembers entries, so a later restore sets every member from
            // it.
            state.storedPartyGraphics.assign((size_t)kMembers, {});
            for (int m = 0; m < kMembers; ++m) state.storedPartyGraphics[(size_t)m] = world.memberGraphic(m);
            break;
        case kRestore:
            // A restore with no stored graphics finds the vector short and empties those members.
            for (int m = 0; m < kMembers; ++m)
                world.setMemberGraphic(m, (size_t)m < state.storedPartyGraphics.size()
                                              ? state.storedPartyGraphics[(size_t)m]
                                              : std::string());
            break;
        case kFollowersOn: state.followersActive = 1; break;
        case kFollowersOff: state.followersActive = 0; break;
        default: break;
    }
}

bool partyOperation(Interpreter& in, const data::EventCommand& c, GameState& state) {
    CharacterWorld& world = in.context().characters;
    // Follower shadows are reset before every operation, including one that then ends on a bad
    // position.
    world.resetFollowerShadows();
    const int op = c.arg(1) & 15;
    int32_t p = 0;
    if (op == kRemove || op == kInsert || op == kReplace) {
        p = in.readInt(c.arg(2));
        if (!validPosition(in, p)) return true;
    }
    // For kRemoveByName and kParty p stays 0, and member -1 is never used.
    const int member = p - 1;
    switch (op) {
        case kRemove: world.setMemberGraphic(member, ""); break;
        case kInsert:
            // Insert shifts the members from position p one place back and drops the last member's
            // graphic: inserting N at 2 into A,B,C,D,E,F gives A,N,B,C,D,E.
            for (int m = kMembers - 1; m > member; --m) world.setMemberGraphic(m, world.memberGraphic(m - 1));
            world.setMemberGraphic(member, graphicName(in, c));
            break;
        case kReplace: world.setMemberGraphic(member, graphicName(in, c)); break;
        case kRemoveByName: {
            const std::string name = graphicName(in, c);
            for (int m = 0; m < kMembers; ++m)
                if (world.memberGraphic(m) == name) world.setMemberGraphic(m, "");
            break;
        }
        // The party-wide sub-operation is bits 4..7 of argument 1.
        case kParty: partyWide(world, state, (c.arg(1) >> 4) & 15); break;
        default: break;
    }
    return true;
}

enum EffectTarget { kPictures = 0, kCharacter = 1, kMap = 2 };

bool effect(Interpreter& in, const data::EventCommand& c) {
    EventContext& ctx = in.context();
    const int target = c.arg(1) & 15, type = (c.arg(1) >> 4) & 15;
    switch (target) {
        case kPictures:
            // Without an effects interface, picture effects and the map zoom do nothing and the
            // command still finishes.
            if (ctx.effects)
                ctx.effects->pictureEffect(in.readInt(c.arg(3)), in.readInt(c.arg(4)), type, in.readInt(c.arg(5)),
                                           in.readInt(c.arg(6)), in.readInt(c.arg(7)), in.readInt(c.arg(2)));
            return true;
        case kCharacter: {
            const std::optional<int> ch = in.resolveCharacter(c.arg(3));
            // The event waits until the character is there.
            if (!ch) return false;
            if (type == 0) {
                // Each channel is clamped to -100..100, shifted to 0..200 and packed as r*65536 +
                // g*256 + b: channels -100, 0 and 100 give 0, 100 and 200, packed as 25800.
                auto channel = [&](size_t k) { return std::clamp(in.readInt(c.arg(k)), -100, 100) + 100; };
                const int32_t r = channel(5), g = channel(6), b = channel(7);
                ctx.characters.startFlash(*ch, r * 65536 + g * 256 + b, in.readInt(c.arg(2)));
            } else if (type == 1) {
                ctx.characters.startShake(*ch, in.readInt(c.arg(5)), in.readInt(c.arg(6)), in.readInt(c.arg(7)),
                                          in.readInt(c.arg(2)));
            }
            return true;
        }
        case kMap:
            // Only map effect type 0, the zoom, does anything.
            if (type == 0 && ctx.effects)
                ctx.effects->mapZoom(in.readInt(c.arg(5)), in.readInt(c.arg(6)), in.readInt(c.arg(7)),
                                     in.readInt(c.arg(2)));
            return true;
        default: return true;
    }
}

} // namespace

void installPartyAndEffects(CommandTable& table, GameState& state) {
    table.install(270, [&state](Interpreter& in, const data::EventCommand& c) { return partyOperation(in, c, state); });
    table.install(290, effect);
}

std::optional<CommandFile> partyGraphicFile(const data::EventCommand& c) {
    // Only insert and replace name a graphic; with 0x100 the name comes from a place, so fromPlace
    // is set instead of text.
    if (c.code() != 270) return std::nullopt;
    const int op = c.arg(1) & 15;
    if (op != kInsert && op != kReplace) return std::nullopt;
    CommandFile f;
    f.use = CommandFile::Use::CharacterGraphic;
    if (c.arg(1) & 0x100) f.fromPlace = true;
    else f.text = c.text(0);
    return f;
}

} // namespace event
