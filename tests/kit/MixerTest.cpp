// The kit's mixer, heard through its samples: decoders chosen by the first
// bytes, loops at the loop start, volumes on the curve, rates by resampling,
// buffers that overlap, and the headless dump.
#include "kit/Kit.h"
#include "kit/audio/Mixer.h"
#include "kit/audio/SoundDecoder.h"
#include "kit/audio/Sounds.h"
#include "kit/audio/Volume.h"
#include "support/HeadlessKit.h"
#include "support/SoundFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

using kit::SoundHolding;
using testsupport::encodeOgg;
using testsupport::encodeWav;
using testsupport::join;
using testsupport::rms;
using testsupport::tone;

namespace {

struct MixRig {
    kit::Mixer mixer;
    kit::Sounds sounds{mixer};
    std::vector<int16_t> out;  // everything mixed so far, stereo
    // Mixes `frames` more, in pieces of one 60 fps frame as the headless kit does.
    void run(int frames) {
        while (frames > 0) {
            const int n = std::min(frames, 735);
            mixer.service();
            const size_t at = out.size();
            out.resize(at + (size_t)n * 2);
            mixer.mix(out.data() + at, n);
            frames -= n;
        }
    }
    int16_t left(size_t frame) const { return out[2 * frame]; }
};

// A ramp whose every sample tells its own frame: frame i holds (i % 1000) / 1000 * 0.9.
std::vector<float> ramp(int frames) {
    std::vector<float> s((size_t)frames);
    for (int i = 0; i < frames; ++i) s[(size_t)i] = (float)(i % 1000) / 1000.0f * 0.9f;
    return s;
}
int rampFrame(int16_t v) { return (int)std::lround(v / 32767.0 / 0.9 * 1000.0); }

TEST(SoundDecoder, FormatComesFromTheFirstBytesNotTheName) {
    using K = kit::SoundFileKind;
    struct Case {
        const char* bytes;
        K kind;
    } cases[] = {{"OggS....", K::OggVorbis}, {"RIFF....WAVE", K::Sndfile}, {"FORM....AIFF", K::Sndfile},
                 {"fLaC....", K::Sndfile},   {"MThd....", K::Midi},          {"ID3\x03....", K::Unknown},
                 {"Ogg", K::Unknown},         {"", K::Unknown}};
    for (const Case& c : cases)
        EXPECT_EQ(kit::sniffSoundFile((const uint8_t*)c.bytes, std::strlen(c.bytes)), c.kind) << c.bytes;

    // The same WAV loads whatever it is called; garbage, MIDI and cut files are refused.
    kit::Mixer mixer;
    kit::Sounds sounds(mixer);
    auto wav = encodeWav(tone(0.1, 440, 22050), 22050);
    EXPECT_GT(sounds.load(wav, SoundHolding::Decoded, 1), 0);
    EXPECT_EQ(sounds.load({'M', 'T', 'h', 'd', 0, 0, 0, 6}, SoundHolding::Decoded, 1), -1);
    EXPECT_EQ(sounds.load(std::vector<uint8_t>(100, 0x55), SoundHolding::Compressed, 1), -1);
    EXPECT_EQ(sounds.load(std::vector<uint8_t>(wav.begin(), wav.begin() + 30), SoundHolding::Decoded, 1), -1);
    auto ogg = encodeOgg(tone(0.1, 440, 22050), 22050);
    EXPECT_EQ(sounds.load(std::vector<uint8_t>(ogg.begin(), ogg.begin() + 60), SoundHolding::Decoded, 1), -1);
}

TEST(SoundDecoder, WavAndOggDecodeToTheirSamples) {
    const auto samples = tone(0.5, 1000, 44100, 0.5f);
    for (auto file : {encodeWav(samples, 44100), encodeOgg(samples, 44100)}) {
        auto d = kit::openSoundDecoder(std::make_shared<const std::vector<uint8_t>>(file));
        ASSERT_TRUE(d);
        EXPECT_EQ(d->rate(), 44100);
        EXPECT_EQ(d->channels(), 1);
        EXPECT_EQ(d->frames(), 22050);
        std::vector<float> got(30000);
        EXPECT_EQ(d->read(got.data(), 30000), 22050);
        double err = 0;
        for (size_t i = 1000; i < 21000; ++i) err = std::max(err, (double)std::abs(got[i] - samples[i]));
        EXPECT_LT(err, 0.05);
    }
}

TEST(Mixer, DecodedWavLoopsAtTheLoopStart) {
    MixRig r;
    const int h = r.sounds.load(encodeWav(ramp(4410), 44100), SoundHolding::Decoded, 1);
    r.sounds.setLoopStartMs(h, 50);  // frame 2205
    r.sounds.setVolume(h, 255);
    r.sounds.play(h, true, true);
    r.run(4410 + 3000);
    EXPECT_EQ(rampFrame(r.left(10)), 10);
    EXPECT_EQ(rampFrame(r.left(4409)), 409);
    // After the end the sound goes on from frame 2205, again and again.
    EXPECT_EQ(rampFrame(r.left(4410)), 205);
    EXPECT_EQ(rampFrame(r.left(4410 + 2204)), 409);
    EXPECT_EQ(rampFrame(r.left(4410 + 2205)), 205);
    EXPECT_TRUE(r.sounds.playing(h));
}

TEST(Mixer, StreamedOggLoopsAtTheLoopStart) {
    // Half a second of silence, then half a second of tone; the loop starts at the tone.
    MixRig r;
    const auto body = join(tone(0.5, 0, 44100), tone(0.5, 880, 44100, 0.5f));
    const int h = r.sounds.load(encodeOgg(body, 44100), SoundHolding::Compressed, 1);
    ASSERT_GT(h, 0);
    EXPECT_EQ(r.sounds.lengthMs(h), 1000);
    r.sounds.setLoopStartMs(h, 500);
    r.sounds.setVolume(h, 255);
    r.sounds.play(h, true, true);
    r.run(44100 * 3);
    EXPECT_LT(rms(r.out, 0, 20000), 0.01);              // the silent head plays once
    EXPECT_NEAR(rms(r.out, 24000, 43000), 0.35, 0.03);  // the tone (0.5 / sqrt 2)
    EXPECT_NEAR(rms(r.out, 45000, 130000), 0.35, 0.03); // and then only the tone, looped
    EXPECT_TRUE(r.sounds.playing(h));
    // Three seconds in, the loop has gone round: 3000 ms -> 500 + (3000 - 1000) % 500.
    EXPECT_NEAR((double)r.sounds.positionMs(h), 500.0, 30.0);
}

TEST(Mixer, OnceEndsAndCountsItsPosition) {
    MixRig r;
    const int h = r.sounds.load(encodeOgg(tone(0.5, 440, 44100), 44100), SoundHolding::Compressed, 1);
    r.sounds.play(h, false, true);
    r.run(11025);
    EXPECT_NEAR((double)r.sounds.positionMs(h), 250.0, 1.0);
    r.run(22050);
    EXPECT_FALSE(r.sounds.playing(h));
    // From a position: the next play that is not from the top starts there.
    r.sounds.setPositionMs(h, 400);
    r.sounds.play(h, false, false);
    r.run(4410);
    EXPECT_NEAR((double)r.sounds.positionMs(h), 500.0, 1.0);
    r.run(10);
    EXPECT_FALSE(r.sounds.playing(h));
}

TEST(Mixer, VolumeFollowsTheCurve) {
    // A full-scale square wave measured at each volume: amplitude v / 255.
    std::vector<float> square(4410);
    for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 50) % 2 ? 1.0f : -1.0f;
    double last = -1;
    for (int v : {0, 1, 10, 50, 100, 200, 255}) {
        MixRig r;
        const int h = r.sounds.load(encodeWav(square, 44100), SoundHolding::Decoded, 1);
        r.sounds.setVolume(h, v);
        r.sounds.play(h, true, true);
        r.run(4000);
        const double level = rms(r.out, 100, 4000);
        EXPECT_NEAR(level, v / 255.0, 0.002) << v;
        EXPECT_GT(level, last) << v;  // strictly louder at every step
        last = level;
    }
    EXPECT_EQ(kit::gainOfVolume(-5), 0.0f);
    EXPECT_EQ(kit::gainOfVolume(999), 1.0f);
}

