/*
 * Turns a picture command's packed flags and numbered arguments into a PictureCommand. Argument
 * 1's low four bits choose the op; further 4-bit fields give source, blend, anchor, relative and
 * zoom mode, while bits 24 and 25 give the range and map-relative flags. Value arguments are read
 * through CommandValues as the command runs. Arguments the command lacks take show defaults, or
 * kUnchanged for a move.
 */
#include "picture/PictureCommand.h"

#include "data/EventCommand.h"
#include "text/TextExpander.h"

namespace picture {

PictureCommand decodePictureCommand(const data::EventCommand& c, CommandValues& values) {
    PictureCommand out;
    const int32_t flags = c.arg(1);
    const int n = c.argCount();
    auto has = [&](int k) { return n >= k; };
    // Arguments that name values are read in order, each only when present.
    auto value = [&](int k, int32_t fallback) { return has(k) ? values.readInt(c.arg((size_t)k)) : fallback; };

    switch (flags & 15) {
        case 0: out.op = PictureCommand::Op::Show; break;
        case 1: out.op = PictureCommand::Op::Move; break;
        case 2: out.op = PictureCommand::Op::Erase; break;
        case 3: out.op = PictureCommand::Op::Cancel; break;
        // Op values 4 to 15 return with op None.
        default: return out;
    }
    out.range = (flags >> 24) & 1;
    out.first = value(2, 0);
    PictureRequest& r = out.request;
    r.source = (flags >> 4) & 15;
    r.blend = (flags >> 8) & 15;
    r.anchor = (flags >> 12) & 15;
    r.relative = ((flags >> 16) & 15) == 1;
    r.zoomMode = (flags >> 20) & 15;
    r.mapRelative = (flags >> 25) & 1;

    if (out.op == PictureCommand::Op::Cancel) {
        // A range flag without its end argument falls back to the single picture `first`.
        if (out.range && has(3)) out.rangeEnd = value(3, 0);
        else out.range = false;
        return out;
    }
    if (out.op == PictureCommand::Op::Erase) {
        r.op = PictureRequest::Op::Erase;
        r.length = value(3, 0);
        r.delay = value(4, 0);
        // The erase colour is used as given, not read as a value.
        r.colour = has(5) ? c.arg(5) : kKeepTint;
        if (out.range && has(6)) out.rangeEnd = value(6, 0);
        else out.range = false;
        return out;
    }

    const bool show = out.op == PictureCommand::Op::Show;
    r.op = show ? PictureRequest::Op::Show : PictureRequest::Op::Move;
    r.length = value(3, 0);
    if (show) {
        r.splitX = value(4, 1);
        r.splitY = value(5, 1);
    } else {
        // A move keeps the blend unless it names one; its source and anchor are not used.
        r.source = 0;
    }
    r.pattern = value(6, show ? 1 : kUnchanged);
    r.opacity = value(7, show ? 255 : kUnchanged);
    // The position counts as given only when the y argument is there.
    r.hasPosition = has(9);
    r.x = value(8, 0);
    r.y = value(9, 0);
    r.zoom = value(10, show ? 100 : kUnchanged);
    r.angle = value(11, show ? 0 : kUnchanged);
    if (show) {
        switch (r.source) {
            case 1:
            // Sources 1 and 4 take the name from the string at the place in argument 12; text (2)
            // has escape codes expanded for the running event; the other sources use the command
            // text as it is.
            case 4: r.name = text::restoreEscapes(values.readString(c.arg(12))); break;
            case 2: r.name = values.expand(c.text(0)); break;
            default: r.name = c.text(0); break;
        }
    }
    // Without a colour argument, a show starts at the neutral colour (tint 0) and a move keeps the
    // current tint.
    r.colour = has(13) ? c.arg(13) : (show ? kNeutralColour : kKeepTint);
    r.delay = value(14, 0);
    if (out.range && has(15)) out.rangeEnd = value(15, 0);
    else out.range = false;
    return out;
}

} // namespace picture
