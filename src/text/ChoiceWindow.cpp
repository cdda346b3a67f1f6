/*
 * Runs the choice window: it opens from the message state, counts down its delay and fade, reads
 * the keys and the mouse, and closes with the chosen line. update drives everything each frame,
 * calling openWindow once choice text appears and close once a choice is made; draw only reads
 * what update left behind. The result goes back through MessageState, as chosenLine on every frame
 * and, on close, as the owner's branch result and waiting flag.
 */
#include "text/ChoiceWindow.h"

#include "core/InputState.h"
#include "kit/Graphics.h"
#include "text/MessageState.h"
#include "text/TextValues.h"
#include "text/WindowFrame.h"
#include "text/WindowGraphics.h"
#include "text/WindowSettings.h"

#include <algorithm>
#include <cstdlib>

namespace text {

namespace {

// Results for the left key, the right key and a stop; close reports each of them as line + 2, like
// an ordinary line.
constexpr int kLeftKeyLine = 98, kRightKeyLine = 99, kStoppedLine = 100;

// The skin's inner margin, in game pixels.
int margin(int ts) { return ts * 4 / 10; }

void play(WindowFrame& f, int entry) {
    if (f.sounds && entry >= 0) f.sounds->playSoundEffect(entry);
}

} // namespace

ChoiceWindow::ChoiceWindow() {
    block_.choiceListMode = true;
    block_.showAllAtOnce = true;
}

void ChoiceWindow::openWindow(WindowFrame& f) {
    MessageState& st = f.state;
    const int ts = f.env.tileSize, scale = f.env.screenScale;
    active_ = true;
    open_ = true;
    // Choices shown with a message wait the configured start delay; choices shown alone wait 4
    // updates.
    openingDelay_ = st.choicesWithMessage ? f.settings.startDelay : 4;

    // The initial cursor line applies once.
    const int count = std::max(st.choiceCount, 1);
    selection_ = std::clamp(f.settings.initialCursorLine, 0, count - 1);
    f.values.writeInt(kSystemVariableBase + SvInitialCursorLine, 0);
    // Starting from the initial line, this picks the first non-empty choice going down, wrapping
    // at the end. If every choice is empty, the clamped line stays.
    for (int k = 0; k < count; ++k) {
        const int line = (selection_ + k) % count;
        if (!st.choiceStrings[(size_t)line].empty()) {
            selection_ = line;
            break;
        }
    }

    block_.choiceLines = st.choiceCount;
    block_.source = st.choiceText;
    block_.reset();
    layoutText(block_, LayoutMode::Measure, f.env);
    // The lowest line decides the height (trailing empty choices occupy no line).
    int bottom = 0;
    for (int i = 0; i < block_.lineCount(); ++i)
        bottom = std::max(bottom, block_.lineTops[(size_t)i] + block_.lineHeights[(size_t)i]);
    width_ = block_.widestLine + 26;
    height_ = bottom + 26;
    // A setting of -1 centres the window, horizontally on ts * 10 and vertically on 170.
    x_ = (f.settings.choiceX == -1 ? ts * 10 : f.settings.choiceX) - width_ / 2;
    y_ = f.settings.choiceY == -1 ? 170 - height_ / 2 : f.settings.choiceY;
    block_.originX = (x_ + margin(ts) + 2) * scale;
    block_.originY = (y_ + margin(ts) + 2) * scale;
    skinMode_ = f.settings.skinMode;
    if (skinMode_ == 0) alpha_ = 0;
}

void ChoiceWindow::update(WindowFrame& f, const core::InputState& in, bool messageComplete) {
    MessageState& st = f.state;
    pulse_ = (pulse_ + 3) % 140;
    // The pulse steps by 3 through 0..139, so the cursor alpha swings between 185 (pulse 70) and
    // 255 (pulse 0).
    pulseAlpha_ = std::abs(pulse_ - 70) + 185;
    cursorAnimation_ = (cursorAnimation_ + 1) % (f.graphics.choiceCursorFrames * 5);
    hold_ -= 1;
    // Choices with a message act only once the message is complete; choices alone act only while
    // it is not.
    if (st.choicesWithMessage != messageComplete) return;
    if (openingDelay_ > 0) {
        // A fully opaque window counts the delay down four times as fast.
        openingDelay_ -= alpha_ == 255 ? 4 : 1;
        return;
    }
    block_.advance(f.env.frameStep);
    // Skin mode 1 fades in by 64 a frame (0, 64, 128, 192, 255). Otherwise the window fades out by
    // 60 a frame once hold_ has run down.
    if (open_ && skinMode_ == 1) alpha_ = std::min(alpha_ + 64, 255);
    else if (hold_ <= 0) alpha_ = std::max(alpha_ - 60, 0);

    if (active_ && block_.complete()) {
        if (st.noChoices) {
            // With no choices, option bit 4 reports the stopped line instead of the current one.
            if (st.choiceOptions & 4) selection_ = kStoppedLine;
            close(st);
        } else {
            handleKeys(f, in);
        }
        st.chosenLine = selection_;
    } else if (!active_ && !st.choiceText.empty()) {
        openWindow(f);
    } else if (!active_) {
        open_ = false;
        st.chosenLine = -1;
    }
}

void ChoiceWindow::move(const MessageState& st, int direction) {
    const int n = st.choiceCount;
    for (int k = 1; k <= n; ++k) {
        const int line = ((selection_ + direction * k) % n + n) % n;
        if (!st.choiceStrings[(size_t)line].empty()) {
            selection_ = line;
            return;
        }
    }
}

void ChoiceWindow::choose(WindowFrame& f, int line, int sound) {
    selection_ = line;
    play(f, sound);
    close(f.state);
}

int ChoiceWindow::lineAt(const MessageState& st, int mx, int my, int ts) const {
    // The hit box uses the single-frame cursor's left edge and the animated cursor's right edge,
    // and it skips empty lines.
    const int left = x_ + ts * 2 / 10 + margin(ts) - (ts == 32 ? 5 : 0) - 3;
    const int right = x_ + width_ + (ts == 32 ? 14 : -9) - margin(ts);
    for (int i = 0; i < std::min(st.choiceCount, block_.lineCount()); ++i) {
        if (st.choiceStrings[(size_t)i].empty()) continue;
        const int top = y_ + (ts == 16 ? 1 : 0) + block_.lineTops[(size_t)i] + margin(ts);
        const int bottom = y_ + block_.lineTops[(size_t)i] + block_.lineHeights[(size_t)i] + margin(ts) + 1;
        if (mx >= left && mx < right && my >= top && my < bottom) return i;
    }
    return -1;
}

void ChoiceWindow::handleKeys(WindowFrame& f, const core::InputState& in) {
    const MessageState& st = f.state;
    const WindowSettings& s = f.settings;
    // A pulse4 of 8 moves the selection up and a pulse4 of 2 moves it down.
    if (in.pulse4 == 8 || in.pulse4 == 2) {
        move(st, in.pulse4 == 8 ? -1 : 1);
        play(f, s.cursorSound);
    }
    int pointed = -1;
    if (s.mouseAllowed) {
        pointed = lineAt(st, in.mouseX, in.mouseY, f.env.tileSize);
        // The pointer selects only when it moves or clicks, so that a resting
        // pointer does not undo the keys.
        const bool mouseActed = in.mouseDx != 0 || in.mouseDy != 0 || in.mouseLeft.pressed;
        if (pointed >= 0 && mouseActed) selection_ = pointed;
    }
    // Only one of these acts per frame, in this order. Cancel acts only when the message state
    // names a cancel line.
    if (in.confirm.pressed) choose(f, selection_, s.decisionSound);
    else if (s.mouseAllowed && in.mouseLeft.pressed && pointed >= 0) choose(f, pointed, s.decisionSound);
    else if ((in.cancel.pressed || (s.mouseAllowed && in.mouseRight.pressed)) && st.cancelIndex != -1)
        choose(f, st.cancelIndex, s.cancelSound);
    else if ((st.choiceOptions & 1) && in.left.pressed) choose(f, kLeftKeyLine, s.cancelSound);
    else if ((st.choiceOptions & 2) && in.right.pressed) choose(f, kRightKeyLine, s.cancelSound);
}

void ChoiceWindow::close(MessageState& st) {
    block_.source.clear();
    active_ = false;
    open_ = false;
    openingDelay_ = 0;
    if (st.choiceOwner) {
        // The branch result is the line + 2, so the first line gives 2 and the stopped line gives
        // 102.
        st.choiceOwner->setBranchResult(st.choiceIndent, selection_ + 2);
        st.choiceOwner->setWaitingForMessage(false);
        st.lastChoiceResult = selection_ + 2;
    }
    st.choiceOwner = nullptr;
    st.choiceText.clear();
    st.noChoices = false;
    st.closeRequest = false;
    hold_ = 0;
    // choiceMade is raised only for choices that came with a message.
    st.choiceMade = st.choicesWithMessage;
}

void ChoiceWindow::draw(WindowFrame& f) {
    kit::Graphics& g = f.env.graphics;
    const WindowGraphics& wg = f.graphics;
    const int ts = f.env.tileSize, s = f.env.screenScale, mg = margin(ts);
    if (alpha_ > 0 && wg.skin.present()) {
        g.setBlend(kit::BlendMode::Alpha, alpha_);
        const int x1 = x_ - (ts == 16 ? 1 : 0), x2 = x_ + width_ + (ts == 32 ? 3 : -8);
        const int y1 = y_, y2 = y_ + height_ + (ts == 32 ? 2 : -10);
        drawNinePieces(g, wg.skin, x1 * s, y1 * s, x2 * s, y2 * s, s);
    }
    // A cancel line or a key result may name no line: then there is no cursor.
    const bool cursorShown = open_ && (alpha_ == 255 || skinMode_ == 0) && hasLine(selection_);
    if (cursorShown && wg.choiceCursor.present()) {
        const int top = block_.lineTops[(size_t)selection_], height = block_.lineHeights[(size_t)selection_];
        if (wg.choiceCursorFrames == 1) {
            // A single-frame cursor is a nine-piece box drawn with blend mode cursorBlend + 1 and
            // the pulsing alpha.
            g.setBlend((kit::BlendMode)(f.settings.cursorBlend + 1), pulseAlpha_);
            const int x1 = x_ + ts * 2 / 10 + mg - (ts == 32 ? 5 : 0) - 3;
            const int x2 = x_ + width_ + (ts == 32 ? 3 : -9) - mg;
            const int y1 = y_ + (ts == 16 ? 1 : 0) + top + mg;
            const int y2 = y_ + top + height + mg + 3;
            drawNinePieces(g, wg.choiceCursor, x1 * s, y1 * s, x2 * s, y2 * s, s);
        } else {
            g.setBlend(kit::BlendMode::None, 255);
            const int frame = std::min(cursorAnimation_ / 5, wg.choiceCursorFrames - 1);
            const int x1 = x_ + mg - 3, x2 = x_ + width_ + (ts == 32 ? 14 : -9) - mg;
            const int y1 = top + y_ + mg - (ts == 32 ? 2 : 0) + 1;
            const int y2 = top + y_ + height + mg + (ts == 16 ? 1 : 0) + 2;
            const int cell = wg.choiceCursor.cell((size_t)frame);
            if (cell > 0) g.drawExtendGraph(x1 * s, y1 * s, x2 * s, y2 * s, cell, true);
        }
    }
    g.setBlend(kit::BlendMode::None, 255);
    // The text appears only after the opening delay has run out.
    if (openingDelay_ <= 0) layoutText(block_, LayoutMode::Draw, f.env);
}

} // namespace text
