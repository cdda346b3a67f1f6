/*
 * Builds a WindowSettings from the current system variables, reading each field with one readInt
 * through the lambda. Shadow is on for any nonzero value, and cursorBlend is clamped to 0..3.
 */
#include "text/WindowSettings.h"

#include "text/TextValues.h"

#include <algorithm>

namespace text {

WindowSettings WindowSettings::read(TextValues& v) {
    auto sv = [&](SystemVariable i) { return v.readInt(kSystemVariableBase + i); };
    WindowSettings s;
    s.messageX = sv(SvMessageX);
    s.messageY = sv(SvMessageY);
    s.choiceX = sv(SvChoiceX);
    s.choiceY = sv(SvChoiceY);
    s.anchorX = sv(SvAnchorX);
    s.anchorY = sv(SvAnchorY);
    s.initialCursorLine = sv(SvInitialCursorLine);
    s.defaultFontSize = sv(SvDefaultFontSize);
    s.messageSpeed = sv(SvMessageSpeed);
    s.startDelay = sv(SvWindowStartDelay);
    s.defaultSpeed = sv(SvDefaultSpeed);
    s.skinMode = sv(SvChoiceSkinMode);
    s.decisionSound = sv(SvDecisionSound);
    s.cursorSound = sv(SvCursorSound);
    s.cancelSound = sv(SvCancelSound);
    s.shadow = sv(SvTextShadow) != 0;
    s.cursorBlend = std::clamp(sv(SvCursorBlend), 0, 3);
    // Only the value 1 allows the mouse; 2 or -1 leave it off.
    s.mouseAllowed = sv(SvMouseAllowed) == 1;
    return s;
}

} // namespace text
