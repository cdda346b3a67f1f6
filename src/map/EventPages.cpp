#include "map/EventPages.h"

#include "core/Compare.h"
#include "map/Characters.h"
#include "map/WorldHost.h"

#include <algorithm>

namespace map {

namespace {

// An event's own self variable or value in place of the running-event forms.
int32_t ownAddress(int32_t v, int number, bool selfFromAbsolute) {
    const int64_t own = (int64_t)number * 10 + v % 10;
    const bool self = v >= (selfFromAbsolute ? 1000000 : 1100000) && v <= 1199999;
    if (self) return (int32_t)(1000000 + own);
    if (v >= 9190000 && v <= 9199999) return (int32_t)(9100000 + own);
    return v;
}

// Kind 6 of a page condition compares the masked value with the right operand
// as stored in the page (the number itself, also when it names a variable),
// where scripts compare with the value read. Every other kind is the shared table.
bool compare(int kind, int32_t left, int32_t right, int32_t stored) {
    if (kind == 6) return (left & right) == stored;
    return core::compareValues(kind, left, right);
}

void endForcedRoute(Character& c) {
    c.routeActive = false;
    c.savedRoute = data::MoveRoute{};
    c.savedIndex = 0;
}

} // namespace

bool EventPages::conditionsHold(const data::EventPage& page, int number) const {
    for (size_t i = 0; i < 4; ++i) {
        const uint8_t op = page.conditionOps[i];
        if (!(op & 1)) return true;
        if (!host_) return false;
        const int32_t left = host_->readInt(ownAddress(page.conditionVariables[i], number, true));
        const int32_t stored = page.conditionValues[i];
        const int32_t right = host_->readInt(ownAddress(stored, number, false));
        if (!compare(op >> 4, left, right, stored)) return false;
    }
    return true;
}

int EventPages::choosePage(size_t index) const {
    if (index >= map_.events.size() || cast_.events[index].erased) return -1;
    const Character& c = cast_.events[index];
    const auto& pages = map_.events[index].pages;
    for (size_t p = pages.size(); p-- > 0;)
        if (conditionsHold(pages[p], c.id)) return (int)p;
    return -1;
}

const data::EventPage* EventPages::activePage(size_t index) const {
    if (index >= cast_.events.size() || index >= map_.events.size()) return nullptr;
    const int p = cast_.events[index].page;
    const auto& pages = map_.events[index].pages;
    return p >= 0 && (size_t)p < pages.size() ? &pages[(size_t)p] : nullptr;
}

void EventPages::apply(Character& c, const data::EventPage& page) {
    c.tileGraphic = page.tileGraphic;
    c.graphicFile = page.graphicFile;
    // Direction and pattern only when they differ from the page before, so a
    // condition that switches pages does not turn a character that was turned.
    if (page.direction != c.pageDirection) {
        c.direction = page.direction;
        c.savedDirection = 0;
    }
    c.pageDirection = page.direction;
    if (page.pattern != c.restPattern) c.pattern = c.restPattern = page.pattern;
    c.opacity = page.opacity;
    c.blendMode = page.blendMode;
    const data::MoveRoute& r = page.route;
    c.moveType = r.moveType;
    c.speed = r.speed;
    c.frequency = r.frequency;
    c.animSpeed = r.animSpeed;
    // A forced route that ends by itself runs on, and the new page's route waits
    // for it; one that repeats would never end, so the new page ends it.
    if (c.routeActive && !(c.route.routeFlags & 1)) {
        c.savedRoute = r;
        c.savedIndex = 0;
    } else {
        endForcedRoute(c);
        c.route = r;
        c.routeIndex = 0;
    }
    c.eraseDuration = -1;
    const uint8_t o = r.pageOptions;
    c.stepAnim = o & 0x01;
    c.walkAnim = o & 0x02;
    c.directionFix = o & 0x04;
    c.passThrough = o & 0x08;
    c.onTop = o & 0x10;
    c.fullHeight = o & 0x20;
    c.trigger = page.trigger;
    c.hasCommands = std::any_of(page.commands.begin(), page.commands.end(),
                                [](const data::EventCommand& cmd) { return cmd.code() != 0; });
    c.shadow = page.shadow();
    c.contactX = page.contactRangeX();
    c.contactY = page.contactRangeY();
    c.stepSize = rules_.stepSize();
}

void EventPages::select(size_t index) {
    if (index >= cast_.events.size()) return;
    Character& c = cast_.events[index];
    const int page = choosePage(index);
    if (page == c.page) return;
    c.startRequested = false;
    c.page = page;
    if (page < 0) {
        // An event without a page (erased, or no page holds) has no route to run.
        endForcedRoute(c);
        c.route = data::MoveRoute{};
        c.routeIndex = 0;
        c.tileGraphic = -1;
        c.graphicFile.clear();
        c.moveType = 0;
        c.passThrough = true;
        c.trigger = 0;
        c.hasCommands = false;
    } else {
        apply(c, map_.events[index].pages[(size_t)page]);
    }
    if (onPageChanged) onPageChanged(index);
}

void EventPages::selectAll() {
    for (size_t i = 0; i < cast_.events.size(); ++i) select(i);
}

void EventPages::erase(size_t index, int frames) {
    if (index >= cast_.events.size()) return;
    // The event update does the erasing, also without a fade: an event erasing
    // itself keeps its page (and its interpreter) until its command has ended.
    Character& c = cast_.events[index];
    c.eraseDuration = c.eraseTime = std::max(frames, 0);
    c.eraseFrom = c.opacity;
}

} // namespace map
