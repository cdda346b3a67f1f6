#pragma once
// Speech through eSpeak NG with its Japanese voice: text in, 16-bit mono
// samples out. eSpeak NG itself is opened with the first speech (open()).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

struct EspeakApi;
extern const char* const kEspeakLibrary;

class SpeechSynth {
public:
    // `library`: the eSpeak NG to open (the one the build found).
    explicit SpeechSynth(std::string library = kEspeakLibrary);
    ~SpeechSynth();
    SpeechSynth(const SpeechSynth&) = delete;
    SpeechSynth& operator=(const SpeechSynth&) = delete;

    // Opens eSpeak NG, starts it and selects its Japanese voice; false with the
    // reason when the library or the voice is missing.
    bool open(std::string* why);
    bool isOpen() const { return rate_ > 0; }
    int rate() const { return rate_; }
    // The UTF-8 text spoken at `wordsPerMinute`; empty when nothing could be said.
    std::vector<int16_t> speak(std::string_view utf8, int wordsPerMinute);

private:
    std::string library_;
    std::unique_ptr<EspeakApi> api_;
    int rate_ = 0;
};

} // namespace kit
