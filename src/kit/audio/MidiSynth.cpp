#include "kit/audio/MidiSynth.h"

#include "kit/audio/FluidSynthApi.h"
#include "kit/audio/Mixer.h"
#include "kit/audio/Volume.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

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
    SynthFeeder(std::shared_ptr<const FluidSynthApi> api, fluid_synth_t* s) : api_(std::move(api)), synth_(s) {}
    int feed(float* out, int count) override {
        if (api_->fluid_synth_write_float(synth_, count, out, 0, 2, out, 1, 2) != FLUID_OK) return -1;
        return count;
    }

private:
    std::shared_ptr<const FluidSynthApi> api_;
    fluid_synth_t* synth_;
};

// Debian's General MIDI SoundFonts, its FluidSynth's default first.
constexpr const char* kSoundFonts[] = {"/usr/share/sounds/sf3/default-GM.sf3", "/usr/share/sounds/sf2/default-GM.sf2",
                                       "/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2"};

std::string findSoundFontWith(const std::string& library, std::string* why) {
    // GAME_SOUNDFONT names the SoundFont to use instead of the search below;
    // set but empty, it turns MIDI music off.
    if (const char* chosen = std::getenv("GAME_SOUNDFONT")) {
        if (*chosen && readable(chosen)) return chosen;
        if (why)
            *why = *chosen ? std::string("the SoundFont that GAME_SOUNDFONT names cannot be read: ") + chosen
                           : std::string("GAME_SOUNDFONT is set empty");
        return {};
    }
    for (const char* p : kSoundFonts)
        if (readable(p)) return p;
    // None where Debian puts them: FluidSynth may know one of its own (this
    // loads the library, which the usual case leaves for later).
    std::string ignored;
    if (auto api = FluidSynthApi::load(library, &ignored))
        if (fluid_settings_t* s = api->new_fluid_settings()) {
            char* def = nullptr;
            std::string found;
            if (api->fluid_settings_dupstr(s, "synth.default-soundfont", &def) == FLUID_OK && def) found = def;
            api->fluid_free(def);
            api->delete_fluid_settings(s);
            if (readable(found)) return found;
        }
    if (why) *why = "no General MIDI SoundFont (install timgm6mb-soundfont, or name one in GAME_SOUNDFONT)";
    return {};
}

} // namespace

MidiSynth::MidiSynth(Mixer& mixer, std::string library) : mixer_(mixer), library_(std::move(library)) {}

MidiSynth::~MidiSynth() { close(); }

std::string MidiSynth::findSoundFont(std::string* why) { return findSoundFontWith(kFluidSynthLibrary, why); }

bool MidiSynth::open(std::string* why) {
    if (isOpen()) return true;
    const std::string found = findSoundFontWith(library_, why);
    if (found.empty()) return false;
    // The library itself is opened beside the rest of the start-up when it is
    // where the build found it; anywhere else it is opened here, so that a
    // missing one is told now.
    const bool whereBuilt = library_ == kFluidSynthLibrary &&
                            access((std::string(GAME_FLUIDSYNTH_DIR) + "/" + library_).c_str(), R_OK) == 0;
    if (!whereBuilt && !fluid_) {
        fluid_ = FluidSynthApi::load(library_, why);
        if (!fluid_) return false;
    }
    soundFont_ = found;
    // Several megabytes to parse: done beside the rest of the start-up, so
    // the first music does not stall a frame.
    // Without a thread to spare, the first play reads it instead.
    try {
        preparing_ = std::async(std::launch::async, &MidiSynth::prepare, library_, fluid_, soundFont_);
    } catch (const std::system_error&) {
    }
    return true;
}

MidiSynth::Prepared MidiSynth::prepare(std::string library, std::shared_ptr<const FluidSynthApi> api,
                                       std::string soundFont) {
    Prepared p;
    p.api = api ? std::move(api) : FluidSynthApi::load(library, &p.failure);
    if (!p.api) return p;
    const FluidSynthApi& f = *p.api;
    p.settings = f.new_fluid_settings();
    if (!p.settings) {
        p.failure = "FluidSynth cannot start";
        return p;
    }
    f.fluid_settings_setnum(p.settings, "synth.sample-rate", kMixRate);
    f.fluid_settings_setstr(p.settings, "player.timing-source", "sample");  // the mixer's clock, not the wall's
    f.fluid_settings_setint(p.settings, "synth.threadsafe-api", 0);         // one thread at a time: see play()
    f.fluid_settings_setint(p.settings, "synth.dynamic-sample-loading", 1);
    f.fluid_settings_setnum(p.settings, "synth.gain", 1.0);  // about as loud as sampled music at the same volume
    p.synth = f.new_fluid_synth(p.settings);
    if (!p.synth || f.fluid_synth_sfload(p.synth, soundFont.c_str(), 1) == FLUID_FAILED) {
        if (p.synth) f.delete_fluid_synth(p.synth);
        f.delete_fluid_settings(p.settings);
        p.settings = nullptr;
        p.synth = nullptr;
        p.failure = "the SoundFont " + soundFont + " cannot be read";
    }
    return p;
}

