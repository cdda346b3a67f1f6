#pragma once
// One-line text entries: the player types a line of text (through the input
// method when it composes), edits it with the cursor keys, Backspace and
// Delete, and ends it with Enter, or with Escape when cancelling is allowed.
// Texts are CP932 bytes; the typed UTF-8 is converted as it arrives. Entries
// are addressed by handle (> 0, never reused); at most one takes the keys.
#include "kit/DeviceState.h"
#include "kit/Graphics.h"

#include <map>
#include <string>
#include <string_view>

namespace kit {

class Fonts;

enum class TextEntryState { Typing, Finished, Cancelled, Missing };

struct TextEntryColours {
    Rgb text{255, 255, 255};         // the typed text
    Rgb cursor{255, 255, 255};       // the cursor bar and the composition's underline
    Rgb composition{255, 255, 0};    // text the input method is still composing
};

class TextEntries {
public:
    static constexpr int kMaxOpen = 20;
    static constexpr int kMaxBytes = 1024;

    // A new entry holding at most maxBytes bytes (limited to 1 .. kMaxBytes),
    // drawn at fontSizePx; -1 when kMaxOpen entries are open already.
    int create(int maxBytes, bool cancelAllowed, int fontSizePx);
    void close(int handle);
    // The entry's text (cut to its length at a character boundary); the cursor goes to its end.
    void setText(int handle, std::string_view cp932);
    // The entry that receives typed text and keys (0: none).
    void setActive(int handle);
    int active() const { return active_; }

    TextEntryState state(int handle) const;
    std::string text(int handle) const;
    int cursor(int handle) const;

    // Gives the active entry what the player typed and pressed since the last
    // call; with no active entry it is thrown away. The kit calls it as it
    // processes messages.
    void feed(DeviceState& devices);

    // The text with the cursor (and the input method's composition at the
    // cursor) with its top-left at (x, y).
    void draw(int handle, Fonts& fonts, Graphics& graphics, int x, int y, const TextEntryColours& colours,
              const DeviceState& devices) const;

private:
    struct Entry {
        std::string text;
        int cursor = 0;  // byte offset, always at a character boundary
        int maxBytes = 1;
        int fontSize = 16;
        bool cancelAllowed = false;
        TextEntryState state = TextEntryState::Typing;
    };
    void insert(Entry& e, std::string_view cp932);
    void press(Entry& e, int scanCode);
    Entry* find(int handle);
    const Entry* find(int handle) const;

    std::map<int, Entry> entries_;
    int nextHandle_ = 1;
    int active_ = 0;
};

// Where a cut of a CP932 text to at most n bytes ends: one byte less when the
// last kept byte would be the lead byte of a double-byte character.
size_t cp932CutLength(std::string_view cp932, size_t n);

} // namespace kit