TEST(Mixer, FrequencyChangesTheLength) {
    // Half a second recorded at 22050 Hz: played at its rate, twice as fast and half as fast.
    struct Case {
        int hz;
        double seconds;
    } cases[] = {{22050, 0.5}, {44100, 0.25}, {11025, 1.0}};
    for (const Case& c : cases) {
        MixRig r;
        const int h = r.sounds.load(encodeWav(tone(0.5, 300, 22050), 22050), SoundHolding::Decoded, 1);
        EXPECT_EQ(r.sounds.recordedFrequency(h), 22050);
        r.sounds.setFrequency(h, c.hz);
        r.sounds.setVolume(h, 255);
        r.sounds.play(h, false, true);
        r.run(60000);
        EXPECT_FALSE(r.sounds.playing(h));
        size_t last = 0;
        for (size_t i = 0; i < r.out.size() / 2; ++i)
            if (std::abs(r.left(i)) > 300) last = i;
        EXPECT_NEAR((double)last / 44100.0, c.seconds, 0.004) << c.hz;
    }
}

TEST(Mixer, BuffersLetASoundOverlapItself) {
    // Three buffers: three plays sound together; a fourth restarts the oldest.
    MixRig r;
    const int h = r.sounds.load(encodeWav(std::vector<float>(44100, 0.1f), 44100), SoundHolding::Decoded, 3);
    r.sounds.setVolume(h, 255);
    for (int i = 0; i < 3; ++i) {
        r.sounds.play(h, false, true);
        r.run(100);
    }
    EXPECT_NEAR(r.left(250) / 32767.0, 0.3, 0.001);
    r.sounds.play(h, false, true);
    r.run(100);
    EXPECT_NEAR(r.left(350) / 32767.0, 0.3, 0.001);
    EXPECT_EQ(r.mixer.voiceCount(), 3);
    r.sounds.remove(h);
    EXPECT_EQ(r.mixer.voiceCount(), 0);
    r.sounds.play(h, false, true);  // a stale handle plays nothing
    r.run(10);
    EXPECT_EQ(r.left(r.out.size() / 2 - 1), 0);
}

