#pragma once
// The message window: shows the message text gradually, stops at pauses and
// key waits, shows the key-wait cursor when the text is complete and closes on
// the confirm or cancel key (or by itself, or together with its choices).
#include "text/TextBlock.h"

namespace core {
class InputState;
}

namespace text {

struct MessageState;
struct WindowFrame;
struct WindowSettings;

class MessageWindow {
public:
    void update(WindowFrame& f, const core::InputState& input);
    void draw(WindowFrame& f);
    // Closes the window and releases the interpreter that waits for it.
    void close(MessageState& state);

    bool open() const { return open_; }
    // Open and every byte of the text shown.
    bool complete() const { return open_ && block_.complete(); }
    bool showingCursor() const { return showCursor_; }
    int startDelay() const { return startDelay_; }
    const TextBlock& block() const { return block_; }

private:
    void place(const WindowSettings& s, const TextEnv& env);
    void openWindow(WindowFrame& f);

    TextBlock block_;
    bool open_ = false;
    bool showCursor_ = false;
    int startDelay_ = 0;
    int cursorAnimation_ = 0;
};

} // namespace text
