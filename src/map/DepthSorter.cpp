#include "map/DepthSorter.h"

#include <algorithm>

namespace map {

namespace {

// Where the row requests fall: the offset t added to the camera row and the
// bucket phase u, from the camera's position inside its tile.
void rowPhase(int a, int T, int* t, int* u) {
    if (a >= 0) {
        const int m = a % T;
        if (m > T / 2) {
            *t = T - m;
            *u = 0;
            if (T == 32 && m > 24) {
                *t += 32;
                *u = 2;
            }
        } else if (m == 0) {
            *t = T == 32 ? 32 : 0;
            *u = T == 32 ? 2 : 0;
        } else {
            *t = T - m;
            *u = 1;
        }
        return;
    }
    const int w = -a, m = w % T;
    if (m < T / 2) {
        *t = m;
        *u = 0;
        if (T == 32) {
            *t = m + 32;
            *u = w % 32 <= 7 ? 2 : 3;
        }
    } else {
        *t = m;
        *u = 1;
    }
}

} // namespace

const std::vector<SortItem>& DepthSorter::sort(const std::vector<SortEntry>& entries, const SortView& v) {
    const int T = v.tileSize, q = T / 8;
    const int height = std::max(v.mapHeight, 1);
    const int n = height * q + (height == 15 ? 2 * q : 0);
    for (auto& category : slots_) {
        category.resize((size_t)n + 1);
        for (auto& s : category) s.clear();
    }
    auto keyOf = [&](const SortEntry& e) {
        int key = (e.y - v.scrollY) / 4 + T + e.graphicOffsetY;
        if (v.loopVertical && key < 0) {
            const int span = height * T;
            key += ((-key + span - 1) / span) * span;
        }
        return key;
    };
    // Map events first, in list order.
    for (size_t i = 0; i < entries.size(); ++i) {
        const SortEntry& e = entries[i];
        if (e.kind != SortEntry::Kind::MapEvent) continue;
        const int bucket = (keyOf(e) / 8) % n;
        const int category = e.onTop ? 2 : e.passThrough ? 0 : 1;
        const int limit = category == 0 ? 17 * q : (e.cellHeight / T + 17) * q;
        if (bucket >= -1 && bucket <= limit) slots_[category][(size_t)(bucket + 1)].push_back((int)i);
    }
    // Then the party, after the events of their slot. Where party members share
    // a slot (the whole party stands on the hero's square after a transfer or a
    // gathering), each is drawn over those who walk behind it: the last follower
    // first, the hero last, so the hero is never hidden by its own followers.
    auto addMember = [&](size_t i) {
        const SortEntry& e = entries[i];
        int bucket = keyOf(e) / 8;
        if (bucket <= 0) bucket = 0;
        bucket %= n;
        if (e.kind == SortEntry::Kind::Follower && bucket > (e.cellHeight / T + 17) * q) return;
        slots_[1][(size_t)(bucket + 1)].push_back((int)i);
    };
    for (size_t i = entries.size(); i-- > 0;)
        if (entries[i].kind == SortEntry::Kind::Follower) addMember(i);
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].kind == SortEntry::Kind::Hero) addMember(i);
    items_.clear();
    const int a = v.scrollY / 4;
    int t = 0, u = 0;
    rowPhase(a, T, &t, &u);
    const int lastSlot = std::min(n, 44 * T / 16), lastRowSlot = std::min(n, 34 * T / 16);
    for (int category = 0; category < 3; ++category)
        for (int slot = 0; slot <= lastSlot; ++slot) {
            if (category == 1 && slot >= 1 && slot <= lastRowSlot && slot % q == u)
                items_.push_back({true, (a + t) / T + slot / q - 2});
            for (int i : slots_[category][(size_t)slot]) items_.push_back({false, i});
        }
    return items_;
}

} // namespace map
