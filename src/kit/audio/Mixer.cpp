#include "kit/audio/Mixer.h"

#include <speex/speex_resampler.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <system_error>

namespace kit {
namespace {

// Speex quality 4: clean enough for game music and effects at a low cost.
constexpr int kResampleQuality = 4;
constexpr int kInputChunk = 512;
// The feeding thread decodes at most this much at a time under a stream's feed
// lock, so the game thread never waits long for a stream it changes.
constexpr size_t kFeedStep = 1024;
// How often the feeding thread looks at the rings: far shorter than any ring's
// lead (the shortest, MIDI's, is about 93 ms).
constexpr auto kFeedPeriod = std::chrono::milliseconds(5);
// A stream (re)started while the feeding thread runs gets this much at once;
// the thread brings it up to its fill target.
constexpr size_t kStartFill = 4096;

} // namespace

Voice::~Voice() {
    if (resampler_) speex_resampler_destroy(resampler_);
}

Mixer::Mixer() : accum_((size_t)kChunkFrames * 2), feedScratch_((size_t)4096 * 2) {}

Mixer::~Mixer() { stopFeeding(); }

Voice* Mixer::addVoice(std::shared_ptr<const PcmSound> pcm) {
    auto v = std::shared_ptr<Voice>(new Voice);
    v->channels_ = pcm->channels;
    v->pcm_ = std::move(pcm);
    v->input_.resize((size_t)kInputChunk * v->channels_);
    v->output_.resize((size_t)kChunkFrames * v->channels_);
    Voice* raw = v.get();
    std::lock_guard<std::mutex> g(lock_);
    voices_.push_back(std::move(v));
    return raw;
}

Voice* Mixer::addStreamVoice(int channels, std::unique_ptr<StreamFeeder> feeder, int ringFrames, int fillTarget) {
    auto v = std::shared_ptr<Voice>(new Voice);
    v->channels_ = channels;
    v->feeder_ = std::move(feeder);
    v->ring_ = std::make_unique<StreamRing>(channels, ringFrames);
    v->fillTarget_ = (size_t)std::min(fillTarget, ringFrames);
    v->input_.resize((size_t)kInputChunk * channels);
    v->output_.resize((size_t)kChunkFrames * channels);
    Voice* raw = v.get();
    std::lock_guard<std::mutex> g(lock_);
    voices_.push_back(std::move(v));
    return raw;
}

void Mixer::removeVoice(Voice* v) {
    std::shared_ptr<Voice> gone;
    {
        std::lock_guard<std::mutex> g(lock_);
        auto it = std::find_if(voices_.begin(), voices_.end(), [&](const auto& p) { return p.get() == v; });
        if (it == voices_.end()) return;
        gone = std::move(*it);
        voices_.erase(it);
    }
    // The feeding thread may still hold the voice: once this returns it never
    // calls the feeder again, so the feeder's owner can let go of what it uses.
    if (gone->ring_) {
        std::lock_guard<std::mutex> f(gone->feedLock_);
        gone->removed_ = true;
    }
    // Freed outside the lock: the mix never waits for a deallocation.
}

void Mixer::start(Voice* v, int64_t frame, bool loop, int64_t loopStart) {
    {
        std::lock_guard<std::mutex> g(lock_);
        v->playing_ = false;
    }
    if (v->ring_) {
        // The mix leaves a stopped voice alone, so the ring can be refilled here.
        std::lock_guard<std::mutex> f(v->feedLock_);
        v->ring_->clear();
        v->streamEnded_ = false;
        feed(*v, feeding() ? std::min(v->fillTarget_, kStartFill) : v->fillTarget_, feedScratch_);
        v->streamOn_ = true;
    }
    std::lock_guard<std::mutex> g(lock_);
    v->position_ = v->ring_ ? 0 : std::max<int64_t>(frame, 0);
    v->loop_ = loop;
    v->loopStart_ = loopStart;
    v->inputStart_ = v->inputFrames_ = 0;
    if (v->resampler_) speex_resampler_reset_mem(v->resampler_), speex_resampler_skip_zeros(v->resampler_);
    v->currentGain_ = v->gain_;
    v->playing_ = true;
    if (v->ring_ && feeding()) {
        std::lock_guard<std::mutex> w(workerLock_);
        workerPoked_ = true;
        workerWake_.notify_one();
    }
}

void Mixer::stop(Voice* v) {
    {
        std::lock_guard<std::mutex> g(lock_);
        v->playing_ = false;
    }
    if (v->ring_) {
        std::lock_guard<std::mutex> f(v->feedLock_);
        v->streamOn_ = false;
    }
}

bool Mixer::playing(const Voice* v) {
    std::lock_guard<std::mutex> g(lock_);
    return v->playing_;
}

int64_t Mixer::position(const Voice* v) {
    std::lock_guard<std::mutex> g(lock_);
    return v->position_;
}

void Mixer::setGain(Voice* v, float gain) {
    std::lock_guard<std::mutex> g(lock_);
    v->gain_ = gain;
    if (!v->playing_) v->currentGain_ = gain;
}

void Mixer::setRate(Voice* v, int rate) {
    rate = std::clamp(rate, 100, 1000000);
    std::lock_guard<std::mutex> g(lock_);
    if (rate == v->rate_ && (rate == kMixRate || v->resampler_)) return;
    v->rate_ = rate;
    if (rate == kMixRate) return;
    // Changing the rate may let speex grow its filter: that allocation happens
    // here, on the game thread, never in the mix.
    if (!v->resampler_) {
        int err = 0;
        v->resampler_ = speex_resampler_init((spx_uint32_t)v->channels_, (spx_uint32_t)rate, kMixRate,
                                             kResampleQuality, &err);
        if (v->resampler_) speex_resampler_skip_zeros(v->resampler_);
    } else {
        speex_resampler_set_rate(v->resampler_, (spx_uint32_t)rate, kMixRate);
    }
}

void Mixer::setLoopStart(Voice* v, int64_t frame) {
    std::lock_guard<std::mutex> g(lock_);
    v->loopStart_ = frame;
}

std::unique_lock<std::mutex> Mixer::holdStream(Voice* v) {
    if (!v || !v->ring_) return {};
    return std::unique_lock<std::mutex>(v->feedLock_);
}

// Under the voice's feed lock.
void Mixer::feed(Voice& v, size_t upTo, std::vector<float>& scratch) {
    if (v.streamEnded_ || v.removed_) return;
    while (v.ring_->available() < upTo) {
        const size_t want = std::min({upTo - v.ring_->available(), v.ring_->space(), scratch.size() / (size_t)v.channels_});
        if (want == 0) return;
        const int got = v.feeder_->feed(scratch.data(), (int)want);
        if (got < 0) {
            v.streamEnded_ = true;
            return;
        }
        if (got == 0) return;
        v.ring_->write(scratch.data(), (size_t)got);
    }
}

void Mixer::service() {
    if (feeding()) return;
    // Only this thread adds or removes voices, so the list can be walked
    // without the lock while no feeding thread runs.
    for (auto& v : voices_) {
        if (!v->ring_) continue;
        bool on;
        {
            std::lock_guard<std::mutex> g(lock_);
            on = v->playing_;
        }
        if (!on) continue;
        std::lock_guard<std::mutex> f(v->feedLock_);
        feed(*v, v->fillTarget_, feedScratch_);
    }
}

bool Mixer::startFeeding() {
    if (feeding()) return true;
    {
        std::lock_guard<std::mutex> w(workerLock_);
        workerStop_ = workerPoked_ = false;
    }
    try {
        worker_ = std::thread(&Mixer::feedLoop, this);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void Mixer::stopFeeding() {
    if (!feeding()) return;
    {
        std::lock_guard<std::mutex> w(workerLock_);
        workerStop_ = true;
        workerWake_.notify_one();
    }
    worker_.join();
}

// The feeding thread: every few milliseconds (and at once when a stream
// starts) each playing stream is brought up to its fill target, a step at a
// time so that the game thread never waits long for a feed lock.
void Mixer::feedLoop() {
    std::vector<std::shared_ptr<Voice>> streams;
    std::vector<float> scratch(kFeedStep * 2);
    std::unique_lock<std::mutex> w(workerLock_);
    while (!workerStop_) {
        workerPoked_ = false;
        w.unlock();
        {
            std::lock_guard<std::mutex> g(lock_);
            for (const auto& v : voices_)
                if (v->ring_ && v->playing_) streams.push_back(v);
        }
        for (const auto& v : streams) {
            for (;;) {
                std::lock_guard<std::mutex> f(v->feedLock_);
                const size_t before = v->ring_->available();
                if (before >= v->fillTarget_ || !v->streamOn_ || v->streamEnded_ || v->removed_) break;
                feed(*v, std::min(v->fillTarget_, before + kFeedStep), scratch);
                if (v->ring_->available() == before) break;
            }
        }
        // A voice the game thread removed meanwhile is freed here.
        streams.clear();
        w.lock();
        workerWake_.wait_for(w, kFeedPeriod, [&] { return workerStop_ || workerPoked_; });
    }
}

// Frames of the voice's source, looping where it should. `ended` tells that the
// source has nothing more (rather than a stream that is late).
int Mixer::pull(Voice& v, float* out, int count, bool* ended) {
    const int ch = v.channels_;
    if (v.ring_) {
        const int got = (int)v.ring_->read(out, (size_t)count);
        v.position_ += got;
        if (got < count) {
            if (v.streamEnded_ && v.ring_->available() == 0) *ended = true;
            else lateFrames_.fetch_add(count - got, std::memory_order_relaxed);
        }
        return got;
    }
    const PcmSound& s = *v.pcm_;
    int done = 0;
    while (done < count) {
        if (v.position_ >= s.frames) {
            if (!v.loop_ || s.frames <= 0) {
                *ended = true;
                break;
            }
            v.position_ = (v.loopStart_ >= 0 && v.loopStart_ < s.frames) ? v.loopStart_ : 0;
        }
        const int take = (int)std::min<int64_t>(count - done, s.frames - v.position_);
        std::memcpy(out + (size_t)done * ch, s.samples.data() + (size_t)v.position_ * ch, (size_t)take * ch * sizeof(float));
        v.position_ += take;
        done += take;
    }
    return done;
}

// `count` frames of the voice at the mix rate into its output buffer; fewer
// when the source ended. A late stream gives silence.
int Mixer::render(Voice& v, int count, bool* ended) {
    const int ch = v.channels_;
    float* out = v.output_.data();
    int made = 0;
    if (v.rate_ == kMixRate || !v.resampler_) {
        made = pull(v, out, count, ended);
    } else {
        while (made < count) {
            if (v.inputFrames_ == 0) {
                v.inputStart_ = 0;
                v.inputFrames_ = (size_t)pull(v, v.input_.data(), kInputChunk, ended);
                if (v.inputFrames_ == 0) break;
            }
            spx_uint32_t in = (spx_uint32_t)v.inputFrames_, o = (spx_uint32_t)(count - made);
            speex_resampler_process_interleaved_float(v.resampler_, v.input_.data() + v.inputStart_ * ch, &in,
                                                      out + (size_t)made * ch, &o);
            v.inputStart_ += in;
            v.inputFrames_ -= in;
            made += (int)o;
            if (in == 0 && o == 0) break;
        }
    }
    // Frames still waiting for the resampler play before the voice ends.
    if (v.inputFrames_ > 0) *ended = false;
    if (made < count && !*ended) {
        std::fill(out + (size_t)made * ch, out + (size_t)count * ch, 0.0f);
        made = count;
    }
    return made;
}

void Mixer::mixChunk(int16_t* out, int frames) {
    std::fill(accum_.begin(), accum_.begin() + (size_t)frames * 2, 0.0f);
    for (auto& vp : voices_) {
        Voice& v = *vp;
        if (!v.playing_) continue;
        bool ended = false;
        const int made = render(v, frames, &ended);
        const float g0 = v.currentGain_, g1 = v.gain_;
        const float step = frames > 0 ? (g1 - g0) / (float)frames : 0.0f;
        const float* src = v.output_.data();
        float* acc = accum_.data();
        if (g0 == 0.0f && g1 == 0.0f) {
            // Silent: the source still moves on.
        } else if (v.channels_ == 2) {
            for (int i = 0; i < made; ++i) {
                const float g = g0 + step * (float)i;
                acc[2 * i] += src[2 * i] * g;
                acc[2 * i + 1] += src[2 * i + 1] * g;
            }
        } else {
            for (int i = 0; i < made; ++i) {
                const float s = src[i] * (g0 + step * (float)i);
                acc[2 * i] += s;
                acc[2 * i + 1] += s;
            }
        }
        v.currentGain_ = g1;
        if (ended) v.playing_ = false;
    }
    for (int i = 0; i < frames * 2; ++i) {
        const float s = std::clamp(accum_[(size_t)i], -1.0f, 1.0f);
        out[i] = (int16_t)std::lrint(s * 32767.0f);
    }
}

void Mixer::mix(int16_t* out, int frames) {
    std::lock_guard<std::mutex> g(lock_);
    while (frames > 0) {
        const int n = std::min(frames, kChunkFrames);
        mixChunk(out, n);
        out += (size_t)n * 2;
        frames -= n;
    }
}

} // namespace kit
