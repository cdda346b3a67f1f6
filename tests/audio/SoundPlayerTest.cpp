// The sound channels heard through the headless mixer: fades at frame steps 1
// and 2, effect delays and overlap, the launcher's SEandBGM, sounds named by
// text, missing files, idle sounds, and MIDI and speech into the same mix.
#include "audio/SoundRig.h"
#include "core/Text.h"

#include <gtest/gtest.h>

using nlohmann::json;
using soundtest::flat;
using soundtest::SoundRig;
using testsupport::encodeWav;
using testsupport::rms;

namespace {

json lists() {
    return json::parse(R"({
      "bgm": [["BGM\\a.wav"], ["BGM\\b.wav", 50], ["BGM\\missing.wav"]],
      "bgs": [["BGS\\wind.wav", 100, 100, 500]],
      "se":  [["SE\\beep.wav"], ["SE\\beep.wav", 100, 100, 1]]
    })");
}

void writeFiles(const SoundRig& r) {
    r.file("BGM/a.wav", encodeWav(flat(2.0), 44100));
    r.file("BGM/b.wav", encodeWav(flat(2.0), 44100));
    r.file("BGS/wind.wav", encodeWav(flat(1.0), 44100));
    r.file("SE/beep.wav", encodeWav(flat(0.05), 44100));
}

// The volume v of the channel shows as a level of v / 255 of the file's own.
double level(int volume) { return volume / 255.0; }

struct FadeCase {
    int frameStep, fade;
    std::vector<int> volumes;  // after each frame, from the frame of the request
};

class BgmFade : public ::testing::TestWithParam<FadeCase> {};

TEST_P(BgmFade, VolumeRisesFrameByFrame) {
    const FadeCase& c = GetParam();
    SoundRig r(lists(), 3, c.frameStep);
    writeFiles(r);
    r.player->playSound(audio::kBgm, 0, c.fade, 0);
    r.frames((int)c.volumes.size());
    for (size_t k = 0; k < c.volumes.size(); ++k)
        EXPECT_NEAR(r.levelAfterFrame((int)k), level(c.volumes[k]), 0.002) << "frame " << k;
    EXPECT_EQ(r.number[0], 0);
    EXPECT_EQ(r.resume[0].fileName, "BGM\\a.wav");
}

INSTANTIATE_TEST_SUITE_P(Steps, BgmFade,
                         ::testing::Values(FadeCase{1, 3, {0, 25, 50, 75, 100, 100}},
                                           FadeCase{2, 3, {0, 50, 100, 100}},
                                           FadeCase{1, 0, {0, 100, 100}},
                                           FadeCase{1, -1, {0, 100}},  // a negative fade is one frame, not a division by zero
                                           FadeCase{1, 2147483647, {0, 100}}));

TEST(SoundPlayer, CrossFadeDeletesTheOldSoundAndTheSameRequestDoesNotRestart) {
    SoundRig r(lists());
    writeFiles(r);
    r.player->playSound(audio::kBgm, 0, 0, 0);
    r.frames(10);
    const int a = r.player->soundCache[0][0];
    EXPECT_NEAR((double)r.player->positionMs(audio::kBgm), 10 * 735 * 1000.0 / 44100, 1.0);
    r.player->playSound(audio::kBgm, 0, 0, 0);  // already current: goes on
    r.frames(1);
    EXPECT_NEAR((double)r.player->positionMs(audio::kBgm), 11 * 735 * 1000.0 / 44100, 1.0);
    r.player->playSound(audio::kBgm, 1, 1, 0);  // entry 1 at volume 50, over two frames
    r.frames(3);
    EXPECT_NEAR(r.levelAfterFrame(11), level(100 + 0), 0.002);  // old full, new silent
    EXPECT_NEAR(r.levelAfterFrame(12), level(50 + 25), 0.002);  // both half way
    EXPECT_NEAR(r.levelAfterFrame(13), level(50), 0.002);
    EXPECT_FALSE(r.hk.kit->sounds().exists(a));
    EXPECT_EQ(r.player->loadedEntries(audio::kBgm), std::vector<int>{1});
    EXPECT_EQ(r.volume[0], 50);
    // Stopped without a fade: gone at once.
    r.player->playSound(audio::kBgm, 65535, 0, 0);
    r.frames(1);
    EXPECT_EQ(r.number[0], -1);
    EXPECT_EQ(r.resume[0].fileName, "");
    EXPECT_EQ(rms(r.out, r.framesMixed() - 700, r.framesMixed()), 0.0);
}

