/*
 * Holds the numbered pictures in an ordered map and carries out picture commands on them. run
 * expands a command to the numbers it names, and each request either runs at once through execute
 * or waits in that picture's delayed queue. update counts the queues down, advances text, fades,
 * effects and moves, then sweeps out pictures flagged for removal. show and move share retarget,
 * which freezes the running interpolation as the new start and sets new targets; patternFits then
 * decides whether the move starts. Image files come from the PictureImages cache, and letGo drops
 * a file once no picture still points at it.
 */
#include "picture/Pictures.h"

#include "core/ErrorReporter.h"
#include "core/Session.h"
#include "core/Text.h"
#include "kit/Kit.h"

#include <algorithm>
#include <climits>

namespace picture {

namespace {

// Offset of the anchor point from the top-left corner of a w x h cell.
void anchorOffset(int32_t anchor, int w, int h, int64_t* ox, int64_t* oy) {
    *ox = *oy = 0;
    switch (anchor) {
        // For a 40 x 20 cell, anchor 1 gives (20, 10), 2 gives (0, 20), 3 gives (40, 0) and 4
        // gives (40, 20). Any other value, 0 included, gives (0, 0).
        case 1: *ox = w / 2; *oy = h / 2; break;
        case 2: *oy = h; break;
        case 3: *ox = w; break;
        case 4: *ox = w; *oy = h; break;
        default: break;
    }
}

// Sums are made in 64 bits and pinned to the int32 range, so INT32_MAX plus a camera offset stays
// INT32_MAX instead of wrapping.
int32_t clamp32(int64_t v) { return (int32_t)std::clamp<int64_t>(v, INT32_MIN, INT32_MAX); }

// The numbers a command addresses, in ascending order.
void rangeOf(const PictureCommand& c, int32_t* low, int32_t* high) {
    *low = c.range ? std::min(c.first, c.rangeEnd) : c.first;
    *high = c.range ? std::max(c.first, c.rangeEnd) : c.first;
}

} // namespace

Pictures::Pictures(kit::Kit& kit, const core::Session& session, core::ErrorReporter& errors)
    : kit_(kit), session_(session), errors_(errors), images_(kit, errors) {}

Pictures::~Pictures() = default;

void Pictures::reset() {
    list_.clear();
    images_.clear();
}

const Picture* Pictures::find(int32_t number) const {
    auto it = list_.find(number);
    return it == list_.end() ? nullptr : &it->second;
}

void Pictures::run(const PictureCommand& c) {
    if (c.op == PictureCommand::Op::None) return;
    int32_t low, high;
    rangeOf(c, &low, &high);
    if (c.op == PictureCommand::Op::Show) {
        // A show creates the pictures it names, each at its place in the order.
        const int64_t last = std::min<int64_t>(high, (int64_t)low + kMaxShowRange - 1);
        for (int64_t n = low; n <= last; ++n) {
            // operator[] makes a default picture for a new number and reuses an existing one,
            // whose delayed queue is kept.
            Picture& p = list_[(int32_t)n];
            p.number = (int32_t)n;
            // A delay of 1 or more queues a copy of the request; 0 or less runs it now.
            if (c.request.delay >= 1) p.delayed.push_back({c.request.delay, c.request});
            else execute(p, c.request);
        }
        return;
    }
    // Operations other than show reach only pictures that already exist in low .. high. A cancel
    // empties their delayed queues without touching the running state.
    for (auto it = list_.lower_bound(low); it != list_.end() && it->first <= high; ++it) {
        Picture& p = it->second;
        if (c.op == PictureCommand::Op::Cancel) p.delayed.clear();
        else if (c.request.delay >= 1) p.delayed.push_back({c.request.delay, c.request});
        else execute(p, c.request);
    }
}

void Pictures::execute(Picture& p, const PictureRequest& r) {
    switch (r.op) {
        case PictureRequest::Op::Show: show(p, r); break;
        case PictureRequest::Op::Move: move(p, r); break;
        case PictureRequest::Op::Erase: erase(p, r); break;
    }
}

void Pictures::show(Picture& p, const PictureRequest& request) {
    // The request is copied because its split counts and coordinates are adjusted below.
    PictureRequest r = request;
    p.erasing = false;
    p.removeRequest = false;
    const PictureKind kind = r.isWindow() ? PictureKind::Window : r.isText() ? PictureKind::Text : PictureKind::Image;
    // Split counts below 1 are raised to 1; only test mode reports them first.
    if (kind == PictureKind::Image && (r.splitX < 1 || r.splitY < 1)) {
        if (session_.testMode)
            errors_.showErrorScreen(
                core::formatText("[ﾃｽﾄ時専用ｴﾗｰ] ﾋﾟｸﾁｬ %d が分割数(ｻｲｽﾞ)0以下です！ > 横%d 縦%d", {p.number, r.splitX, r.splitY}),
                core::sjis("ディレイを使用していた場合は↓と位置が変わることがあります"), errors_.errorLocationLine());
        r.splitX = std::max(r.splitX, 1);
        r.splitY = std::max(r.splitY, 1);
    }

    // Map-relative positions are kept in map pixels.
    const int camX = world_->cameraX(), camY = world_->cameraY();
    // Absolute positions, or any position for a picture that was screen-relative, get the camera
    // added to become map pixels. A relative offset onto an already map-relative picture stays as
    // given.
    if (r.mapRelative) {
        if (!p.mapRelative || !r.relative) {
            r.x = clamp32((int64_t)r.x + camX);
            r.y = clamp32((int64_t)r.y + camY);
        }
    } else if (p.mapRelative && r.relative) {
        // A relative offset here is later added to a start in map pixels, so taking off the camera
        // yields screen pixels: start 500, camera 320 and offset 10 give 190.
        r.x = clamp32((int64_t)r.x - camX);
        r.y = clamp32((int64_t)r.y - camY);
    }

    // A picture that has never held a file or text counts as new and fades in where it ends.
    const bool firstShow = p.cells == nullptr && p.text == nullptr;
    const std::string oldSource = p.source;
    const bool hadFile = p.cells != nullptr;
    if (kind == PictureKind::Text) {
        if (!p.text) p.text = std::make_unique<text::TextBlock>();
        p.cells = nullptr;
    } else {
        // Windows are always cut 3 x 3; images use the requested split, which the cache may lower
        // to 1 x 1.
        int columns = kind == PictureKind::Window ? 3 : r.splitX, rows = kind == PictureKind::Window ? 3 : r.splitY;
        const text::SplitGraphic* image = images_.get(r.name, &columns, &rows);
        if (!image) {
            // An unloadable file flags the picture, and update's sweep removes it.
            p.removeRequest = true;
            return;
        }
        if (kind == PictureKind::Image) {
            r.splitX = columns;
            r.splitY = rows;
        }
        p.cells = image;
        p.text.reset();
    }
    p.mapRelative = r.mapRelative;
    p.kind = kind;
    p.source = r.name;
    p.splitX = r.splitX;
    p.splitY = r.splitY;
    // The old file is released only when no listed picture still shows it. This picture already
    // carries its new source, so it does not count.
    if (hadFile && oldSource != p.source) {
        bool used = false;
        for (const auto& [n, other] : list_) used = used || (other.cells && other.source == oldSource);
        if (!used) images_.release(oldSource);
    }
    switch (kind) {
        case PictureKind::Text: measureText(p); break;
        case PictureKind::Window:
            // For a window, the split values from the request serve directly as the cell width and
            // height.
            p.cellW = p.splitX;
            p.cellH = p.splitY;
            break;
        case PictureKind::Image:
            // A 96 x 64 image split 3 x 2 gives 32 x 32 cells.
            p.cellW = p.cells->width / p.splitX;
            p.cellH = p.cells->height / p.splitY;
            break;
    }

    const int32_t oldAnchor = p.target.anchor;
    // Text pictures always take the new-picture path, so each show makes them fade in again.
    retarget(p, r, firstShow || kind == PictureKind::Text, oldAnchor);
    // A pattern beyond the cells leaves the new targets set but starts no move and does not mark
    // the picture shown.
    if (!patternFits(p)) return;
    p.remaining = p.total = r.length;
    p.shown = true;
}

void Pictures::retarget(Picture& p, const PictureRequest& r, bool firstShow, int32_t oldAnchor) {
    // The running move stops where it is now (the opacity keeps its start).
    if (p.remaining < 1 || p.total <= 0) {
        p.start = p.target;
    } else {
        // During a move, the interpolated values become the new start. The start's opacity,
        // pattern, blend and anchor are left as they were.
        const PictureValues now = p.current();
        p.start.x = now.x;
        p.start.y = now.y;
        p.start.zoomX = now.zoomX;
        p.start.zoomY = now.zoomY;
        p.start.angle = now.angle;
        p.start.tintR = now.tintR;
        p.start.tintG = now.tintG;
        p.start.tintB = now.tintB;
    }
    PictureValues& t = p.target;
    // A show always places the picture, while a move does so only when it carries a position.
    // Relative positions add to the frozen start.
    if (r.hasPosition || r.op == PictureRequest::Op::Show) {
        t.x = r.relative ? clamp32((int64_t)p.start.x + r.x) : r.x;
        t.y = r.relative ? clamp32((int64_t)p.start.y + r.y) : r.y;
    }
    // Fields equal to kUnchanged, and a blend of 15, keep the target's value.
    if (r.pattern != kUnchanged) t.pattern = r.pattern;
    if (r.opacity != kUnchanged) t.opacity = r.opacity;
    if (r.blend != 15) t.blend = r.blend;
    // An axis that takes the zoom keeps its value for "unchanged"; a fixed axis is 100.
    if (r.zoomMode == 1) t.zoomX = 100;
    else if (r.zoom != kUnchanged) t.zoomX = r.zoom;
    if (r.zoomMode == 2) t.zoomY = 100;
    else if (r.zoom != kUnchanged) t.zoomY = r.zoom;
    if (r.angle != kUnchanged) t.angle = r.angle;
    if (r.op == PictureRequest::Op::Show) t.anchor = r.anchor;
    // The kKeepTint bit keeps the tint; otherwise each colour channel is converted by tintOf.
    if (!(r.colour & kKeepTint)) {
        t.tintR = tintOf(redOf(r.colour));
        t.tintG = tintOf(greenOf(r.colour));
        t.tintB = tintOf(blueOf(r.colour));
    }
    if (firstShow) {
        // A new picture shows where it will end and fades in.
        p.start = t;
        p.start.opacity = 0;
        return;
    }
    // Only a show changes the anchor, so a move ends here.
    if (r.op != PictureRequest::Op::Show) return;
    // The start position follows the anchor change, so at 100 percent the picture stays in place.
    int64_t oldX, oldY, newX, newY;
    anchorOffset(oldAnchor, p.cellW, p.cellH, &oldX, &oldY);
    anchorOffset(t.anchor, p.cellW, p.cellH, &newX, &newY);
    p.start.anchor = t.anchor;
    // The start shifts by the difference of anchor offsets, scaled by the start zoom in whole
    // hundreds. A 32 x 32 cell going from anchor 0 to 1 at zoom 100 moves start x by +16.
    p.start.x = clamp32(p.start.x - (oldX - newX) * (p.start.zoomX / 100));
    p.start.y = clamp32(p.start.y - (oldY - newY) * (p.start.zoomY / 100));
}

bool Pictures::patternFits(const Picture& p) const {
    if (p.kind != PictureKind::Image || !p.cells) return true;
    const int count = (int)p.cells->cells.size();
    // A pattern up to and including the cell count passes: 6 cells allow 6 but not 7.
    if (p.target.pattern <= count) return true;
    errors_.showErrorScreen(core::formatText("ｴﾗｰ【ピクチャ】パターン番号が大きすぎます！ >ID%d パターン%d(Max%d)",
                                             {p.number, p.target.pattern, count}),
                            core::sjis("※ディレイが設定されていた場合は、↓の位置とは異なります"),
                            errors_.errorLocationLine());
    return false;
}

void Pictures::move(Picture& p, const PictureRequest& r) {
    if (p.kind == PictureKind::Text) measureText(p);
    // A move keeps the current anchor and never takes the new-picture path.
    retarget(p, r, false, p.target.anchor);
    if (!patternFits(p)) return;
    p.remaining = p.total = r.length;
    p.shown = true;
}

void Pictures::erase(Picture& p, const PictureRequest& r) {
    // A second erase during a fade-out is ignored, so the fade length is not restarted.
    if (p.erasing) return;
    p.remaining = p.total = r.length;
    // Only the tint gets a new start here; the fade itself runs on remaining and total.
    p.start.tintR = p.target.tintR;
    p.start.tintG = p.target.tintG;
    p.start.tintB = p.target.tintB;
    if (!(r.colour & kKeepTint)) {
        p.target.tintR = tintOf(redOf(r.colour));
        p.target.tintG = tintOf(greenOf(r.colour));
        p.target.tintB = tintOf(blueOf(r.colour));
    }
    p.erasing = true;
}

void Pictures::measureText(Picture& p) {
    text::TextBlock& b = *p.text;
    b.source = p.source;
    b.reset();
    std::optional<text::TextEnv> env = world_->textEnv();
    // Without a text environment the size stays 0 x 0.
    p.cellW = p.cellH = 0;
    if (!env) return;
    b.progress = b.previousProgress = env->defaultSpeed;
    b.speed = env->defaultSpeed;
    text::layoutText(b, text::LayoutMode::Measure, *env);
    p.cellW = b.widestLine;
    // The height is the lowest line bottom, over the lines that both arrays cover.
    for (size_t i = 0; i < b.lineTops.size() && i < b.lineHeights.size(); ++i)
        p.cellH = std::max(p.cellH, b.lineTops[i] + b.lineHeights[i]);
}

void Pictures::letGo(Picture& p) {
    // A picture without a file, such as a text picture, has nothing to release.
    if (!p.cells) return;
    p.cells = nullptr;
    // This picture is still in the list, but its cells are now null, so it does not count as a
    // user.
    for (const auto& [n, other] : list_)
        if (other.cells && other.source == p.source) return;
    images_.release(p.source);
}

void Pictures::effect(int32_t first, int32_t last, int type, int32_t a1, int32_t a2, int32_t a3, int32_t length) {
    // The ends may come in either order; only existing pictures in the range receive the effect.
    const int32_t low = std::min(first, last), high = std::max(first, last);
    for (auto it = list_.lower_bound(low); it != list_.end() && it->first <= high; ++it)
        it->second.effects.start(type, a1, a2, a3, length);
}

void Pictures::update() {
    const int step = session_.frameStep;
    for (auto& [number, p] : list_) {
        // Delayed commands count down together and run in the order they came.
        for (Picture::Delayed& d : p.delayed)
            if (d.delay > 0) d.delay -= step;
        // The index stays put after a removal, so several due requests run in queue order within
        // one frame.
        for (size_t i = 0; i < p.delayed.size();) {
            if (p.delayed[i].delay > 0) {
                ++i;
                continue;
            }
            // The request is copied out because the erase would invalidate a reference into the
            // vector.
            const PictureRequest r = p.delayed[i].request;
            p.delayed.erase(p.delayed.begin() + (std::ptrdiff_t)i);
            execute(p, r);
        }
        if (p.text) p.text->advance(step);
        // An erasing picture only counts its fade down, skipping effects and moves, and is
        // released and flagged once the fade ends.
        if (p.erasing) {
            p.remaining -= step;
            if (p.remaining <= 0) {
                letGo(p);
                p.removeRequest = true;
            }
            continue;
        }
        p.effects.step();
        p.remaining -= step;
        // A finished move rests at -1, which retarget reads as no move running.
        if (p.remaining < 0) p.remaining = -1;
    }
    // Removal is a separate pass because erasing entries inside the range-for above would break
    // that loop.
    for (auto it = list_.begin(); it != list_.end();) {
        if (!it->second.removeRequest) {
            ++it;
            continue;
        }
        letGo(it->second);
        it = list_.erase(it);
    }
}

int32_t Pictures::field(int32_t number, int selector) const {
    const Picture* p = find(number);
    if (!p) return -1;
    const PictureValues v = p->current();
    const EdgeRect r = p->rectangle();
    switch (selector) {
        // Map-relative pictures report screen coordinates: the camera is taken off and the effect
        // offset added.
        case 0: return clamp32((int64_t)v.x - (p->mapRelative ? world_->cameraX() : 0) + p->effects.offsetX());
        case 1: return clamp32((int64_t)v.y - (p->mapRelative ? world_->cameraY() : 0) + p->effects.offsetY());
        case 2: return clamp32((int64_t)r.right - r.left);
        case 3: return clamp32((int64_t)r.bottom - r.top);
        case 4: return v.pattern;
        case 5: return v.opacity;
        case 6: return v.angle;
        // The X zoom is reported unless it is 100, then the Y zoom, so 100 and 150 give 150.
        case 7: return v.zoomX != 100 ? v.zoomX : v.zoomY;
        default: return -1;
    }
}

} // namespace picture
