#pragma once
// The kit's mixer: any number of voices, each playing a decoded sound from
// memory or a stream that the game thread keeps fed, at its own volume and
// rate (resampled with speexdsp), looping from a loop start or once.
//
// Threads: the mix runs on the audio device's callback (or on the game thread
// in headless runs). Voices are made, changed and destroyed on the game thread
// under a short lock that the mix also takes; the mix never allocates, never
// decodes and never waits for anything but that lock. Streams are decoded into
// a lock-free ring: by the mixer's own feeding thread while a device plays
// (startFeeding()), so a game thread that stalls for a while leaves no gap, and
// by the game thread itself otherwise (service()), which keeps the headless mix
// locked to the frames. Whoever feeds a stream holds its feed lock; the game
// thread takes the same lock (holdStream()) before it touches a feeder.
#include "kit/audio/StreamRing.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct SpeexResamplerState_;

namespace kit {

constexpr int kMixRate = 44100;

// A sound decoded whole: interleaved floats, one or two channels.
struct PcmSound {
    int rate = kMixRate;
    int channels = 1;
    int64_t frames = 0;
    std::vector<float> samples;
};

// Fills a stream voice's ring: on the feeding thread or on the game thread,
// always under the voice's feed lock.
class StreamFeeder {
public:
    virtual ~StreamFeeder() = default;
    // Writes up to `count` frames; returns how many, or -1 once the stream has
    // nothing more to give (it ended and does not loop).
    virtual int feed(float* out, int count) = 0;
};

class Voice {
public:
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    int channels() const { return channels_; }
    bool isStream() const { return ring_ != nullptr; }

private:
    friend class Mixer;
    Voice() = default;

    int channels_ = 2;
    std::shared_ptr<const PcmSound> pcm_;
    // Streams. The feeder and the ring's writing side belong to whoever holds
    // `feedLock_`; once `removed_` is set under it, nobody feeds the voice again.
    std::unique_ptr<StreamFeeder> feeder_;
    std::unique_ptr<StreamRing> ring_;
    size_t fillTarget_ = 0;
    std::atomic<bool> streamEnded_{false};
    std::mutex feedLock_;
    bool streamOn_ = false;  // started and not stopped since: the feeding thread may feed it
    bool removed_ = false;

    // Under the mixer's lock.
    bool playing_ = false;
    bool loop_ = false;
    int64_t loopStart_ = 0;
    int64_t position_ = 0;  // decoded: the next frame; stream: frames taken from the ring
    int rate_ = kMixRate;   // the source's frames per second as played
    float gain_ = 1.0f, currentGain_ = 1.0f;
    SpeexResamplerState_* resampler_ = nullptr;
    std::vector<float> input_;  // frames waiting for the resampler
    size_t inputStart_ = 0, inputFrames_ = 0;
    std::vector<float> output_;  // the voice's frames of one mix chunk
};

class Mixer {
public:
    static constexpr int kChunkFrames = 1024;

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // --- game thread ---
    // A stopped voice over a decoded sound, or over a stream that `feeder` fills.
    Voice* addVoice(std::shared_ptr<const PcmSound> pcm);
    Voice* addStreamVoice(int channels, std::unique_ptr<StreamFeeder> feeder, int ringFrames, int fillTarget);
    void removeVoice(Voice* v);
    // Starts a voice at a frame of its source (decoded voices), or (streams) after
    // the ring was cleared and filled again from the feeder, which the caller
    // has already moved to its start (between stop() and start() nothing feeds
    // from a stream).
    void start(Voice* v, int64_t frame, bool loop, int64_t loopStart);
    void stop(Voice* v);
    bool playing(const Voice* v);
    int64_t position(const Voice* v);
    void setGain(Voice* v, float gain);
    void setRate(Voice* v, int framesPerSecond);
    void setLoopStart(Voice* v, int64_t frame);
    // While the returned lock is held, the stream voice's feeder is the caller's:
    // nothing feeds from it (a decoded voice gives an empty lock).
    [[nodiscard]] std::unique_lock<std::mutex> holdStream(Voice* v);
    // Feeds every playing stream up to its fill target (call often: every frame
    // and in waits). Does nothing while the feeding thread runs.
    void service();
    int voiceCount() const { return (int)voices_.size(); }

    // Streams are fed by a thread of the mixer's own from here on, at the pace
    // the mix takes their frames; false when no thread could be started (the
    // game thread's service() then goes on feeding them).
    bool startFeeding();
    void stopFeeding();
    bool feeding() const { return worker_.joinable(); }
    // Frames of silence that streams gave the mix because their rings ran dry.
    int64_t lateFrames() const { return lateFrames_.load(std::memory_order_relaxed); }

    // --- the device callback or the headless clock ---
    // Mixes `frames` stereo frames of signed 16-bit samples.
    void mix(int16_t* out, int frames);

private:
    void feed(Voice& v, size_t upTo, std::vector<float>& scratch);
    void feedLoop();
    int pull(Voice& v, float* out, int count, bool* ended);
    int render(Voice& v, int count, bool* ended);
    void mixChunk(int16_t* out, int frames);

    std::mutex lock_;
    // Shared with the feeding thread, which keeps a voice it feeds alive.
    std::vector<std::shared_ptr<Voice>> voices_;
    std::vector<float> accum_;
    std::vector<float> feedScratch_;  // the game thread's
    std::atomic<int64_t> lateFrames_{0};

    std::thread worker_;
    std::mutex workerLock_;
    std::condition_variable workerWake_;
    bool workerStop_ = false, workerPoked_ = false;
};

} // namespace kit