TEST(SoundPlayer, EffectDelaysCountInFrameStepsAndEffectsOverlap) {
    SoundRig r(lists(), 3, 2);
    writeFiles(r);
    r.player->playSound(audio::kSe, 0, 30, 0);  // 30 frames at step 2: starts after 15 frames
    r.frames(16);
    for (int k = 0; k < 15; ++k) EXPECT_EQ(r.levelAfterFrame(k), 0.0) << k;
    EXPECT_GT(rms(r.out, 15 * 1470, 15 * 1470 + 500), 0.2);
    EXPECT_TRUE(r.player->seQueue.handle.empty());

    SoundRig twice(lists());
    writeFiles(twice);
    twice.player->playSound(audio::kSe, 0, 0, 0);
    twice.player->playSound(audio::kSe, 0, 0, 0);
    twice.frames(1);
    EXPECT_NEAR(twice.out[2 * 100] / 32767.0, 2 * 0.8 * level(100), 0.002);
}

TEST(SoundPlayer, AReleasedEffectIsDeletedOnceItHasPlayed) {
    SoundRig r(lists());
    writeFiles(r);
    r.player->playSound(audio::kSe, 1, 0, 0);
    r.frames(2);
    EXPECT_EQ(r.player->seQueue.size(), 1u);  // 50 ms still playing
    r.frames(4);
    EXPECT_EQ(r.player->seQueue.size(), 0u);
    EXPECT_TRUE(r.player->loadedEntries(audio::kSe).empty());
    EXPECT_EQ(r.hk.kit->sounds().count(), 0);
}

TEST(SoundPlayer, LauncherSettingChoosesWhatSounds) {
    struct Case {
        int setting;
        bool music, effects;
    } cases[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, true, true}};
    for (const Case& c : cases) {
        SoundRig r(lists(), c.setting);
        writeFiles(r);
        r.player->playSound(audio::kBgm, 0, 0, 0);
        r.player->playSound(audio::kBgs, 0, 0, 0);
        r.frames(2);
        EXPECT_EQ(rms(r.out, 735, 1470) > 0.1, c.music) << c.setting;
        r.player->playSound(audio::kBgm, -1, 0, 0);
        r.player->playSound(audio::kBgs, -1, 0, 0);
        r.frames(2);
        EXPECT_LT(rms(r.out, 735 * 3, 735 * 4), 0.001) << c.setting;
        r.player->playSound(audio::kSe, 0, 0, 0);
        r.frames(1);
        EXPECT_EQ(rms(r.out, 735 * 4, 735 * 4 + 200) > 0.1, c.effects) << c.setting;
        // The number follows the requests even while music is off.
        r.player->playSound(audio::kBgm, 1, 0, 0);
        EXPECT_EQ(r.number[0], 1) << c.setting;
    }
}

TEST(SoundPlayer, SoundsNamedByText) {
    SoundRig r(lists());
    writeFiles(r);
    const int real = r.player->realListLength[audio::kSe];
    EXPECT_EQ(real, 2);
    // A file name, LF and 80: volume 80; the entry is written like a list entry.
    const int n = r.player->playSoundByName("SE\\beep.wav\r\n80", audio::kSe, 0, 0, 100, 100);
    EXPECT_EQ(n, real);
    EXPECT_EQ(r.system.readStringCell(3, n, 0, r.hk.errors), "Data\\SE\\beep.wav");
    EXPECT_EQ(r.system.readIntCell(3, n, 1, r.hk.errors), 80);
    r.player->playSound(audio::kSe, n, 0, 0);
    r.frames(1);
    EXPECT_NEAR(r.out[2 * 100] / 32767.0, 0.8 * level(80), 0.002);
    // Only a name: the given volume; the next temporary entry; the previous one's name cleared.
    EXPECT_EQ(r.player->playSoundByName("SE\\beep.wav", audio::kSe, 0, 0, 100, 100), real + 1);
    EXPECT_EQ(r.system.readStringCell(3, n, 0, r.hk.errors), "");
    EXPECT_EQ(r.player->nameCache.size(), 1u);  // loaded once
    EXPECT_EQ(r.player->playSoundByName("", audio::kSe, 0, 0, 100, 100), -1);
    EXPECT_EQ(r.player->playSoundByName("x\n80", audio::kSe, 0, 0, 100, 100), -1);

    // Music already playing by that name only changes its volume.
    const int m = r.player->playSoundByName("BGM\\a.wav", audio::kBgm, 0, 0, 100, 100);
    r.player->playSound(audio::kBgm, m, 0, 0);
    r.frames(2);
    EXPECT_EQ(r.player->playSoundByName("BGM\\a.wav\n40", audio::kBgm, 0, 0, 100, 100), -10);
    EXPECT_EQ(r.volume[0], 40);
    EXPECT_EQ(r.resume[0].fileName, "BGM\\a.wav");
    EXPECT_EQ(r.resume[0].volume, 40);
    r.frames(2);
    EXPECT_NEAR(r.levelAfterFrame(4), level(40), 0.002);
}

