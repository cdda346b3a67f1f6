#include "kit/audio/MidiSynth.h"

#include "kit/audio/Mixer.h"
#include "kit/audio/Volume.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <system_error>
#include <sys/stat.h>

namespace kit {
namespace {

// Rendered a little ahead of the mix: enough to ride over a slow frame, short
// enough that a tempo change is heard soon.
constexpr int kRingFrames = 16384;
constexpr int kFillFrames = 4096;

bool readable(const std::string& path) {
    struct stat st{};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

// The synthesiser's output, frame by frame as the mixer asks for it.
class SynthFeeder final : public StreamFeeder {
public:
    explicit SynthFeeder(fluid_synth_t* s) : synth_(s) {}
    int feed(float* out, int count) override {
        if (fluid_synth_write_float(synth_, count, out, 0, 2, out, 1, 2) != FLUID_OK) return -1;
        return count;
    }

private:
    fluid_synth_t* synth_;
};

} // namespace

MidiSynth::~MidiSynth() { close(); }

std::string MidiSynth::findSoundFont(std::string* why) {
    // FluidSynth's chatter would go to stderr; its failures come back as results.
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    std::vector<std::string> candidates;
    // GAME_SOUNDFONT names the SoundFont to use instead of the search below;
    // set but empty, it turns MIDI music off.
    if (const char* chosen = std::getenv("GAME_SOUNDFONT")) {
        if (*chosen && readable(chosen)) {
            candidates.push_back(chosen);
        } else {
            if (why)
                *why = *chosen ? std::string("the SoundFont that GAME_SOUNDFONT names cannot be read: ") + chosen
                               : std::string("GAME_SOUNDFONT is set empty");
            return {};
        }
    } else if (fluid_settings_t* s = new_fluid_settings()) {
        char* def = nullptr;
        if (fluid_settings_dupstr(s, "synth.default-soundfont", &def) == FLUID_OK && def) candidates.push_back(def);
        fluid_free(def);
        delete_fluid_settings(s);
    }
    if (!std::getenv("GAME_SOUNDFONT"))
        for (const char* p : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
                              "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3"})
            candidates.push_back(p);
    for (const std::string& c : candidates)
        if (readable(c)) return c;
    if (why) *why = "no General MIDI SoundFont (install timgm6mb-soundfont, or name one in GAME_SOUNDFONT)";
    return {};
}

bool MidiSynth::open(std::string* why) {
    if (isOpen()) return true;
    const std::string found = findSoundFont(why);
    if (!found.empty()) {
        soundFont_ = found;
        // Several megabytes to parse: done beside the rest of the start-up, so
        // the first music does not stall a frame.
        // Without a thread to spare, the first play reads it instead.
        try {
            preparing_ = std::async(std::launch::async, &MidiSynth::prepare, soundFont_);
        } catch (const std::system_error&) {
        }
        return true;
    }
    return false;
}

MidiSynth::Prepared MidiSynth::prepare(const std::string& soundFont) {
    Prepared p;
    p.settings = new_fluid_settings();
    if (!p.settings) return p;
    fluid_settings_setnum(p.settings, "synth.sample-rate", kMixRate);
    fluid_settings_setstr(p.settings, "player.timing-source", "sample");  // the mixer's clock, not the wall's
    fluid_settings_setint(p.settings, "synth.threadsafe-api", 0);         // only the game thread calls it
    fluid_settings_setint(p.settings, "synth.dynamic-sample-loading", 1);
    fluid_settings_setnum(p.settings, "synth.gain", 1.0);  // about as loud as sampled music at the same volume
    p.synth = new_fluid_synth(p.settings);
    if (!p.synth || fluid_synth_sfload(p.synth, soundFont.c_str(), 1) == FLUID_FAILED) {
        if (p.synth) delete_fluid_synth(p.synth);
        delete_fluid_settings(p.settings);
        p = Prepared{};
    }
    return p;
}

bool MidiSynth::startSynth() {
    if (synth_) return true;
    if (synthFailed_ || !isOpen()) return false;
    // Reading the SoundFont began when the device opened; the first play waits
    // for what is left of it.
    if (!preparing_.valid()) preparing_ = std::async(std::launch::deferred, &MidiSynth::prepare, soundFont_);
    const Prepared p = preparing_.get();
    if (!p.synth) {
        std::fprintf(stderr, "Game: the SoundFont %s cannot be read; MIDI music stays silent\n", soundFont_.c_str());
        synthFailed_ = true;
        return false;
    }
    settings_ = p.settings;
    synth_ = p.synth;
    voice_ = mixer_.addStreamVoice(2, std::make_unique<SynthFeeder>(synth_), kRingFrames, kFillFrames);
    mixer_.setGain(voice_, gainOfVolume(volume_));
    return true;
}

void MidiSynth::close() {
    stop();
    if (preparing_.valid()) {
        const Prepared p = preparing_.get();
        if (p.synth) delete_fluid_synth(p.synth);
        if (p.settings) delete_fluid_settings(p.settings);
    }
    if (voice_) mixer_.removeVoice(voice_);
    voice_ = nullptr;
    if (synth_) delete_fluid_synth(synth_);
    synth_ = nullptr;
    if (settings_) delete_fluid_settings(settings_);
    settings_ = nullptr;
    soundFont_.clear();
    files_.clear();
    synthFailed_ = false;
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

bool MidiSynth::play(int number, int64_t startMs, bool loop) {
    stop();
    auto it = files_.find(number);
    if (it == files_.end() || !startSynth()) return false;
    const File& f = it->second;
    player_ = new_fluid_player(synth_);
    if (!player_ || fluid_player_add_mem(player_, f.image.data(), f.image.size()) != FLUID_OK) {
        if (player_) delete_fluid_player(player_);
        player_ = nullptr;
        return false;
    }
    fluid_player_set_loop(player_, loop ? -1 : 1);
    fluid_player_set_tempo(player_, FLUID_PLAYER_TEMPO_INTERNAL, tempo_);
    const int64_t tick = midiTickAtMs(f.tempo, startMs);
    if (tick > 0 && tick < f.tempo.lastTick) fluid_player_seek(player_, (int)std::min<int64_t>(tick, INT32_MAX));
    fluid_player_play(player_);
    mixer_.start(voice_, 0, false, 0);
    return true;
}

void MidiSynth::stop() {
    if (voice_) mixer_.stop(voice_);
    if (!player_) return;
    fluid_player_stop(player_);
    delete_fluid_player(player_);
    player_ = nullptr;
    fluid_synth_system_reset(synth_);
}

bool MidiSynth::playing() const { return player_ && fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING; }

void MidiSynth::setVolume(int volume) {
    volume_ = std::clamp(volume, 0, kMaxVolume);
    if (voice_) mixer_.setGain(voice_, gainOfVolume(volume_));
}

void MidiSynth::setTempo(double factor) {
    tempo_ = std::clamp(factor, 0.01, 100.0);
    if (player_) fluid_player_set_tempo(player_, FLUID_PLAYER_TEMPO_INTERNAL, tempo_);
}

} // namespace kit
