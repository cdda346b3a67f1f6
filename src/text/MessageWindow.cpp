/*
 * Runs the message window frame by frame. update() opens the window once MessageState holds a
 * text, waits out the start delay, advances the text, and closes the window on a close request, by
 * key, by the text's own close code, or once the choice asked with the message is made. close()
 * clears the shared state and releases the waiting interpreter. draw() shows the key-wait cursor
 * and lays the text out once the start delay is over.
 */
#include "text/MessageWindow.h"

#include "core/InputState.h"
#include "kit/Graphics.h"
#include "text/MessageState.h"
#include "text/WindowFrame.h"
#include "text/WindowGraphics.h"
#include "text/WindowSettings.h"

#include <algorithm>

namespace text {

namespace {
bool keyReleasesWindow(const core::InputState& in, const WindowSettings& s) {
    // The left mouse button counts only when the settings allow the mouse.
    return in.confirm.pressed || in.cancel.pressed || (s.mouseAllowed && in.mouseLeft.pressed);
}
} // namespace

void MessageWindow::place(const WindowSettings& s, const TextEnv& env) {
    const int ts = env.tileSize;
    // -1 puts the window at the default spot: half a tile in and 9.5 tiles down, in game pixels,
    // then scaled. Example: tile 16 and scale 2 give 16 and 304.
    block_.originX = (s.messageX == -1 ? ts / 2 : s.messageX) * env.screenScale;
    block_.originY = (s.messageY == -1 ? (int)(ts * 9.5) : s.messageY) * env.screenScale;
}

void MessageWindow::openWindow(WindowFrame& f) {
    open_ = true;
    block_.speed = f.settings.messageSpeed;
    block_.source = f.state.messageText;
    block_.reset();  // also when the same text comes twice in a row
    startDelay_ = f.settings.startDelay;
    // Measures only; the letters are drawn by draw().
    layoutText(block_, LayoutMode::Measure, f.env);
    place(f.settings, f.env);
}

void MessageWindow::update(WindowFrame& f, const core::InputState& in) {
    MessageState& st = f.state;
    // Each cursor frame lasts five updates, so the counter cycles over keyWaitFrames * 5.
    cursorAnimation_ = (cursorAnimation_ + 1) % (f.graphics.keyWaitFrames * 5);
    if (startDelay_ > 0) {
        // Placed again when the delay ends, so settings changed during the delay take effect.
        if (--startDelay_ <= 0) place(f.settings, f.env);
        return;
    }
    block_.advance(f.env.frameStep);
    if (open_) {
        // A close request is ignored while choices came with the message; then only choiceMade
        // closes it.
        if (st.closeRequest && !st.choicesWithMessage) {
            close(st);
            return;
        }
        if (block_.waitingForKey) {
            showCursor_ = true;
            // The press only ends the key wait. The window does not also close on it, because
            // update returns here.
            if (keyReleasesWindow(in, f.settings)) {
                block_.waitingForKey = false;
                showCursor_ = false;
            }
            return;
        }
        if (block_.complete()) {
            showCursor_ = true;
            if (st.choicesWithMessage) {
                if (st.choiceMade) close(st);
            } else if (block_.closeBySelf || keyReleasesWindow(in, f.settings)) {
                close(st);
            }
        }
        return;
    }
    // Opening takes an update of its own, and the text starts advancing on the next one.
    if (!st.messageText.empty()) openWindow(f);
}

void MessageWindow::close(MessageState& st) {
    showCursor_ = false;
    block_.source.clear();
    open_ = false;
    startDelay_ = 0;
    if (st.messageOwner) st.messageOwner->setWaitingForMessage(false);
    st.messageOwner = nullptr;
    st.messageText.clear();
    st.choicesWithMessage = false;
    st.choiceMade = false;
    st.closeRequest = false;
}

void MessageWindow::draw(WindowFrame& f) {
    const WindowGraphics& wg = f.graphics;
    const SplitGraphic& cursor = wg.keyWaitCursor;
    if (showCursor_ && cursor.present()) {
        const int ts = f.env.tileSize, scale = f.env.screenScale;
        const int frameHeight = cursor.height / wg.keyWaitFrames;
        // Example: with keyWaitFrames 4, counter 13 shows frame 2.
        const int frame = std::min(cursorAnimation_ / 5, wg.keyWaitFrames - 1);
        // y is in game pixels: 14.2 tiles down by default, else anchorY plus messageY, but never
        // more than 14.5 tiles.
        const int y = f.settings.messageY == -1 ? (int)(ts * 14.2)
                                                : std::min((int)(ts * 14.5), f.settings.anchorY + f.settings.messageY);
        const int x1 = (f.settings.anchorX - cursor.width / 2) * scale, y1 = y * scale;
        f.env.graphics.setBlend(kit::BlendMode::None, 255);
        f.env.graphics.drawRectExtendGraph(x1, y1, x1 + cursor.width * scale, y1 + frameHeight * scale, 0,
                                           frame * frameHeight, cursor.width, frameHeight, cursor.handle, true);
    }
    if (startDelay_ <= 0) layoutText(block_, LayoutMode::Draw, f.env);
}

} // namespace text
