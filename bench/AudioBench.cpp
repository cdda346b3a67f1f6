// The mixer's cost: 32 voices (two streamed Ogg Vorbis pieces of music, thirty
// decoded effects) mixed at 44.1 kHz stereo, and FluidSynth rendering MIDI music
// into the mixer. Each figure is per second of sound: 10 ms is 1 % of one core.
// And what a change of music costs the game thread: an Ogg Vorbis file loaded
// and started.
#include "kit/audio/MidiSynth.h"
#include "kit/audio/Mixer.h"
#include "kit/audio/Sounds.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Interleaved stereo at 44.1 kHz: left is a tone at hz plus a quieter one at 1.5 × hz, right a
// tone at 1.01 × hz, with 6.283 for 2π; four seconds give 4 × 44100 × 2 = 352,800 floats.
std::vector<float> music(int seconds, double hz) {
    std::vector<float> s((size_t)seconds * 44100 * 2);
    for (size_t i = 0; i < s.size() / 2; ++i) {
        const double t = (double)i / 44100;
        s[2 * i] = (float)(0.3 * std::sin(6.283 * hz * t) + 0.1 * std::sin(6.283 * hz * 1.5 * t));
        s[2 * i + 1] = (float)(0.3 * std::sin(6.283 * hz * 1.01 * t));
    }
    return s;
}

// Encodes the samples with libvorbis at VBR quality 0.4 and appends every Ogg page to out.
std::vector<uint8_t> ogg(const std::vector<float>& stereo) {
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    vorbis_encode_init_vbr(&vi, 2, 44100, 0.4f);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 7);
    ogg_packet a, b, c;
    ogg_page og;
    auto emit = [&] {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };
    // The three header packets are flushed before any audio, so they sit on pages of their own.
    vorbis_analysis_headerout(&vd, &vc, &a, &b, &c);
    ogg_stream_packetin(&os, &a);
    ogg_stream_packetin(&os, &b);
    ogg_stream_packetin(&os, &c);
    while (ogg_stream_flush(&os, &og)) emit();
    const size_t frames = stereo.size() / 2;
    // At most 4096 frames per call, split into the two channel buffers; sixty seconds are
    // 2,646,000 frames, 645 full chunks and a last one of 4080.
    for (size_t done = 0; done < frames; done += 4096) {
        const size_t n = std::min<size_t>(4096, frames - done);
        float** buf = vorbis_analysis_buffer(&vd, (int)n);
        for (size_t i = 0; i < n; ++i) {
            buf[0][i] = stereo[2 * (done + i)];
            buf[1][i] = stereo[2 * (done + i) + 1];
        }
        vorbis_analysis_wrote(&vd, (int)n);
        // Each finished block is analysed, and every packet it yields is paged out as soon as a
        // page fills.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) emit();
            }
        }
    }
    // Writing zero frames marks the end of the stream so the encoder gives out its last blocks;
    // the final flush emits the partial last page.
    vorbis_analysis_wrote(&vd, 0);
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
        vorbis_analysis(&vb, nullptr);
        vorbis_bitrate_addblock(&vb);
        ogg_packet op;
        while (vorbis_bitrate_flushpacket(&vd, &op)) {
            ogg_stream_packetin(&os, &op);
            while (ogg_stream_pageout(&os, &og)) emit();
        }
    }
    while (ogg_stream_flush(&os, &og)) emit();
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// A 16-bit PCM WAVE file, a 44-byte header then interleaved samples: 22050 frames of two channels
// give 88,200 data bytes, a file of 88,244 and a RIFF size of 88,236.
std::vector<uint8_t> wav(int frames, int channels) {
    std::vector<uint8_t> w(44 + (size_t)frames * channels * 2);
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) w[at + i] = (uint8_t)(v >> (8 * i));
    };
    std::copy_n("RIFF", 4, w.begin());
    put(4, (uint32_t)w.size() - 8, 4);
    std::copy_n("WAVEfmt ", 8, w.begin() + 8);
    // The fmt fields: chunk size 16, format 1 (PCM), channels, 44100 Hz, bytes per second, bytes
    // per frame and 16 bits per sample.
    put(16, 16, 4), put(20, 1, 2), put(22, (uint32_t)channels, 2), put(24, 44100, 4);
    put(28, 44100u * channels * 2, 4), put(32, (uint32_t)channels * 2, 2), put(34, 16, 2);
    std::copy_n("data", 4, w.begin() + 36);
    put(40, (uint32_t)frames * channels * 2, 4);
    // The sine runs over the sample index, so left and right differ in stereo; the int16 to uint16
    // cast keeps the two's-complement bits that put writes low byte first.
    for (int i = 0; i < frames * channels; ++i) put(44 + 2 * (size_t)i, (uint16_t)(int16_t)(8000 * std::sin(i * 0.05)), 2);
    return w;
}

