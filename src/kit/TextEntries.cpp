/*
 * Keeps the open text entries in a map keyed by ever-increasing handles. feed routes one moment's
 * typed UTF-8 (converted to CP932) and key presses into the active entry, inserting the text
 * before it applies the editing keys. draw renders an entry split at its cursor, with any
 * composition and a cursor bar between the two halves. Cursor moves and deletions step by
 * cp932CharLength, so the cursor stays on character boundaries. An entry that has Finished or been
 * Cancelled ignores input but stays until it is closed.
 */
#include "kit/TextEntries.h"

#include "kit/Encoding.h"
#include "kit/Fonts.h"
#include "kit/KeyCodes.h"

#include <algorithm>

namespace kit {

namespace {

// Start of the character before byte offset `at`.
int previousBoundary(const std::string& s, int at) {
    // Scans from the start, because a CP932 trail byte can look like a lead byte when read
    // backwards. In "aあb", with あ taking 2 bytes, at = 3 returns 1, and at = 0 returns 0.
    int i = 0, last = 0;
    while (i < at) {
        last = i;
        i += cp932CharLength((unsigned char)s[(size_t)i]);
    }
    return last;
}

// At or past the end, returns the size. The length is capped at the size, so a lone lead byte at
// the end steps just one byte.
int nextBoundary(const std::string& s, int at) {
    if (at >= (int)s.size()) return (int)s.size();
    return std::min<int>(at + cp932CharLength((unsigned char)s[(size_t)at]), (int)s.size());
}

} // namespace

// Keeps whole characters while they fit in n bytes: "aあ" with n = 2 keeps 1 byte. The min covers a
// final lead byte whose claimed length runs past the end of s.
size_t cp932CutLength(std::string_view s, size_t n) {
    size_t i = 0;
    while (i < s.size()) {
        const size_t len = (size_t)cp932CharLength((unsigned char)s[i]);
        if (i + len > n) break;
        i += len;
    }
    return std::min(i, s.size());
}

// Returns -1 when kMaxOpen entries are open. maxBytes 0 becomes 1 and 5000 becomes 1024. Handles
// only grow, so a closed handle is never handed out again.
int TextEntries::create(int maxBytes, bool cancelAllowed, int fontSizePx) {
    if ((int)entries_.size() >= kMaxOpen) return -1;
    Entry e;
    e.maxBytes = std::clamp(maxBytes, 1, kMaxBytes);
    e.cancelAllowed = cancelAllowed;
    e.fontSize = std::max(fontSizePx, 1);
    const int handle = nextHandle_++;
    entries_[handle] = std::move(e);
    return handle;
}

// Clearing active_ stops feed from routing input to a handle that no longer exists. An unknown
// handle changes nothing.
void TextEntries::close(int handle) {
    entries_.erase(handle);
    if (active_ == handle) active_ = 0;
}

TextEntries::Entry* TextEntries::find(int handle) {
    auto it = entries_.find(handle);
    return it == entries_.end() ? nullptr : &it->second;
}

const TextEntries::Entry* TextEntries::find(int handle) const {
    auto it = entries_.find(handle);
    return it == entries_.end() ? nullptr : &it->second;
}

void TextEntries::setText(int handle, std::string_view cp932) {
    Entry* e = find(handle);
    if (!e) return;
    // The cursor moves to the end, and the entry's state is left as it is.
    e->text.assign(cp932.substr(0, cp932CutLength(cp932, (size_t)e->maxBytes)));
    e->cursor = (int)e->text.size();
}

// An unknown handle leaves no entry active.
void TextEntries::setActive(int handle) { active_ = find(handle) ? handle : 0; }

TextEntryState TextEntries::state(int handle) const {
    const Entry* e = find(handle);
    return e ? e->state : TextEntryState::Missing;
}

std::string TextEntries::text(int handle) const {
    const Entry* e = find(handle);
    return e ? e->text : std::string();
}

int TextEntries::cursor(int handle) const {
    const Entry* e = find(handle);
    return e ? e->cursor : 0;
}

// Control bytes such as tab and DEL are skipped. The first character that does not fit stops the
// insert and drops the rest. len is capped at the bytes left, so a truncated final character is
// taken as one byte.
void TextEntries::insert(Entry& e, std::string_view cp932) {
    // Character by character, as long as the whole character fits.
    for (size_t i = 0; i < cp932.size();) {
        const size_t len = std::min<size_t>((size_t)cp932CharLength((unsigned char)cp932[i]), cp932.size() - i);
        const unsigned char first = (unsigned char)cp932[i];
        const bool control = len == 1 && (first < 0x20 || first == 0x7F);
        if (!control) {
            if (e.text.size() + len > (size_t)e.maxBytes) return;
            e.text.insert((size_t)e.cursor, cp932.substr(i, len));
            e.cursor += (int)len;
        }
        i += len;
    }
}

// Enter and numpad Enter finish the entry. Escape cancels only when cancelling is allowed and is
// otherwise ignored. Backspace and Delete remove one whole character; Delete at the end removes
// nothing, because nextBoundary returns the size.
void TextEntries::press(Entry& e, int code) {
    switch (code) {
        case key::Return:
        case key::NumpadEnter: e.state = TextEntryState::Finished; break;
        case key::Escape:
            if (e.cancelAllowed) e.state = TextEntryState::Cancelled;
            break;
        case key::Back:
            if (e.cursor > 0) {
                const int from = previousBoundary(e.text, e.cursor);
                e.text.erase((size_t)from, (size_t)(e.cursor - from));
                e.cursor = from;
            }
            break;
        case key::Delete:
            e.text.erase((size_t)e.cursor, (size_t)(nextBoundary(e.text, e.cursor) - e.cursor));
            break;
        case key::Left: e.cursor = previousBoundary(e.text, e.cursor); break;
        case key::Right: e.cursor = nextBoundary(e.text, e.cursor); break;
        case key::Home: e.cursor = 0; break;
        case key::End: e.cursor = (int)e.text.size(); break;
        default: break;
    }
}

// Input is discarded when no entry is typing, so it cannot pile up in DeviceState.
void TextEntries::feed(DeviceState& d) {
    Entry* e = find(active_);
    if (!e || e->state != TextEntryState::Typing) {
        d.typed.clear();
        d.keyPresses.clear();
        return;
    }
    // Typed text comes before the keys of the same moment: a line typed and
    // confirmed in one go keeps its text.
    insert(*e, utf8ToCp932(d.typed));
    d.typed.clear();
    for (uint8_t code : d.keyPresses) {
        // Keys after the one that finished or cancelled the entry are dropped.
        if (e->state != TextEntryState::Typing) break;
        press(*e, code);
    }
    d.keyPresses.clear();
}

// Switches the fonts' default size for the draw and restores it afterwards. The composition is
// shown only for the active entry, underlined one pixel below the font height. The 2-pixel cursor
// bar is drawn only while the active entry is typing, but the text after the cursor always starts
// 2 pixels further right.
void TextEntries::draw(int handle, Fonts& fonts, Graphics& graphics, int x, int y, const TextEntryColours& colours,
                       const DeviceState& devices) const {
    const Entry* e = find(handle);
    if (!e) return;
    const int savedSize = fonts.defaultFontSize();
    fonts.setDefaultFontSize(e->fontSize);
    const int font = fonts.defaultFont();
    const std::string before = e->text.substr(0, (size_t)e->cursor), after = e->text.substr((size_t)e->cursor);
    const std::string composing = handle == active_ ? utf8ToCp932(devices.composition) : std::string();
    int pen = x;
    fonts.drawString(pen, y, before, colours.text, font);
    pen += fonts.stringWidth(before, font);
    if (!composing.empty()) {
        const int w = fonts.stringWidth(composing, font);
        fonts.drawString(pen, y, composing, colours.composition, font);
        graphics.drawLine(pen, y + e->fontSize + 1, pen + w, y + e->fontSize + 1, colours.cursor);
        pen += w;
    }
    if (e->state == TextEntryState::Typing && handle == active_)
        graphics.drawBox(pen, y, pen + 2, y + e->fontSize, colours.cursor, true);
    fonts.drawString(pen + 2, y, after, colours.text, font);
    fonts.setDefaultFontSize(savedSize);
}

} // namespace kit
