#pragma once
// The three sound channels of the player: background music (BGM, channel 0),
// background sound (BGS, channel 1) and sound effects (SE, channel 2). Sounds
// are named by their entry in the system database's sound lists (types 1, 2
// and 3: item 0 the file under the data folder, 1 the volume, 2 the frequency
// or tempo in percent, 3 the loop start in ms, or for effects the release flag)
// or by a file name given as text, which borrows one of the ten temporary
// entries at the end of each list. Sampled sounds are loaded through the kit's
// file layer and played by its mixer; ".mid" music goes to the MIDI library.
//
// The fields keep the names of the design, so that saves can carry them.
#include "audio/SoundFileLoader.h"
#include "core/SoundResume.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace core {
class ErrorReporter;
struct Session;
}
namespace data {
class Database;
}
namespace kit {
class Kit;
}

namespace audio {

class MidiLibrary;
class SpeechLibrary;

enum SoundChannel : int { kBgm = 0, kBgs = 1, kSe = 2 };

// Places of the game state that follow the player: scripts read them as system
// variables and strings, and a save carries them. Null pointers are left alone.
struct SoundShared {
    const std::array<int32_t, 3>* masterVolumes = nullptr;  // percent, read (SV 100..102)
    std::array<int32_t*, 2> currentNumber{};                 // current BGM, BGS
    std::array<int32_t*, 2> volume{};                        // target volumes (SV 95, 97)
    std::array<int32_t*, 2> frequency{};                     // percent (SV 96, 98)
    std::array<core::SoundResume*, 2> resume{};              // SS 33, 34 and the rest
};

struct SoundEnvironment {
    kit::Kit& kit;
    data::Database& system;
    core::ErrorReporter& errors;
    const core::Session& session;
    MidiLibrary& midi;
    SpeechLibrary& speech;
    int seAndBgm = 3;  // launcher setting: 0 nothing, 1 effects, 2 music and background sound, 3 all
    SoundShared shared;
};

// The state of BGM and BGS while they play and fade.
struct MusicChannel {
    int currentHandle = 0;     // kit sound of the current entry (0: none, or MIDI)
    int fadingOutHandle = 0;
    int fadeCounter = -1;      // -1: no fade running
    int fadeLength = 1;
    int targetVolume = 100;
    int fadeOutStartVolume = 0;
    int fadeInStartVolume = 0;
    int currentVolume = 0;     // what the current sound was last given
    int tempoPercent = 100;    // BGM tempo, BGS frequency, in percent
    // BGM only.
    bool playingMidi = false;  // the current BGM plays through the MIDI library
    bool midiFadingOut = false;
    int tempoReapplyCounter = -1;
    std::string path;          // "Data\" + file of the current sound
};

class SoundPlayer {
public:
    static constexpr int kTemporaryEntries = 10;
    static constexpr int kMidiTempoReapplyFrames = 20;

    explicit SoundPlayer(SoundEnvironment env);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Play-cycle start: each list's real length (its entry count minus the
    // temporary entries) and temporary positions 0.
    void countLists();

    // Plays entry `number` of a channel (-1 or 65535 stops it); for effects the
    // fade frames are the delay before the effect starts.
    void playSound(int channel, int number, int fadeFrames, int startMs);
    // A file named by text (name, then optionally LF volume, LF frequency, LF
    // loop start) placed in the channel's next temporary entry: the entry to
    // play, -1 (stop the channel) or -10 (the sound already plays: only updated).
    int playSoundByName(std::string_view text, int channel, int fadeFrames, int loopStart, int volume, int frequency);
    void loadEntry(int channel, int number);
    void releaseEntry(int channel, int number);
    // When the party enters a newly loaded map: cached sounds that do not play
    // (and effects not waiting to) are deleted.
    void releaseIdleSounds();
    // Once per frame: fades, the MIDI tempo, the effect queue.
    void updateSound();
    // Speech into the SE channel's next temporary entry: the entry, or -10.
    int synthesizeSpeech(std::string_view text, int speed, int volume, int pitch);

    // End of a play cycle: every channel stopped, the queue run dry.
    void stopChannels();
    // Plays again what the game state remembers (a loaded save): an entry
    // number, or -3 (or a temporary entry) for a sound named by file.
    void resume(int channel, int remembered, const core::SoundResume& record);

    // --- system variables 95..101 ---
    // The channel's volume change restarts from where it is towards `target`.
    void changeVolume(int channel, int target);
    void changeFrequency(int channel, int percent);
    // Volume (item 1) of the entry the channel plays; 100 when none.
    int entryVolume(int channel) const;

    // --- queries ---
    int currentNumber(int channel) const { return channel == kBgm ? currentBgm : channel == kBgs ? currentBgs : -1; }
    // Position and length of what BGM or BGS plays (0 for MIDI or nothing).
    int positionMs(int channel) const;
    int lengthMs(int channel) const;
    // Entries of a channel that hold a loaded sound.
    std::vector<int> loadedEntries(int channel) const;
    int entryCount(int channel) const;
    std::string entryFile(int channel, int number) const;

    // --- the state, as the design names it ---
    std::array<std::vector<int>, 3> soundCache;  // entry -> kit sound (0: not loaded)
    std::map<std::string, int> nameCache;        // "Data\" + file -> kit sound
    int currentBgm = -1, currentBgs = -1;
    MusicChannel bgm, bgs;
    struct SeQueue {
        std::vector<int> handle;         // -1: stop every effect
        std::vector<int> delay;          // frames until it starts; -1 once started
        std::vector<uint8_t> release;    // delete it once it has played
        size_t size() const { return handle.size(); }
    } seQueue;
    std::vector<int> bgmKind;                           // 1 MIDI, -1 MIDI file missing, 0 sampled
    std::array<std::vector<uint8_t>, 2> compressedMusic;  // the file is Ogg Vorbis
    bool listsInitialised = false;
    std::array<int, 3> realListLength{}, temporaryPosition{};
    std::vector<uint8_t> speechFlags;  // SE entries holding synthesised speech
    core::SoundResume bgmResume, bgsResume;

private:
    MusicChannel& music(int channel) { return channel == kBgm ? bgm : bgs; }
    const MusicChannel& music(int channel) const { return channel == kBgm ? bgm : bgs; }
    int& current(int channel) { return channel == kBgm ? currentBgm : currentBgs; }
    core::SoundResume& resumeRecord(int channel) { return channel == kBgm ? bgmResume : bgsResume; }
    int& cache(int channel, int number);
    int cached(int channel, int number) const;
    int master(int channel) const;
    int cellInt(int channel, int number, int item) const;
    std::string cellText(int channel, int number, int item) const;
    int entryVolumeOf(int channel, int number) const;
    int entryPercentOf(int channel, int number) const;

    void initialiseLists();
    void playMusic(int channel, int number, int fadeFrames, int startMs);
    void queueEffect(int number, int delay);
    void beginFadeOut(int channel, int length, int next = 0);
    void startSampled(int channel, int number, int handle, int length, int startMs);
    void startMidi(int number, int length, int startMs);
    void stopMidiNow();
    void updateFade(int channel);
    void updateEffects();
    void deleteSound(int channel, int handle);
    void forgetHandle(int channel, int handle);
    int loadByName(const std::string& path, int channel, int number);
    void applyFrequency(int handle, int percent);
    void fillResume(int channel, int number);
    void publish(int channel);

    SoundEnvironment env_;
    SoundFileLoader files_;
};

// Frames a fade lasts for a given fade count: f + 1, and 1 for a negative count
// (or one so large that f + 1 overflows).
int fadeLengthOf(int fadeFrames);

} // namespace audio
