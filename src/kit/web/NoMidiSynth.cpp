// MIDI music in a browser build: no synthesiser library is built for the web,
// so the player runs as it does on a machine without a SoundFont (MIDI music
// stays silent, said once at start-up).
#include "kit/audio/MidiSynth.h"

#include "kit/audio/MidiFile.h"

namespace kit {

const char* const kFluidSynthLibrary = "";

MidiSynth::MidiSynth(Mixer& mixer, std::string library) : mixer_(mixer), library_(std::move(library)) {}

MidiSynth::~MidiSynth() { close(); }

std::string MidiSynth::findSoundFont(std::string* why) {
    if (why) *why = "this web build has no MIDI synthesiser";
    return {};
}

bool MidiSynth::open(std::string* why) {
    findSoundFont(why);
    return false;
}

MidiSynth::Prepared MidiSynth::prepare(std::string, std::shared_ptr<const FluidSynthApi>, std::string) { return {}; }

bool MidiSynth::startSynth() { return false; }

void MidiSynth::close() {
    soundFont_.clear();
    files_.clear();
}

bool MidiSynth::store(int number, const uint8_t* data, size_t size) {
    auto tempo = readMidiFile(data, size);
    if (!tempo) {
        files_.erase(number);
        return false;
    }
    files_[number] = File{std::vector<uint8_t>(data, data + size), std::move(*tempo)};
    return true;
}

void MidiSynth::drop(int number) { files_.erase(number); }
bool MidiSynth::play(int, int64_t, bool) { return false; }
void MidiSynth::stop() {}
void MidiSynth::update() {}
bool MidiSynth::playing() const { return false; }
void MidiSynth::setVolume(int volume) { volume_ = volume; }
void MidiSynth::setTempo(double factor) { tempo_ = factor; }

} // namespace kit
