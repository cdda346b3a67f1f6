// Drawing pictures: the rectangle of the move with the map camera and the
// effects, the blend type at the picture's opacity, the tint in two passes, and
// the cell turned, stretched, cut as a window or laid out as text.
#include "core/Session.h"
#include "kit/Kit.h"
#include "picture/Pictures.h"
#include "text/WindowGraphics.h"

#include <algorithm>
#include <climits>

namespace picture {

namespace {

kit::BlendMode blendOf(int32_t type) {
    switch (type) {
        case 1: return kit::BlendMode::Add;
        case 2: return kit::BlendMode::Subtract;
        case 3: return kit::BlendMode::MultiplyAlpha;
        case 4: return kit::BlendMode::Invert;
        default: return kit::BlendMode::Alpha;
    }
}

int screenInt(int64_t v) { return (int)std::clamp<int64_t>(v, INT_MIN / 4, INT_MAX / 4); }

int bright(int64_t v) { return (int)std::clamp<int64_t>(v, 0, 255); }

} // namespace

void Pictures::draw(PictureLayer layer) {
    std::map<int32_t, Picture>::iterator from, to;
    switch (layer) {
        case PictureLayer::BelowMap:
            from = list_.begin();
            to = list_.lower_bound(-99999);
            break;
        case PictureLayer::AboveLowerTiles:
            from = list_.lower_bound(-99999);
            to = list_.lower_bound(0);
            break;
        case PictureLayer::BelowWindows:
            from = list_.lower_bound(0);
            to = list_.lower_bound(100000);
            break;
        case PictureLayer::AboveWindows:
            from = list_.lower_bound(100000);
            to = list_.end();
            break;
    }
    const kit::Rgb base = kit_.graphics().drawBright();
    std::optional<text::TextEnv> env;
    for (auto it = from; it != to; ++it) drawOne(it->second, base, env);
}

void Pictures::drawOne(const Picture& p, const kit::Rgb& base, std::optional<text::TextEnv>& env) {
    if (!p.shown || p.removeRequest) return;
    if (p.kind == PictureKind::Text ? !p.text : !p.cells) return;
    const PictureValues v = p.current();
    const int32_t opacity = std::clamp(v.opacity, 0, 255);
    if (opacity == 0) return;

    const EdgeRect rect = p.rectangle();
    int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    if (p.mapRelative) {
        const int64_t cx = world_->cameraX(), cy = world_->cameraY();
        left -= cx;
        right -= cx;
        top -= cy;
        bottom -= cy;
        // On a looping map the picture also shows from the other side of the seam.
        const int64_t screenW = 20LL * session_.tileSize, screenH = 15LL * session_.tileSize;
        const int64_t lw = world_->loopWidth(), lh = world_->loopHeight();
        if (lw > 0 && right < 0) left += lw, right += lw;
        else if (lw > 0 && left > screenW) left -= lw, right -= lw;
        if (lh > 0 && bottom < 0) top += lh, bottom += lh;
        else if (lh > 0 && top > screenH) top -= lh, bottom -= lh;
    }
    const PictureEffects& fx = p.effects;
    const int32_t zp = fx.zoomPercent();
    if (zp != 100) {
        const int64_t zx = fx.zoomCentreX(), zy = fx.zoomCentreY();
        for (int64_t* e : {&left, &right}) *e += (*e - zx) * (zp - 100) / 100;
        for (int64_t* e : {&top, &bottom}) *e += (*e - zy) * (zp - 100) / 100;
    }
    const int64_t dx = fx.offsetX(), dy = fx.offsetY();
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;

    int32_t tint[3];
    fx.tintAdd(tint);
    tint[0] += v.tintR;
    tint[1] += v.tintG;
    tint[2] += v.tintB;

    kit::Graphics& g = kit_.graphics();
    const int s = session_.screenScale;
    const int x1 = screenInt(left * s), y1 = screenInt(top * s), x2 = screenInt(right * s), y2 = screenInt(bottom * s);
    auto paint = [&] {
        switch (p.kind) {
            case PictureKind::Image: {
                // A pattern below 1 shows the first cell.
                const int pattern = std::max(v.pattern, 1);
                if ((size_t)pattern > p.cells->cells.size()) return;
                const int cell = p.cells->cell((size_t)pattern - 1);
                if (p.turned()) {
                    const double zoom = (v.zoomX != 100 ? v.zoomX : v.zoomY) / 100.0 * zp / 100.0 * s;
                    g.drawRotaGraph((x1 + x2) / 2.0, (y1 + y2) / 2.0, zoom, v.angle * 3.1415926535 / 1800, cell, true);
                } else {
                    g.drawExtendGraph(x1, y1, x2, y2, cell, true);
                }
                return;
            }
            case PictureKind::Window: text::drawNinePieces(g, *p.cells, x1, y1, x2, y2, s); return;
            case PictureKind::Text: {
                if (!env)
                    if (std::optional<text::TextEnv> e = world_->textEnv()) env.emplace(*e);
                if (!env) return;
                p.text->originX = x1;
                p.text->originY = y1;
                text::layoutText(*p.text, text::LayoutMode::Draw, *env, v.zoomX * 0.01 * zp / 100.0,
                                 v.zoomY * 0.01 * zp / 100.0);
                return;
            }
        }
    };

    // An opaque picture of the plain type needs no blending; a fading one always does.
    const bool opaque = !p.erasing && v.blend == 0 && opacity >= 255;
    g.setBlend(opaque ? kit::BlendMode::None : blendOf(v.blend), opacity);
    // The picture's own tint sets the brightness, in place of the screen tone's:
    // a picture inside the map view (a lamp on a night map) keeps its colours.
    // The tone's brightness is in force again for what the map view draws next.
    g.setDrawBright(bright(255LL + tint[0]), bright(255LL + tint[1]), bright(255LL + tint[2]));
    paint();
    if (tint[0] > 0 || tint[1] > 0 || tint[2] > 0) {
        g.setBlend(kit::BlendMode::Add, opacity);
        g.setDrawBright(bright(tint[0]), bright(tint[1]), bright(tint[2]));
        paint();
    }
    g.setBlend(kit::BlendMode::None, 255);
    g.setDrawBright(base.r, base.g, base.b);
}

} // namespace picture
