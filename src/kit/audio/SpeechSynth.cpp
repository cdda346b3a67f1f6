#include "kit/audio/SpeechSynth.h"

#include "kit/audio/LoadedLibrary.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <string>

namespace kit {

const char* const kEspeakLibrary = GAME_ESPEAK_SONAME;

// The functions of eSpeak NG that speech uses.
struct EspeakApi {
    LoadedLibrary library;
    decltype(&::espeak_Initialize) initialize = nullptr;
    decltype(&::espeak_SetVoiceByName) setVoiceByName = nullptr;
    decltype(&::espeak_SetSynthCallback) setSynthCallback = nullptr;
    decltype(&::espeak_SetParameter) setParameter = nullptr;
    decltype(&::espeak_Synth) synth = nullptr;

    bool load(const std::string& fileName, std::string* why) {
        return library.open(fileName, why) && library.bind(initialize, "espeak_Initialize", why) &&
               library.bind(setVoiceByName, "espeak_SetVoiceByName", why) &&
               library.bind(setSynthCallback, "espeak_SetSynthCallback", why) &&
               library.bind(setParameter, "espeak_SetParameter", why) && library.bind(synth, "espeak_Synth", why);
    }
};

namespace {

// eSpeak NG hands its samples to one callback for the whole process; each
// synthesis says where its samples go through the user data of its events.
int collect(short* wav, int count, espeak_EVENT* events) {
    auto* out = events ? static_cast<std::vector<int16_t>*>(events[0].user_data) : nullptr;
    if (out && wav && count > 0) out->insert(out->end(), wav, wav + count);
    return 0;
}

} // namespace

SpeechSynth::SpeechSynth(std::string library) : library_(std::move(library)) {}

SpeechSynth::~SpeechSynth() = default;

bool SpeechSynth::open(std::string* why) {
    if (isOpen()) return true;
    if (!api_) {
        auto api = std::make_unique<EspeakApi>();
        std::string reason;
        if (!api->load(library_, &reason)) {
            *why = "eSpeak NG cannot be loaded (" + reason + ")";
            return false;
        }
        api_ = std::move(api);
    }
    // Started once per kit and never terminated: this eSpeak NG cannot start
    // again after termination (the process then hangs at exit), while starting
    // it twice without terminating is harmless.
    const int rate = api_->initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) {
        *why = "eSpeak NG cannot start";
        return false;
    }
    if (api_->setVoiceByName("ja") != EE_OK) {
        *why = "eSpeak NG has no Japanese voice (install espeak-ng-data)";
        return false;
    }
    api_->setSynthCallback(collect);
    rate_ = rate;
    return true;
}

std::vector<int16_t> SpeechSynth::speak(std::string_view utf8, int wordsPerMinute) {
    std::vector<int16_t> out;
    if (!isOpen() || utf8.empty()) return out;
    api_->setVoiceByName("ja");
    api_->setParameter(espeakRATE, std::clamp(wordsPerMinute, 80, 450), 0);
    const std::string text(utf8);
    if (api_->synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &out) != EE_OK)
        out.clear();
    return out;
}

} // namespace kit
