// The kit's mixer, heard through its samples: decoders chosen by the first
// bytes, loops at the loop start, volumes on the curve, rates by resampling,
// buffers that overlap, the headless dump, and music on a real-time device
// while the game thread stalls.
#include "kit/Kit.h"
#include "kit/audio/MidiSynth.h"
#include "kit/audio/Mixer.h"
#include "kit/audio/SoundDecoder.h"
#include "kit/audio/Sounds.h"
#include "kit/audio/Volume.h"
#include "support/HeadlessKit.h"
#include "support/SoundFiles.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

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
                 {"fLaC....", K::Sndfile},   {"MThd....", K::Midi},          {"ID3\x03\x01\x01\x01\x01\x01\x01", K::Mpeg},
                 {"\xFF\xFB\x90\xC4", K::Mpeg},  // an MPEG-1 layer III frame header
                 {"\xFF\xFB\xF0\xC4", K::Unknown},  // the same with the forbidden bit rate 15
                 {"ID3\x09\x01\x01\x01\x01\x01\x01", K::Unknown},  // no ID3v2 version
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

// MP3 as an encoder writes it, with and without the ID3v2 tag taggers put in front.
TEST(SoundDecoder, Mp3DecodesWithAndWithoutAnId3Tag) {
    const auto samples = tone(1.0, 440, 44100, 0.5f);
    for (const char* title : {(const char*)nullptr, "town"}) {
        const auto file = testsupport::encodeMp3(samples, 44100, 1, title);
        ASSERT_EQ(file[0], title ? 'I' : 0xFF);
        auto bytes = std::make_shared<const std::vector<uint8_t>>(file);
        std::string why;
        auto d = kit::openSoundDecoder(bytes, &why);
        ASSERT_TRUE(d) << why;
        EXPECT_EQ(d->rate(), 44100);
        EXPECT_EQ(d->channels(), 1);
        EXPECT_NEAR((double)d->frames(), 44100.0, 1200.0);
        std::vector<float> got(50000);
        const int n = d->read(got.data(), 50000);
        EXPECT_NEAR((double)n, (double)d->frames(), 1.0);
        // The tone's level, and its pitch from the rising zero crossings.
        double sum = 0;
        int rising = 0;
        for (int i = 5000; i < 35000; ++i) {
            sum += (double)got[(size_t)i] * got[(size_t)i];
            rising += got[(size_t)i - 1] < 0 && got[(size_t)i] >= 0;
        }
        EXPECT_NEAR(std::sqrt(sum / 30000), 0.5 / std::sqrt(2.0), 0.02);
        EXPECT_NEAR(rising, 440 * 30000 / 44100, 3);
        EXPECT_TRUE(kit::checkSoundFile(bytes).playable);
        kit::Mixer mixer;
        kit::Sounds sounds(mixer);
        EXPECT_GT(sounds.load(file, SoundHolding::Compressed, 1), 0);
    }
}

// Why a file does not play, without a device: the words a log and the check show.
TEST(SoundDecoder, CheckSaysWhyAFileDoesNotPlay) {
    auto ogg = encodeOgg(tone(0.2, 440, 22050), 22050);
    struct Case {
        std::vector<uint8_t> bytes;
        bool playable;
        const char* says;
    } cases[] = {
        {encodeWav(tone(0.1, 440, 22050), 22050), true, ""},
        {std::vector<uint8_t>(100, 0x55), false, "not a sound format the player knows (it begins with 55 55 55 55"},
        {{'M', 'T', 'h', 'd', 0, 0, 0, 6}, false, "a MIDI file"},
        {std::vector<uint8_t>(ogg.begin(), ogg.begin() + 60), false, "Ogg"},
        {{0xFF, 0xFB, 0x90, 0xC4, 0, 0, 0, 0}, false, "MP3 (MPEG audio) that does not decode"},
    };
    for (const Case& c : cases) {
        const auto r = kit::checkSoundFile(std::make_shared<const std::vector<uint8_t>>(c.bytes));
        EXPECT_EQ(r.playable, c.playable) << c.says;
        EXPECT_NE(r.why.find(c.says), std::string::npos) << r.why;
        std::string why;
        kit::Mixer mixer;
        kit::Sounds sounds(mixer);
        EXPECT_EQ(sounds.load(c.bytes, SoundHolding::Decoded, 1, &why) > 0, c.playable);
        EXPECT_EQ(why, r.why);
    }
}

// An Ogg file cut into pages: [offset, size) of each.
std::vector<std::pair<size_t, size_t>> oggPages(const std::vector<uint8_t>& f) {
    std::vector<std::pair<size_t, size_t>> pages;
    for (size_t at = 0; at + 27 <= f.size();) {
        const size_t segments = f[at + 26];
        size_t size = 27 + segments;
        for (size_t i = 0; i < segments && at + 27 + i < f.size(); ++i) size += f[at + 27 + i];
        pages.emplace_back(at, size);
        at += size;
    }
    return pages;
}

