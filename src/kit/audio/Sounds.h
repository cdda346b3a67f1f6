#pragma once
// Sounds by handle, as the player uses them: made from a file image in memory,
// either decoded at once (effects: they start without delay and can overlap
// themselves on several buffers) or kept compressed and decoded while they play
// (music). Handles are never 0 and never reused; -1 reports a failure, and a
// stale handle plays nothing.
#include "kit/audio/Mixer.h"
#include "kit/audio/SoundDecoder.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class DecoderFeeder;

enum class SoundHolding {
    Decoded,     // decoded whole when loaded
    Compressed,  // the file image is kept; each play decodes it as it goes
};

class Sounds {
public:
    // Decoded sounds longer than this (five minutes at 48 kHz) are cut: a small
    // file must not be able to fill the memory.
    static constexpr int64_t kMaxDecodedFrames = 48000LL * 300;

    explicit Sounds(Mixer& mixer) : mixer_(mixer) {}
    ~Sounds();
    Sounds(const Sounds&) = delete;
    Sounds& operator=(const Sounds&) = delete;

    // A handle, or -1 when the image is not a sampled sound the kit decodes
    // (`why` then says why). `buffers` (1 or more) is how many plays of the
    // sound can sound at once.
    int load(std::vector<uint8_t> image, SoundHolding holding, int buffers, std::string* why = nullptr);
    // Stops and forgets the sound; false for an unknown handle.
    bool remove(int handle);
    void removeAll();
    int count() const { return (int)sounds_.size(); }
    bool exists(int handle) const { return sounds_.count(handle) != 0; }

    // Plays once or looping (from the loop start); from the top, or from the
    // position set last (or where the sound was stopped). With every buffer
    // busy, the play that started first starts again.
    bool play(int handle, bool loop, bool fromTop);
    void stop(int handle);
    bool playing(int handle);

    void setVolume(int handle, int volume);  // 0..255, see Volume.h
    int volume(int handle) const;
    // Frames per second to play at; -1 goes back to the recorded rate.
    void setFrequency(int handle, int hz);
    int frequency(int handle) const;          // as played; -1 for an unknown handle
    int recordedFrequency(int handle) const;  // as recorded; -1 for an unknown handle
    void setLoopStartMs(int handle, int64_t ms);
    // Where the next play that is not from the top starts.
    void setPositionMs(int handle, int64_t ms);
    // Position of the last started play in ms of the sound (loops wrap); -1 when unknown.
    int64_t positionMs(int handle);
    int64_t lengthMs(int handle) const;

private:
    struct Play {
        Voice* voice = nullptr;
        DecoderFeeder* feeder = nullptr;  // compressed sounds: the voice owns it
        uint64_t order = 0;  // when it started
        int64_t startFrame = 0, loopStart = 0;
        bool loop = false;
    };
    struct Sound {
        SoundHolding holding = SoundHolding::Decoded;
        SoundBytes image;
        std::unique_ptr<SoundDecoder> spare;  // opened by load(), not yet given to a play
        std::shared_ptr<const PcmSound> pcm;
        int rate = kMixRate, channels = 1;
        int64_t frames = 0;
        int buffers = 1;
        std::vector<Play> plays;
        int volume = 255;
        int frequency = -1;
        int64_t loopStart = 0, nextStart = 0;
        int last = -1;  // index of the play started last
    };

    Sound* find(int handle);
    const Sound* find(int handle) const;
    Play& freePlay(Sound& s);
    int64_t playPosition(const Sound& s, const Play& p);

    Mixer& mixer_;
    std::map<int, Sound> sounds_;
    int nextHandle_ = 1;
    uint64_t playCounter_ = 0;
};

} // namespace kit
