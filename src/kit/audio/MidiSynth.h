#pragma once
// MIDI music through FluidSynth and a General MIDI SoundFont, rendered into the
// kit's own mixer as one stream voice (FluidSynth's audio drivers are never
// used). Standard MIDI Files are kept in memory by number; one plays at a time.
// FluidSynth itself is opened when MIDI music is first asked for (open()).
#include "kit/audio/MidiFile.h"

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;

namespace kit {

class Mixer;
class Voice;
struct FluidSynthApi;
extern const char* const kFluidSynthLibrary;

class MidiSynth {
public:
    // `library`: the FluidSynth to open (the one the build found).
    explicit MidiSynth(Mixer& mixer, std::string library = kFluidSynthLibrary);
    ~MidiSynth();
    MidiSynth(const MidiSynth&) = delete;
    MidiSynth& operator=(const MidiSynth&) = delete;

    // Finds a General MIDI SoundFont (Debian's, else FluidSynth's default); false
    // with the reason when there is none, or when FluidSynth cannot be opened.
    // FluidSynth is opened and the SoundFont read in the background from here
    // on; the synthesiser joins the mix with the first play.
    bool open(std::string* why);
    // The SoundFont open() would take, without reading it; empty when there is
    // none, and then `why` (when given) says why.
    static std::string findSoundFont(std::string* why = nullptr);
    void close();
    bool isOpen() const { return !soundFont_.empty(); }
    const std::string& soundFont() const { return soundFont_; }

    // Keeps a copy of a Standard MIDI File under `number`; false for a damaged file.
    bool store(int number, const uint8_t* data, size_t size);
    void drop(int number);
    bool has(int number) const { return files_.count(number) != 0; }
    // Plays a stored file from a position (ms at the file's tempo), looping or once.
    // The first play waits for the SoundFont, unless the synthesiser may join
    // late (see setJoinLate()).
    bool play(int number, int64_t startMs, bool loop);
    void stop();
    bool playing() const;
    // With a sound device nothing needs the music to start on the exact sample:
    // a play asked for while the SoundFont is still being read starts once it
    // is ready (see update()) instead of stalling the game thread.
    void setJoinLate(bool on) { joinLate_ = on; }
    // Starts a play that waited for the SoundFont, once it is ready (game thread, every frame).
    void update();
    // 0..255 on the kit's volume curve.
    void setVolume(int volume);
    // Tempo as a factor of the file's own (1.0 unchanged).
    void setTempo(double factor);

private:
    struct File {
        std::vector<uint8_t> image;
        MidiTempoMap tempo;
    };
    struct Prepared {
        std::shared_ptr<const FluidSynthApi> api;
        _fluid_hashtable_t* settings = nullptr;
        _fluid_synth_t* synth = nullptr;
        std::string failure;  // why there is no synthesiser
    };
    static Prepared prepare(std::string library, std::shared_ptr<const FluidSynthApi> api, std::string soundFont);
    bool startSynth();

    Mixer& mixer_;
    std::string library_;
    std::shared_ptr<const FluidSynthApi> fluid_;
    std::string soundFont_;
    std::map<int, File> files_;
    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    _fluid_player_t* player_ = nullptr;
    std::future<Prepared> preparing_;
    Voice* voice_ = nullptr;
    bool synthFailed_ = false;
    bool joinLate_ = false;
    struct Pending {
        int number = -1;
        int64_t startMs = 0;
        bool loop = false;
    } pending_;  // number -1: none
    int volume_ = 255;
    double tempo_ = 1.0;
};

} // namespace kit
