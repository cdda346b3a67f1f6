#include "kit/audio/SpeechSynth.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <string>

namespace kit {
namespace {

// eSpeak NG hands its samples to one callback for the whole process; each
// synthesis says where its samples go through the user data of its events.
int collect(short* wav, int count, espeak_EVENT* events) {
    auto* out = events ? static_cast<std::vector<int16_t>*>(events[0].user_data) : nullptr;
    if (out && wav && count > 0) out->insert(out->end(), wav, wav + count);
    return 0;
}

} // namespace

bool SpeechSynth::open(std::string* why) {
    if (isOpen()) return true;
    // Started once per kit and never terminated: this eSpeak NG cannot start
    // again after termination (the process then hangs at exit), while starting
    // it twice without terminating is harmless.
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) {
        *why = "eSpeak NG cannot start";
        return false;
    }
    if (espeak_SetVoiceByName("ja") != EE_OK) {
        *why = "eSpeak NG has no Japanese voice (install espeak-ng-data)";
        return false;
    }
    espeak_SetSynthCallback(collect);
    rate_ = rate;
    return true;
}

std::vector<int16_t> SpeechSynth::speak(std::string_view utf8, int wordsPerMinute) {
    std::vector<int16_t> out;
    if (!isOpen() || utf8.empty()) return out;
    espeak_SetVoiceByName("ja");
    espeak_SetParameter(espeakRATE, std::clamp(wordsPerMinute, 80, 450), 0);
    const std::string text(utf8);
    if (espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &out) != EE_OK)
        out.clear();
    return out;
}

} // namespace kit