// Two logical streams one after the other (an intro and a loop joined), and a
// file that lost pages in the middle: both play on, as far as they decode.
TEST(SoundDecoder, ChainedOggPlaysLinkAfterLinkAndAHoleIsSkipped) {
    const auto intro = encodeOgg(tone(0.5, 440, 44100, 0.5f), 44100, 1, 7);
    const auto loop = encodeOgg(tone(2.0, 0, 44100), 44100, 2, 8);  // a second of stereo silence
    std::vector<uint8_t> chained = intro;
    chained.insert(chained.end(), loop.begin(), loop.end());
    std::string why;
    auto d = kit::openSoundDecoder(std::make_shared<const std::vector<uint8_t>>(chained), &why);
    ASSERT_TRUE(d) << why;
    EXPECT_EQ(d->channels(), 1);  // the first link's layout
    EXPECT_EQ(d->frames(), 22050 + 44100);
    std::vector<float> got(80000);
    EXPECT_EQ(d->read(got.data(), 80000), 22050 + 44100);
    double introLevel = 0, loopLevel = 0;
    for (size_t i = 2000; i < 20000; ++i) introLevel = std::max(introLevel, (double)std::abs(got[i]));
    for (size_t i = 25000; i < 64000; ++i) loopLevel = std::max(loopLevel, (double)std::abs(got[i]));
    EXPECT_GT(introLevel, 0.4);
    EXPECT_LT(loopLevel, 0.01);
    ASSERT_TRUE(d->seek(30000));  // into the second link
    EXPECT_EQ(d->read(got.data(), 80000), 22050 + 44100 - 30000);

    // A page lost from the middle of four seconds of noise (a tone would fit in a few pages).
    std::vector<float> noise(44100 * 4);
    uint32_t seed = 1;
    for (float& v : noise) v = (float)((seed = seed * 1664525u + 1013904223u) >> 8) / (float)(1u << 24) * 0.6f - 0.3f;
    const auto whole = encodeOgg(noise, 44100);
    const auto pages = oggPages(whole);
    ASSERT_GT(pages.size(), 8u);
    const auto [at, size] = pages[pages.size() / 2];
    std::vector<uint8_t> holed(whole.begin(), whole.begin() + (ptrdiff_t)at);
    holed.insert(holed.end(), whole.begin() + (ptrdiff_t)(at + size), whole.end());
    auto h = kit::openSoundDecoder(std::make_shared<const std::vector<uint8_t>>(holed), &why);
    ASSERT_TRUE(h) << why;
    std::vector<float> all(200000);
    const int n = h->read(all.data(), 200000);
    EXPECT_GT(n, 44100 * 3);  // most of the four seconds, not the half before the hole
}