TEST(SoundPlayer, MissingFilesShowTheErrorScreenAndPlayGoesOn) {
    SoundRig r(lists());
    writeFiles(r);
    r.player->playSound(audio::kBgm, 2, 0, 0);
    r.player->playSoundByName("SE\\none.wav", audio::kSe, 0, 0, 100, 100);
    r.player->playSoundByName("\n", audio::kSe, 0, 0, 100, 100);  // nothing named: nothing shown
    ASSERT_EQ(r.hk.errors.screens().size(), 2u);
    EXPECT_EQ(r.hk.errors.screens()[0],
              (testsupport::ErrorScreenText{"音声ファイル読み込みエラー", "ｼｽﾃﾑDBﾀｲﾌﾟ1-2:BGM\\missing.wav が見つかりません\n", ""}));
    EXPECT_EQ(r.hk.errors.screens()[1],
              (testsupport::ErrorScreenText{"音声ファイル読み込みエラー", "ｻｳﾝﾄﾞ:ﾌｧｲﾙ「Data\\SE\\none.wav」が見つかりません\n", ""}));
    EXPECT_EQ(r.number[0], -1);
    // Numbers below -1 (from a variable) name nothing and touch nothing.
    r.player->playSound(audio::kSe, -7, 0, 0);
    r.player->releaseEntry(audio::kSe, -7);
    EXPECT_TRUE(r.player->seQueue.handle.empty());
}

TEST(SoundPlayer, VolumesClampAndFollowTheSystemVariables) {
    SoundRig r(lists());
    writeFiles(r);
    r.masters[0] = 300;  // entry 100 x master 300 / 100 is beyond the kit's 255
    r.player->playSound(audio::kBgm, 0, 0, 0);
    r.frames(2);
    EXPECT_NEAR(r.levelAfterFrame(1), 1.0, 0.002);
    EXPECT_EQ(r.player->entryVolume(audio::kBgm), 100);
    r.player->changeVolume(audio::kBgm, 50);  // SV 95: from where it is, over the fade length (1)
    r.frames(2);
    EXPECT_NEAR(r.levelAfterFrame(3), level(50), 0.002);
    r.player->changeFrequency(audio::kBgm, 200);  // SV 96: twice as fast
    const int before = r.player->positionMs(audio::kBgm);
    r.frames(6);
    EXPECT_NEAR(r.player->positionMs(audio::kBgm) - before, 2 * 6 * 735 * 1000.0 / 44100, 15.0);
    EXPECT_EQ(r.frequency[0], 200);
}

TEST(SoundPlayer, IdleSoundsAreReleasedAndPlayingOnesStay) {
    SoundRig r(lists());
    writeFiles(r);
    r.player->playSound(audio::kBgs, 0, 0, 0);
    r.player->loadEntry(audio::kSe, 0);
    r.player->loadEntry(audio::kBgm, 1);
    r.frames(1);
    r.player->releaseIdleSounds();
    EXPECT_EQ(r.player->loadedEntries(audio::kBgs), std::vector<int>{0});
    EXPECT_TRUE(r.player->loadedEntries(audio::kSe).empty());
    EXPECT_TRUE(r.player->loadedEntries(audio::kBgm).empty());
}

TEST(SoundPlayer, BackgroundSoundLoopsAtItsLoopStart) {
    // One second: silence, then 0.8 from 500 ms; looping from 500 ms plays only 0.8 afterwards.
    SoundRig r(lists());
    r.file("BGS/wind.wav", encodeWav(testsupport::join(std::vector<float>(22050, 0.0f), flat(0.5)), 44100));
    r.player->playSound(audio::kBgs, 0, 0, 0);
    r.frames(180);  // three seconds
    EXPECT_LT(rms(r.out, 2000, 20000), 0.001);
    EXPECT_GT(rms(r.out, 23000, 44000), 0.3);
    EXPECT_GT(rms(r.out, 44200, 130000), 0.3);
    EXPECT_NEAR(rms(r.out, 44200, 130000), rms(r.out, 23000, 44000), 0.001);
}

