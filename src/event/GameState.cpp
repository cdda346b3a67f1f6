/*
 * Builds the state of a new game: every declared default, then the font size, message anchor and
 * text entry position taken from the session.
 */
#include "event/GameState.h"

#include "core/Session.h"

namespace event {

void GameState::reset(const core::Session& session) {
    *this = GameState();
    defaultFontSize = session.defaultFontSize;
    messageAnchorX = (int16_t)session.messageAnchorX;
    messageAnchorY = (int16_t)session.messageAnchorY;
    textEntryX = (int16_t)session.textEntryX;
    textEntryY = (int16_t)session.textEntryY;
}

} // namespace event
