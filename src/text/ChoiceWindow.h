#pragma once
// The choice window: lists up to ten choices in a skinned window with a pulsing
// cursor, lets the player pick one with the keys or the mouse, and hands the
// chosen line to the interpreter that asked.
#include "text/TextBlock.h"

namespace core {
class InputState;
}

namespace text {

struct MessageState;
struct WindowFrame;

class ChoiceWindow {
public:
    ChoiceWindow();
    // `messageComplete`: the message window is open and fully shown. Choices that
    // came with a message wait for that; choices on their own wait for no message.
    void update(WindowFrame& f, const core::InputState& input, bool messageComplete);
    void draw(WindowFrame& f);
    // Closes the window and gives the chosen line to the waiting interpreter.
    void close(MessageState& state);

    bool open() const { return open_; }
    bool active() const { return active_; }
    int selection() const { return selection_; }
    int alpha() const { return alpha_; }
    int cursorAlpha() const { return pulseAlpha_; }
    int openingDelay() const { return openingDelay_; }
    int x() const { return x_; }
    int y() const { return y_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const TextBlock& block() const { return block_; }

private:
    void openWindow(WindowFrame& f);
    void handleKeys(WindowFrame& f, const core::InputState& in);
    void move(const MessageState& st, int direction);
    void choose(WindowFrame& f, int line, int sound);
    bool hasLine(int line) const { return line >= 0 && line < block_.lineCount(); }
    // The line under the mouse pointer (game pixels), or -1.
    int lineAt(const MessageState& st, int mx, int my, int tileSize) const;

    TextBlock block_;
    bool open_ = false;
    bool active_ = false;
    int openingDelay_ = 0;
    int alpha_ = 0;
    int skinMode_ = 1;
    int hold_ = 0;
    int cursorAnimation_ = 0;
    int pulse_ = 0, pulseAlpha_ = 255;
    int selection_ = 0;
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
};

} // namespace text
