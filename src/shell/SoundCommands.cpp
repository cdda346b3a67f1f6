#include "shell/SoundCommands.h"

#include "audio/SoundPlayer.h"
#include "audio/SpeechLibrary.h"
#include "core/ErrorReporter.h"
#include "core/Text.h"
#include "event/Interpreter.h"
#include "text/MessageSystem.h"
#include "text/TextExpander.h"

namespace shell {
namespace {

// A text argument with its value codes filled in, as plain text (file names, speech).
std::string plainText(event::Interpreter& in, text::MessageSystem& messages, const std::string& raw) {
    text::ExpandOptions o;
    o.valuesOnly = true;
    o.mapEvent = in.mapEvent();
    o.commonEvent = in.commonEvent();
    o.map = in.startMap();
    return text::restoreEscapes(messages.expand(raw, o));
}

// Code 140. Argument 1 packs the operation (bits 0..3: play, load, release),
// the channel (4..7), a number (8..23, 65535 for -1) and where the number
// comes from (24..27: those bits, the value of argument 3, or a file named by
// the text); the other arguments are values: 2 fade frames, 4 start position,
// 5 volume, 6 frequency, 7 loop start.
bool soundCommand(event::Interpreter& in, const data::EventCommand& c, audio::SoundPlayer& sound,
                  text::MessageSystem& messages) {
    const int32_t word = c.arg(1);
    const int operation = word & 15, channel = (word >> 4) & 15, source = (word >> 24) & 15;
    int32_t number = (word >> 8) & 0xFFFF;
    if (number == 65535) number = -1;
    if (source == 1) {
        number = in.readInt(c.arg(3));
        if (operation == 2 && number == -1) return true;
    }
    const int32_t fade = in.readInt(c.arg(2));
    if (source == 2) {
        const int32_t loopStart = channel < 2 ? in.readInt(c.arg(7)) : 0;
        const int32_t volume = in.readInt(c.arg(5));
        const int32_t frequency = in.readInt(c.arg(6));
        number = sound.playSoundByName(plainText(in, messages, c.text(0)), channel, fade, loopStart, volume, frequency);
        if (number == -10) return true;
    }
    const int32_t start = c.argCount() >= 5 ? in.readInt(c.arg(4)) : 0;
    if (operation == 0 && number != -2) sound.playSound(channel, number, fade, start);
    else if (operation == 1 && number != -2) sound.loadEntry(channel, number);
    else if (operation == 2) sound.releaseEntry(channel, number);
    return true;
}

// Code 141: text, then values 1 speed, 2 volume, 3 pitch, 4 delay in frames.
bool speechCommand(event::Interpreter& in, const data::EventCommand& c, audio::SoundPlayer& sound,
                   audio::SpeechLibrary& speech, text::MessageSystem& messages) {
    core::ErrorReporter& errors = in.context().errors;
    // The synthesiser starts with the first speech of the run.
    if (!speech.load()) {
        errors.showErrorScreen(core::sjis("【エラー】 合成音声再生コマンドが実行されましたが、"),
                               core::sjis("AquesTalk.dllがないため実行できませんでした。"), errors.errorLocationLine());
        return true;
    }
    const std::string text = plainText(in, messages, c.text(0));
    const int32_t speed = in.readInt(c.arg(1));
    const int32_t volume = in.readInt(c.arg(2));
    const int32_t pitch = in.readInt(c.arg(3));
    const int32_t delay = in.readInt(c.arg(4));
    const int n = sound.synthesizeSpeech(text, speed, volume, pitch);
    if (n != -10) sound.playSound(audio::kSe, n, delay, 0);
    return true;
}

} // namespace

void installSoundCommands(event::CommandTable& table, SoundPlayerSlot& sound, audio::SpeechLibrary& speech,
                          text::MessageSystem& messages) {
    table.install(140, [&sound, &messages](event::Interpreter& in, const data::EventCommand& c) {
        return !sound || soundCommand(in, c, *sound, messages);
    });
    table.install(141, [&sound, &speech, &messages](event::Interpreter& in, const data::EventCommand& c) {
        return !sound || speechCommand(in, c, *sound, speech, messages);
    });
}

void WindowEffects::playSoundEffect(int entry) {
    if (sound_) sound_->playSound(audio::kSe, entry, 0, 0);
}

std::optional<SoundCommandFile> soundCommandFile(const data::EventCommand& c) {
    const int32_t word = c.arg(1);
    if (c.code() != 140 || ((word >> 24) & 15) != 2) return std::nullopt;
    return SoundCommandFile{c.text(0), (word >> 4) & 15};
}

std::string soundFileOfText(std::string_view text) {
    std::string out;
    for (char ch : text) {
        if (ch == '\n') break;
        if (ch != '\r') out += ch;
    }
    return out;
}

} // namespace shell
