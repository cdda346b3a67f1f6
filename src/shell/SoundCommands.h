#pragma once
// The sound subsystem as the interpreters and the windows meet it: the sound
// command (140) and the speech command (141) in the command table, the choice
// window's effects, and the sound values of the variable operation.
#include "event/CommandTable.h"
#include "event/EventContext.h"
#include "text/TextValues.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

// The sound file a sound command (140) names by its text, for tools that look at
// scripts without running them: the text as written (its value codes are filled
// in when the command runs) and the channel. Nothing for list entries.
struct SoundCommandFile {
    std::string text;
    int channel = 0;  // 0 BGM, 1 BGS, 2 SE
};
std::optional<SoundCommandFile> soundCommandFile(const data::EventCommand& c);
// The file name part of a sound text whose value codes are filled in: its first
// line without CRs (the lines after it set volume, frequency and loop start).
std::string soundFileOfText(std::string_view text);

// Cursor, decision and cancel effects of the choice window.
class WindowEffects final : public text::WindowSounds {
public:
    explicit WindowEffects(SoundPlayerSlot& sound) : sound_(sound) {}
    void playSoundEffect(int entry) override;

private:
    SoundPlayerSlot& sound_;
};

} // namespace shell