// One second of sound per iteration, in 60 frames as the game mixes it.
void BM_Mix32Voices(benchmark::State& state) {
    kit::Mixer mixer;
    kit::Sounds sounds(mixer);
    // Two looping pieces of compressed music, four seconds each, at 220 and 330 Hz.
    for (double hz : {220.0, 330.0}) {
        const int h = sounds.load(ogg(music(4, hz)), kit::SoundHolding::Compressed, 1);
        sounds.play(h, true, true);
    }
    for (int i = 0; i < 30; ++i) {
        // Thirty decoded effects, mono and stereo in turn, from 22050 frames (half a second) up to
        // 24950.
        const int h = sounds.load(wav(22050 + i * 100, 1 + i % 2), kit::SoundHolding::Decoded, 1);
        sounds.setVolume(h, 100);
        sounds.play(h, true, true);
    }
    // 735 stereo frames are a sixtieth of 44100, so sixty mixes make the one second of sound per
    // iteration.
    std::vector<int16_t> out(735 * 2);
    for (auto _ : state) {
        for (int f = 0; f < 60; ++f) {
            mixer.service();
            mixer.mix(out.data(), 735);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel("per second of sound");
}
BENCHMARK(BM_Mix32Voices)->Unit(benchmark::kMillisecond);

// A minute of Ogg Vorbis music (about 1 MB) made a sound and started, as the
// game thread does when the music changes; with a device the rest is decoded
// by the mixer's feeding thread.
void BM_StartCompressedMusic(benchmark::State& state) {
    const std::vector<uint8_t> file = ogg(music(60, 220.0));
    kit::Mixer mixer;
    mixer.startFeeding();
    kit::Sounds sounds(mixer);
    for (auto _ : state) {
        const int h = sounds.load(file, kit::SoundHolding::Compressed, 1);
        sounds.play(h, true, true);
        // Removing the sound is kept out of the timing, so an iteration measures only load and
        // play.
        state.PauseTiming();
        sounds.remove(h);
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(file.size() / 1024) + " KiB");
}
BENCHMARK(BM_StartCompressedMusic)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> midiSong() {
    // Four tracks of eighth notes and chords over 16 bars: a busy game tune.
    auto vlq = [](uint32_t n, std::vector<uint8_t>& o) {
        // A MIDI variable-length number: 7 bits per byte, gathered low group first and written
        // back to front with 0x80 on all but the last byte; 240 gives 0x81 0x70.
        uint8_t b[4];
        int k = 0;
        b[k++] = n & 0x7F;
        while (n >>= 7) b[k++] = (uint8_t)((n & 0x7F) | 0x80);
        while (k) o.push_back(b[--k]);
    };
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 4, 1, 0xE0};
    for (int t = 0; t < 4; ++t) {
        std::vector<uint8_t> ev;
        vlq(0, ev);
        ev.insert(ev.end(), {(uint8_t)(0xC0 | t), (uint8_t)(t * 24)});
        for (int i = 0; i < 16 * 8; ++i) {
            // Track t starts 7t semitones above 48 and moves by 5 mod 12 per eighth: i = 3 on
            // track 0 gives 51, with 55 above it.
            const uint8_t note = (uint8_t)(48 + t * 7 + (i * 5) % 12);
            vlq(0, ev);
            // A note-on of two notes, the second after a zero delta in running status; the
            // note-off follows 240 ticks later the same way.
            ev.insert(ev.end(), {(uint8_t)(0x90 | t), note, 90, 0, (uint8_t)(note + 4), 80});
            vlq(240, ev);
            ev.insert(ev.end(), {(uint8_t)(0x80 | t), note, 0, 0, (uint8_t)(note + 4), 0});
        }
        vlq(0, ev);
        ev.insert(ev.end(), {0xFF, 0x2F, 0});
        file.insert(file.end(), {'M', 'T', 'r', 'k'});
        // The track length, big-endian in four bytes.
        for (int s = 24; s >= 0; s -= 8) file.push_back((uint8_t)(ev.size() >> s));
        file.insert(file.end(), ev.begin(), ev.end());
    }
    return file;
}

void BM_MidiRenderPerSecond(benchmark::State& state) {
    kit::Mixer mixer;
    kit::MidiSynth midi(mixer);
    std::string why;
    // Without a synthesizer the benchmark is skipped with the reason open gives.
    if (!midi.open(&why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    const auto song = midiSong();
    midi.store(1, song.data(), song.size());
    midi.play(1, 0, true);
    std::vector<int16_t> out(735 * 2);
    for (auto _ : state) {
        for (int f = 0; f < 60; ++f) {
            mixer.service();
            mixer.mix(out.data(), 735);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel("per second of music");
}
BENCHMARK(BM_MidiRenderPerSecond)->Unit(benchmark::kMillisecond);

} // namespace
