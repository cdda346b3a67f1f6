#pragma once
// Speech through eSpeak NG with its Japanese voice: text in, 16-bit mono
// samples out.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class SpeechSynth {
public:
    // Starts eSpeak NG and selects its Japanese voice; false with the reason
    // when the library or the voice is missing.
    bool open(std::string* why);
    bool isOpen() const { return rate_ > 0; }
    int rate() const { return rate_; }
    // The UTF-8 text spoken at `wordsPerMinute`; empty when nothing could be said.
    std::vector<int16_t> speak(std::string_view utf8, int wordsPerMinute);

private:
    int rate_ = 0;
};

} // namespace kit