// A chain whose last link has no Vorbis headers is refused, and refusing it
// leaks nothing (the leak check of the test run sees to that).
TEST(SoundDecoder, AChainWithABrokenLinkIsRefused) {
    auto junkLink = [](int serial, bool beginning) {
        ogg_stream_state os;
        ogg_stream_init(&os, serial);
        unsigned char first[] = "\x01vorbiX but not a header", second[] = "then data";
        ogg_packet p{};
        p.packet = first;
        p.bytes = sizeof first;
        p.b_o_s = beginning ? 1 : 0;
        ogg_stream_packetin(&os, &p);
        p.packet = second;
        p.bytes = sizeof second;
        p.b_o_s = 0;
        p.e_o_s = 1;
        p.packetno = 1;
        p.granulepos = 100;
        ogg_stream_packetin(&os, &p);
        std::vector<uint8_t> out;
        ogg_page page;
        while (ogg_stream_flush(&os, &page)) {
            if (!beginning) page.header[5] &= ~2;  // a link whose first page is lost
            ogg_page_checksum_set(&page);
            out.insert(out.end(), page.header, page.header + page.header_len);
            out.insert(out.end(), page.body, page.body + page.body_len);
        }
        ogg_stream_clear(&os);
        return out;
    };
    const auto a = encodeOgg(tone(0.3, 440, 22050), 22050, 1, 11);
    const auto b = encodeOgg(tone(0.3, 660, 22050), 22050, 1, 12);
    for (bool beginning : {true, false}) {
        std::vector<uint8_t> f = a;
        f.insert(f.end(), b.begin(), b.end());
        const auto junk = junkLink(13, beginning);
        f.insert(f.end(), junk.begin(), junk.end());
        const auto r = kit::checkSoundFile(std::make_shared<const std::vector<uint8_t>>(f));
        EXPECT_FALSE(r.playable) << beginning;
        EXPECT_NE(r.why.find("Ogg"), std::string::npos) << r.why;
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

// A window kit whose sound device is SDL's disk driver: it takes the mix at the
// pace of a sound card, from its own thread, and writes what it took to a file.
struct DeviceRig {
    testsupport::TempDir dir;
    std::string raw = dir.str() + "/device.raw";
    std::unique_ptr<kit::Kit> kit;

    DeviceRig() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
        kit::KitOptions o;
        o.gameFolder = dir.str();
        kit = kit::Kit::create(o);
        kit::WindowSettings w;
        w.softwareRenderer = true;
        if (kit && kit->init(w) != 0) kit.reset();
    }
    ~DeviceRig() {
        kit.reset();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
    // The game thread at work: a frame every 16 ms.
    void frames(int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            kit->processMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
    // Everything the device took, once the kit is gone.
    std::vector<int16_t> output() {
        kit.reset();
        std::ifstream f(raw, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
        std::vector<int16_t> s(bytes.size() / 2);
        std::memcpy(s.data(), bytes.data(), s.size() * 2);
        return s;
    }
};

// The longest run of near-silent frames between 0.1 s after the music began and
// 0.1 s before it ended (left channel).
size_t longestGap(const std::vector<int16_t>& stereo) {
    const size_t frames = stereo.size() / 2;
    size_t first = frames, last = 0;
    for (size_t i = 0; i < frames; ++i)
        if (std::abs(stereo[2 * i]) > 1000) {
            first = std::min(first, i);
            last = i;
        }
    size_t longest = 0, run = 0;
    for (size_t i = first + 4410; i + 4410 < last; ++i) {
        run = std::abs(stereo[2 * i]) < 100 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return first < last && last - first > 44100 ? longest : frames;
}

TEST(AudioDevice, StreamedMusicPlaysThroughAStalledGameThread) {
    DeviceRig r;
    ASSERT_TRUE(r.kit && r.kit->audioDevice()) << "SDL's disk audio driver did not open";
    // One second of a steady tone, looped: compressed music is decoded as it plays.
    const int h = r.kit->sounds().load(encodeOgg(tone(1.0, 441, 44100), 44100), SoundHolding::Compressed, 1);
    ASSERT_GT(h, 0);
    r.kit->sounds().setVolume(h, 255);
    r.kit->sounds().play(h, true, true);
    r.frames(400);
    // A map that takes half a second to load.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    r.frames(400);
    r.kit->sounds().stop(h);
    const int64_t late = r.kit->mixer().lateFrames();
    const auto out = r.output();
    EXPECT_GT(out.size() / 2, (size_t)44100);
    EXPECT_LT(longestGap(out), 32u);
    EXPECT_EQ(late, 0);
}

// Three held organ notes for three seconds.
std::vector<uint8_t> organChord() {
    std::vector<uint8_t> ev = {0x00, 0xC0, 0x10};
    for (uint8_t note : {60, 64, 67}) ev.insert(ev.end(), {0x00, 0x90, note, 110});
    ev.insert(ev.end(), {0x96, 0x40, 0x80, 60, 0});  // 2880 ticks: 3 s at 120 bpm
    for (uint8_t note : {64, 67}) ev.insert(ev.end(), {0x00, 0x80, note, 0});
    ev.insert(ev.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    for (int s = 24; s >= 0; s -= 8) f.push_back((uint8_t)(ev.size() >> s));
    f.insert(f.end(), ev.begin(), ev.end());
    return f;
}

TEST(AudioDevice, MidiMusicPlaysThroughAStalledGameThread) {
    if (kit::MidiSynth::findSoundFont().empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
    DeviceRig r;
    ASSERT_TRUE(r.kit && r.kit->audioDevice()) << "SDL's disk audio driver did not open";
    kit::MidiSynth& midi = r.kit->midiSynth();
    std::string why;
    ASSERT_TRUE(midi.open(&why)) << why;
    const auto song = organChord();
    ASSERT_TRUE(midi.store(1, song.data(), song.size()));
    // The SoundFont is still being read: the game thread goes on, and the music
    // joins the mix once the synthesiser is ready.
    ASSERT_TRUE(midi.play(1, 0, true));
    EXPECT_EQ(r.kit->mixer().voiceCount(), 0);
    EXPECT_TRUE(midi.playing());
    for (int i = 0; i < 500 && r.kit->mixer().voiceCount() == 0; ++i) r.frames(10);
    ASSERT_EQ(r.kit->mixer().voiceCount(), 1);
    r.frames(400);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    r.frames(400);
    midi.stop();
    const int64_t late = r.kit->mixer().lateFrames();
    const auto out = r.output();
    EXPECT_LT(longestGap(out), 64u);
    EXPECT_EQ(late, 0);
}

} // namespace