TEST(HeadlessAudio, TheDumpHoldsOneFramesSamplesPerFrame) {
    testsupport::TempDir dir;
    const std::string dump = dir.str() + "/mix.wav";
    {
        kit::KitOptions o;
        o.headless = true;
        o.gameFolder = dir.str();
        o.audioDumpPath = dump;
        auto k = kit::Kit::create(o);
        k->init({});
        const int h = k->sounds().load(encodeWav(std::vector<float>(44100, 0.5f), 44100), SoundHolding::Decoded, 1);
        k->frameDone();  // frame 0: silence
        k->sounds().setVolume(h, 255);
        k->sounds().play(h, false, true);
        k->frameDone();  // frame 1: samples 735..1469
        k->setFrameStep(2);
        k->frameDone();  // a 30 fps frame lasts twice as long
    }
    std::ifstream f(dump, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    int rate = 0, channels = 0;
    auto s = testsupport::readWavSamples(bytes, &rate, &channels);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(channels, 2);
    ASSERT_EQ(s.size(), (size_t)(735 * 4) * 2);
    EXPECT_EQ(s[2 * 734], 0);
    EXPECT_NEAR(s[2 * 735], 16384, 2);
    EXPECT_NEAR(s[2 * 735 + 1], 16384, 2);
}

} // namespace
