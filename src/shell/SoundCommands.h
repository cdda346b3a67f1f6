#pragma once
// The sound subsystem as the interpreters and the windows meet it: the sound
// command (140) and the speech command (141) in the command table, the choice
// window's effects, and the sound values of the variable operation.
#include "event/CommandTable.h"
#include "event/EventContext.h"
#include "text/TextValues.h"

#include <memory>

namespace core {
class ErrorReporter;
}
namespace audio {
class SoundPlayer;
class SpeechLibrary;
}
namespace text {
class MessageSystem;
}

namespace shell {

// The sound player is made anew every play cycle; the commands find the current one.
using SoundPlayerSlot = std::unique_ptr<audio::SoundPlayer>;

void installSoundCommands(event::CommandTable& table, SoundPlayerSlot& sound, audio::SpeechLibrary& speech,
                          text::MessageSystem& messages);

// Cursor, decision and cancel effects of the choice window.
class WindowEffects final : public text::WindowSounds {
public:
    explicit WindowEffects(SoundPlayerSlot& sound) : sound_(sound) {}
    void playSoundEffect(int entry) override;

private:
    SoundPlayerSlot& sound_;
};

} // namespace shell
