#pragma once
// The speech synthesiser the speech command uses: text (CP932) and a speed in
// percent in, a WAV file image out. Backed by eSpeak NG with its Japanese
// voice; without either it is absent, as if the library were not installed.
#include <cstdint>
#include <string_view>
#include <vector>

namespace kit {
class SpeechSynth;
}

namespace audio {

class SpeechLibrary {
public:
    explicit SpeechLibrary(kit::SpeechSynth& synth) : synth_(synth) {}

    // Loads the synthesiser; false (one line on stderr, no message box) when it
    // refuses. True at once when already loaded.
    bool load();
    bool loaded() const { return loaded_; }
    void release() { loaded_ = false; }

    // A WAV image of the text spoken at `speed` percent (100 normal); empty on failure.
    std::vector<uint8_t> synthesize(std::string_view cp932, int speed);

    // eSpeak's words per minute for a speed in percent: 175 at 100.
    static int wordsPerMinute(int speed);

private:
    kit::SpeechSynth& synth_;
    bool loaded_ = false;
};

} // namespace audio