// One channel of piano: quarter notes at 120 bpm for `seconds` (two notes a second).
std::vector<uint8_t> midiFile(int seconds) {
    std::vector<uint8_t> ev = {0x00, 0xC0, 0x00};
    for (int i = 0; i < seconds * 2; ++i) {
        const uint8_t note = (uint8_t)(60 + i % 8);
        ev.insert(ev.end(), {0x00, 0x90, note, 100, 0x83, 0x60, 0x80, note, 0x00});  // 480 ticks
    }
    ev.insert(ev.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    for (int s = 24; s >= 0; s -= 8) f.push_back((uint8_t)(ev.size() >> s));
    f.insert(f.end(), ev.begin(), ev.end());
    return f;
}

TEST(MidiSynth, RendersTheFileForItsLengthAtItsTempo) {
    // One second of notes, played once: sound while they play, quiet long after.
    for (double tempo : {1.0, 0.5}) {
        SoundRig r(json::object());
        std::string why;
        ASSERT_TRUE(r.hk.kit->midiSynth().open(&why)) << why;
        const auto song = midiFile(1);
        ASSERT_TRUE(r.hk.kit->midiSynth().store(1, song.data(), song.size()));
        r.hk.kit->midiSynth().setTempo(tempo);
        r.hk.kit->midiSynth().play(1, 0, false);
        for (int k = 0; k < 300; ++k) r.mixFrame();
        const double playing = rms(r.out, 0, 40000);
        EXPECT_GT(playing, 0.01) << tempo;
        // At half tempo the notes still sound after 1.5 s; at full tempo they are over.
        EXPECT_EQ(rms(r.out, 66000, 80000) > playing / 4, tempo == 0.5) << tempo;
        EXPECT_LT(rms(r.out, 180000, 220000), playing / 20) << tempo;
    }
    SoundRig r(json::object());
    std::string why;
    r.hk.kit->midiSynth().open(&why);
    const std::vector<uint8_t> cut = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 9};
    EXPECT_FALSE(r.hk.kit->midiSynth().store(2, cut.data(), cut.size()));
}

TEST(SoundPlayer, MidiMusicFadesInThroughTheMidiLibrary) {
    SoundRig r(json::parse(R"({"bgm": [["BGM\\song.mid"], ["BGM\\gone.mid"]]})"));
    r.file("BGM/song.mid", midiFile(4));
    ASSERT_EQ(r.midi.openDevice(-1), 0);
    r.player->playSound(audio::kBgm, 0, 59, 0);  // a one-second fade in
    r.frames(120);
    EXPECT_TRUE(r.player->bgm.playingMidi);
    EXPECT_EQ(r.player->bgmKind, (std::vector<int>{1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_LT(rms(r.out, 0, 735 * 10), rms(r.out, 735 * 60, 735 * 120));
    EXPECT_GT(rms(r.out, 735 * 60, 735 * 120), 0.005);
    ASSERT_EQ(r.hk.errors.screens().size(), 1u);
    EXPECT_EQ(r.hk.errors.screens()[0],
              (testsupport::ErrorScreenText{"MIDI読み込みエラー", "MIDIファイル Type1-1:BGM\\gone.mid が見つかりません\n", ""}));
    // Switched off over 30 frames: silent afterwards.
    r.player->playSound(audio::kBgm, -1, 30, 0);
    r.frames(60);
    EXPECT_FALSE(r.player->bgm.midiFadingOut);
    EXPECT_LT(rms(r.out, 735 * 170, 735 * 180), 0.001);
}

TEST(SoundPlayer, SpeechPlaysThroughTheEffectChannel) {
    SoundRig r(lists());
    ASSERT_TRUE(r.speech.load());
    const int real = r.player->realListLength[audio::kSe];
    const int n = r.player->synthesizeSpeech(core::sjis("こんにちは"), 100, 100, 200);
    ASSERT_EQ(n, real);
    EXPECT_EQ(r.system.readStringCell(3, n, 0, r.hk.errors), core::sjis("合成音声"));
    EXPECT_EQ(r.system.readIntCell(3, n, 2, r.hk.errors), 200);  // played at twice its rate
    EXPECT_EQ(r.player->speechFlags[(size_t)n], 1);
    r.player->playSound(audio::kSe, n, 0, 0);
    r.frames(60);
    EXPECT_GT(rms(r.out, 0, 735 * 60), 0.01);
    // Eleven speeches: the eleventh takes the first one's entry again.
    for (int i = 1; i < 10; ++i) EXPECT_EQ(r.player->synthesizeSpeech(core::sjis("あ"), 100, 100, 100), real + i);
    EXPECT_EQ(r.player->synthesizeSpeech(core::sjis("い"), 100, 100, 0), real);
    EXPECT_EQ(r.system.readIntCell(3, real, 2, r.hk.errors), 20);  // a pitch below 20 is raised to 20
}

TEST(MidiLibrary, TempoDepthFromPercent) {
    struct Case {
        int percent, depth;
    } cases[] = {{50, -100}, {100, 0}, {150, 25}, {300, 100}, {0, -200}, {99, -2}, {101, 0}};
    for (const Case& c : cases) EXPECT_EQ(audio::MidiLibrary::tempoDepthOf(c.percent), c.depth) << c.percent;
}

} // namespace
