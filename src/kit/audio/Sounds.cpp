/*
 * Keeps loaded sounds in a map keyed by handle and plays them as mixer voices. load() opens a
 * decoder once, then either decodes the whole sound into a shared PcmSound or keeps the file image
 * and that decoder for streaming. Each play takes a Play slot from freePlay(), which reuses an
 * idle voice, adds one up to the sound's buffer count, or takes over the oldest. A compressed
 * play's voice owns a DecoderFeeder, and the Play keeps a raw pointer to it. A stream's decoder is
 * only moved while its voice is stopped and held.
 */
#include "kit/audio/Sounds.h"

#include "kit/audio/Volume.h"

#include <algorithm>

namespace kit {
namespace {

// Ring capacity and fill amount, in frames, handed to addStreamVoice for every compressed play.
constexpr int kStreamRingFrames = 32768;
constexpr int kStreamFillFrames = 16384;

} // namespace

// A compressed sound while it plays: decodes from its start, and from the
// loop start each time it reaches the end when it loops.
class DecoderFeeder final : public StreamFeeder {
public:
    explicit DecoderFeeder(std::unique_ptr<SoundDecoder> d) : decoder_(std::move(d)) {}
    // Called by play() only while the voice is stopped and its stream held. The start is clamped
    // to 0..frames-1, so with 1000 frames a request for 5000 seeks to 999, and a loop start
    // outside the sound falls back to 0.
    void restart(int64_t frame, bool loop, int64_t loopStart) {
        if (!decoder_) return;
        loop_ = loop;
        loopStart_ = (loopStart >= 0 && loopStart < decoder_->frames()) ? loopStart : 0;
        decoder_->seek(std::clamp<int64_t>(frame, 0, std::max<int64_t>(decoder_->frames() - 1, 0)));
    }
    void setLoopStart(int64_t frame) {
        if (decoder_) loopStart_ = (frame >= 0 && frame < decoder_->frames()) ? frame : 0;
    }
    // -1 tells the stream voice there is nothing more. At the end of a looping sound it seeks back
    // and reads once more; if that read still gives nothing, it returns -1 rather than looping on
    // empty reads.
    int feed(float* out, int count) override {
        if (!decoder_) return -1;
        int got = decoder_->read(out, count);
        if (got > 0) return got;
        // The end: loop, unless seeking back gives nothing either (a damaged file).
        if (!loop_ || !decoder_->seek(loopStart_)) return -1;
        got = decoder_->read(out, count);
        return got > 0 ? got : -1;
    }

private:
    std::unique_ptr<SoundDecoder> decoder_;
    bool loop_ = false;
    int64_t loopStart_ = 0;
};

namespace {

// The limit is the smaller of the header's length and kMaxDecodedFrames, so a header claiming
// 20,000,000 frames decodes at most 14,400,000. frames is set to what really decoded, which may be
// fewer.
std::shared_ptr<const PcmSound> decodeWhole(SoundDecoder& d) {
    auto pcm = std::make_shared<PcmSound>();
    pcm->rate = d.rate();
    pcm->channels = d.channels();
    const int64_t limit = std::min<int64_t>(d.frames(), Sounds::kMaxDecodedFrames);
    // Grown as the data really decodes: a header may claim any length.
    std::vector<float> chunk((size_t)16384 * pcm->channels);
    int64_t done = 0;
    while (done < limit) {
        const int got = d.read(chunk.data(), (int)std::min<int64_t>(limit - done, 16384));
        if (got <= 0) break;
        pcm->samples.insert(pcm->samples.end(), chunk.begin(), chunk.begin() + (ptrdiff_t)got * pcm->channels);
        done += got;
    }
    pcm->frames = done;
    pcm->samples.shrink_to_fit();
    return pcm;
}

// 1500 ms at 44100 Hz gives 66150 frames; zero or negative ms gives 0.
int64_t msToFrames(int64_t ms, int rate) { return ms <= 0 ? 0 : ms * rate / 1000; }

} // namespace

// Voices are removed from the mixer first, so the mixer must outlive this object.
Sounds::~Sounds() { removeAll(); }

Sounds::Sound* Sounds::find(int handle) {
    auto it = sounds_.find(handle);
    return it == sounds_.end() ? nullptr : &it->second;
}

const Sounds::Sound* Sounds::find(int handle) const {
    auto it = sounds_.find(handle);
    return it == sounds_.end() ? nullptr : &it->second;
}

// buffers is clamped to 1..32. A handle is used up only on success, because nextHandle_ advances
// after every check has passed. A compressed sound keeps the header's frame count.
int Sounds::load(std::vector<uint8_t> image, SoundHolding holding, int buffers, std::string* why) {
    auto bytes = std::make_shared<const std::vector<uint8_t>>(std::move(image));
    auto decoder = openSoundDecoder(bytes, why);
    if (!decoder) return -1;
    Sound s;
    s.holding = holding;
    s.rate = decoder->rate();
    s.channels = decoder->channels();
    s.frames = decoder->frames();
    s.buffers = std::clamp(buffers, 1, 32);
    if (holding == SoundHolding::Decoded) {
        s.pcm = decodeWhole(*decoder);
        s.frames = s.pcm->frames;
        if (s.frames <= 0) {
            if (why) *why = "its header opens but no sample decodes";
            return -1;
        }
    } else {
        s.image = std::move(bytes);
        s.spare = std::move(decoder);  // the first play decodes with it: the file is not opened twice
    }
    const int handle = nextHandle_++;
    sounds_.emplace(handle, std::move(s));
    return handle;
}

// Each play's voice leaves the mixer before the Sound that refers to it is erased.
bool Sounds::remove(int handle) {
    Sound* s = find(handle);
    if (!s) return false;
    for (Play& p : s->plays) mixer_.removeVoice(p.voice);
    sounds_.erase(handle);
    return true;
}

void Sounds::removeAll() {
    for (auto& [h, s] : sounds_)
        for (Play& p : s.plays) mixer_.removeVoice(p.voice);
    sounds_.clear();
}

// Tries first a play whose voice has stopped, then a new play while fewer than buffers exist, and
// finally the play with the lowest order, which started first. push_back can move existing Plays,
// which is why play() records the last play by index.
Sounds::Play& Sounds::freePlay(Sound& s) {
    for (Play& p : s.plays)
        if (!mixer_.playing(p.voice)) return p;
    if ((int)s.plays.size() < s.buffers) {
        Play p;
        if (s.holding == SoundHolding::Decoded) {
            p.voice = mixer_.addVoice(s.pcm);
        } else {
            // The first streamed play takes the decoder that load() opened; later plays open their
            // own from the kept image.
            auto feeder = std::make_unique<DecoderFeeder>(s.spare ? std::move(s.spare) : openSoundDecoder(s.image));
            p.feeder = feeder.get();
            p.voice = mixer_.addStreamVoice(s.channels, std::move(feeder), kStreamRingFrames, kStreamFillFrames);
        }
        mixer_.setGain(p.voice, gainOfVolume(s.volume));
        mixer_.setRate(p.voice, s.frequency > 0 ? s.frequency : s.rate);
        s.plays.push_back(p);
        return s.plays.back();
    }
    return *std::min_element(s.plays.begin(), s.plays.end(),
                             [](const Play& a, const Play& b) { return a.order < b.order; });
}

// A resumed start is clamped like the feeder's: nextStart 2000 on a 1000-frame sound starts at
// 999. For a stream, the voice is stopped and held before its decoder moves, and the hold ends
// before start().
bool Sounds::play(int handle, bool loop, bool fromTop) {
    Sound* s = find(handle);
    if (!s) return false;
    Play& p = freePlay(*s);
    const int64_t start = fromTop ? 0 : std::clamp<int64_t>(s->nextStart, 0, std::max<int64_t>(s->frames - 1, 0));
    p.startFrame = start;
    p.loop = loop;
    p.loopStart = (s->loopStart >= 0 && s->loopStart < s->frames) ? s->loopStart : 0;
    p.order = ++playCounter_;
    s->last = (int)(&p - s->plays.data());
    if (p.feeder) {
        // Nothing feeds from a stopped voice: its decoder can move now.
        mixer_.stop(p.voice);
        auto hold = mixer_.holdStream(p.voice);
        p.feeder->restart(start, loop, p.loopStart);
    }
    mixer_.start(p.voice, start, loop, p.loopStart);
    return true;
}

// The position is saved only if the last play is still sounding, so a later play that is not from
// the top resumes where it stopped.
void Sounds::stop(int handle) {
    Sound* s = find(handle);
    if (!s) return;
    if (s->last >= 0 && mixer_.playing(s->plays[(size_t)s->last].voice))
        s->nextStart = playPosition(*s, s->plays[(size_t)s->last]);
    for (Play& p : s->plays) mixer_.stop(p.voice);
}

bool Sounds::playing(int handle) {
    Sound* s = find(handle);
    if (!s) return false;
    for (Play& p : s->plays)
        if (mixer_.playing(p.voice)) return true;
    return false;
}

void Sounds::setVolume(int handle, int volume) {
    Sound* s = find(handle);
    if (!s) return;
    s->volume = std::clamp(volume, 0, kMaxVolume);
    for (Play& p : s->plays) mixer_.setGain(p.voice, gainOfVolume(s->volume));
}

int Sounds::volume(int handle) const {
    const Sound* s = find(handle);
    return s ? s->volume : -1;
}

void Sounds::setFrequency(int handle, int hz) {
    Sound* s = find(handle);
    if (!s) return;
    // Zero or negative hz stores -1, which means the recorded rate.
    s->frequency = hz > 0 ? hz : -1;
    for (Play& p : s->plays) mixer_.setRate(p.voice, s->frequency > 0 ? s->frequency : s->rate);
}

int Sounds::frequency(int handle) const {
    const Sound* s = find(handle);
    return !s ? -1 : s->frequency > 0 ? s->frequency : s->rate;
}

int Sounds::recordedFrequency(int handle) const {
    const Sound* s = find(handle);
    return s ? s->rate : -1;
}

void Sounds::setLoopStartMs(int handle, int64_t ms) {
    Sound* s = find(handle);
    if (!s) return;
    // 2000 ms at 22050 Hz gives frame 44100; a frame at or past the end falls back to 0. The mixer
    // voice and the feeder both get the new value, the feeder under a hold.
    s->loopStart = msToFrames(ms, s->rate);
    if (s->loopStart >= s->frames) s->loopStart = 0;
    for (Play& p : s->plays) {
        p.loopStart = s->loopStart;
        mixer_.setLoopStart(p.voice, s->loopStart);
        if (p.feeder) {
            auto hold = mixer_.holdStream(p.voice);
            p.feeder->setLoopStart(s->loopStart);
        }
    }
}

void Sounds::setPositionMs(int handle, int64_t ms) {
    // Not clamped here; play() clamps it to the sound.
    if (Sound* s = find(handle)) s->nextStart = msToFrames(ms, s->rate);
}

// Decoded plays know their frame; a stream counts the frames it gave, which
// are mapped back onto the sound: up to its end, then round the loop.
int64_t Sounds::playPosition(const Sound& s, const Play& p) {
    // With 1000 frames, loop start 200, start frame 900 and 500 frames played, at is 1400 and the
    // loop length is 800, so the position is 200 + 400 % 800 = 600. Without a loop it stops at the
    // sound's length.
    const int64_t pos = mixer_.position(p.voice);
    if (!p.feeder) return pos;
    int64_t at = p.startFrame + pos;
    if (at >= s.frames && p.loop) {
        const int64_t loopLength = s.frames - p.loopStart;
        at = loopLength > 0 ? p.loopStart + (at - s.frames) % loopLength : 0;
    }
    return std::min(at, s.frames);
}

int64_t Sounds::positionMs(int handle) {
    Sound* s = find(handle);
    // -1 for an unknown handle, 0 when the sound has never been played.
    if (!s || s->last < 0) return s ? 0 : -1;
    return playPosition(*s, s->plays[(size_t)s->last]) * 1000 / s->rate;
}

int64_t Sounds::lengthMs(int handle) const {
    const Sound* s = find(handle);
    // 66150 frames at 44100 Hz gives 1500 ms.
    return s ? s->frames * 1000 / s->rate : -1;
}

} // namespace kit