bool MidiSynth::startSynth() {
    if (synth_) return true;
    if (synthFailed_ || !isOpen()) return false;
    // Reading the SoundFont began when the device opened; the first play waits
    // for what is left of it.
    if (!preparing_.valid())
        preparing_ = std::async(std::launch::deferred, &MidiSynth::prepare, library_, fluid_, soundFont_);
    Prepared p = preparing_.get();
    if (!p.synth) {
        std::fprintf(stderr, "Game: %s; MIDI music stays silent\n", p.failure.c_str());
        synthFailed_ = true;
        return false;
    }
    fluid_ = std::move(p.api);
    settings_ = p.settings;
    synth_ = p.synth;
    voice_ = mixer_.addStreamVoice(2, std::make_unique<SynthFeeder>(fluid_, synth_), kRingFrames, kFillFrames);
    mixer_.setGain(voice_, gainOfVolume(volume_));
    return true;
}

void MidiSynth::close() {
    stop();
    if (preparing_.valid()) {
        const Prepared p = preparing_.get();
        if (p.synth) p.api->delete_fluid_synth(p.synth);
        if (p.settings) p.api->delete_fluid_settings(p.settings);
    }
    if (voice_) mixer_.removeVoice(voice_);
    voice_ = nullptr;
    if (synth_) fluid_->delete_fluid_synth(synth_);
    synth_ = nullptr;
    if (settings_) fluid_->delete_fluid_settings(settings_);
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

void MidiSynth::drop(int number) {
    files_.erase(number);
    if (pending_.number == number) pending_ = {};
}

// The synthesiser and its player are rendered by whoever feeds the voice (the
// mixer's feeding thread while a device plays): every change below holds the
// voice's feed lock.
bool MidiSynth::play(int number, int64_t startMs, bool loop) {
    stop();
    auto it = files_.find(number);
    if (it == files_.end()) return false;
    if (!synth_ && joinLate_ && !synthFailed_ && preparing_.valid() &&
        preparing_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        pending_ = {number, startMs, loop};
        return true;
    }
    if (!startSynth()) return false;
    const File& f = it->second;
    {
        auto hold = mixer_.holdStream(voice_);
        player_ = fluid_->new_fluid_player(synth_);
        if (!player_ || fluid_->fluid_player_add_mem(player_, f.image.data(), f.image.size()) != FLUID_OK) {
            if (player_) fluid_->delete_fluid_player(player_);
            player_ = nullptr;
            return false;
        }
        fluid_->fluid_player_set_loop(player_, loop ? -1 : 1);
        fluid_->fluid_player_set_tempo(player_, FLUID_PLAYER_TEMPO_INTERNAL, tempo_);
        const int64_t tick = midiTickAtMs(f.tempo, startMs);
        if (tick > 0 && tick < f.tempo.lastTick) fluid_->fluid_player_seek(player_, (int)std::min<int64_t>(tick, INT32_MAX));
        fluid_->fluid_player_play(player_);
    }
    mixer_.start(voice_, 0, false, 0);
    return true;
}

void MidiSynth::update() {
    if (pending_.number < 0 || !preparing_.valid() ||
        preparing_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    const Pending p = pending_;
    pending_ = {};
    play(p.number, p.startMs, p.loop);
}

void MidiSynth::stop() {
    pending_ = {};
    if (voice_) mixer_.stop(voice_);
    if (!player_) return;
    auto hold = mixer_.holdStream(voice_);
    fluid_->fluid_player_stop(player_);
    fluid_->delete_fluid_player(player_);
    player_ = nullptr;
    fluid_->fluid_synth_system_reset(synth_);
}

bool MidiSynth::playing() const {
    if (pending_.number >= 0) return true;
    if (!player_) return false;
    auto hold = mixer_.holdStream(voice_);
    return fluid_->fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING;
}

void MidiSynth::setVolume(int volume) {
    volume_ = std::clamp(volume, 0, kMaxVolume);
    if (voice_) mixer_.setGain(voice_, gainOfVolume(volume_));
}

void MidiSynth::setTempo(double factor) {
    tempo_ = std::clamp(factor, 0.01, 100.0);
    if (!player_) return;
    auto hold = mixer_.holdStream(voice_);
    fluid_->fluid_player_set_tempo(player_, FLUID_PLAYER_TEMPO_INTERNAL, tempo_);
}

} // namespace kit
