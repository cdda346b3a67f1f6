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

// Music named by file asked for again while it fades out (a stop with a fade,
// a new map, the same music; or A, B, A within one fade) plays again at once.
struct AgainCase {
    const char* name;
    int channel;
    std::vector<std::string> before;  // played in turn, each replacing the last over 60 frames
    bool stopFirst;                    // the last one is stopped over 60 frames first
    std::string again;
};

class AskedAgainWhileFading : public ::testing::TestWithParam<AgainCase> {};

TEST_P(AskedAgainWhileFading, PlaysAgain) {
    const AgainCase& c = GetParam();
    SoundRig r(lists());
    writeFiles(r);
    for (const std::string& name : c.before) {
        const int n = r.player->playSoundByName(name, c.channel, 60, 0, 100, 100);
        ASSERT_GE(n, 0);
        r.player->playSound(c.channel, n, 60, 0);
        r.frames(10);
    }
    if (c.stopFirst) {
        r.player->playSound(c.channel, -1, 60, 0);
        r.frames(10);
        r.player->releaseIdleSounds();  // the party enters a new map
    }
    const int n = r.player->playSoundByName(c.again, c.channel, 0, 0, 100, 100);
    ASSERT_GE(n, 0);
    r.player->playSound(c.channel, n, 0, 0);
    r.frames(80);
    EXPECT_EQ(r.player->currentNumber(c.channel), n);
    EXPECT_EQ(r.resume[c.channel].fileName, c.again);
    EXPECT_NEAR(r.levelAfterFrame((int)r.framesMixed() / 735 - 1), level(100), 0.002);
    // Only the sound playing now is left in the kit.
    EXPECT_EQ(r.hk.kit->sounds().count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Music, AskedAgainWhileFading,
                         ::testing::Values(AgainCase{"BgmStoppedThenAgain", audio::kBgm, {"BGM\\a.wav"}, true, "BGM\\a.wav"},
                                           AgainCase{"BgsStoppedThenAgain", audio::kBgs, {"BGS\\wind.wav"}, true, "BGS\\wind.wav"},
                                           AgainCase{"BgmABA", audio::kBgm, {"BGM\\a.wav", "BGM\\b.wav"}, false, "BGM\\a.wav"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Music named by file is asked for again while it plays: the lines left empty
// (or 0) mean 100, as in a list entry, never silence or 1 Hz.
TEST(SoundPlayer, MusicAskedAgainTakesZeroAsFull) {
    struct Case {
        const char* text;
        int volume, frequency;
    } cases[] = {{"BGM\\a.wav\n80\n", 80, 100}, {"BGM\\a.wav\n\n", 100, 100}, {"BGM\\a.wav\n0\n0", 100, 100},
                 {"BGM\\a.wav\n40\n200", 40, 200}};
    for (const Case& c : cases) {
        SoundRig r(lists());
        writeFiles(r);
        r.player->playSound(audio::kBgm, r.player->playSoundByName("BGM\\a.wav\n50", audio::kBgm, 0, 0, 100, 100), 0, 0);
        r.frames(2);
        ASSERT_EQ(r.player->playSoundByName(c.text, audio::kBgm, 0, 0, 100, 100), -10) << c.text;
        EXPECT_EQ(r.volume[0], c.volume) << c.text;
        EXPECT_EQ(r.frequency[0], c.frequency) << c.text;
        EXPECT_EQ(r.resume[0].frequency, c.frequency) << c.text;
        const int before = r.player->positionMs(audio::kBgm);
        r.frames(6);
        EXPECT_NEAR(r.player->positionMs(audio::kBgm) - before, c.frequency / 100.0 * 6 * 735 * 1000.0 / 44100, 15.0)
            << c.text;
        EXPECT_NEAR(r.levelAfterFrame(7), level(c.volume), 0.002) << c.text;
    }
}

// A save keeps music named by file by its name (-3 and the resume record), so
// a later version of the game with longer sound lists resumes the same file.
TEST(SoundPlayer, MusicNamedByFileIsRememberedByName) {
    core::SoundResume saved;
    for (int seAndBgm : {3, 1}) {  // 1: music off, the request still remembered
        SoundRig r(lists(), seAndBgm);
        writeFiles(r);
        const int n = r.player->playSoundByName("BGM\\b.wav\n70", audio::kBgm, 0, 0, 100, 100);
        r.player->playSound(audio::kBgm, n, 0, 0);
        EXPECT_EQ(r.player->currentNumber(audio::kBgm), n) << seAndBgm;
        EXPECT_EQ(r.number[0], -3) << seAndBgm;
        EXPECT_EQ(r.resume[0].fileName, "BGM\\b.wav") << seAndBgm;
        EXPECT_EQ(r.resume[0].volume, 70) << seAndBgm;
        saved = r.resume[0];
        r.player->playSound(audio::kBgm, 0, 0, 0);  // a list entry is kept by its number
        EXPECT_EQ(r.number[0], 0) << seAndBgm;
    }
    json longer = lists();
    longer["bgm"].push_back({"BGM\\a.wav"});
    longer["bgm"].push_back({"BGM\\a.wav"});
    SoundRig r(longer);
    writeFiles(r);
    r.player->resume(audio::kBgm, -3, saved);
    r.frames(3);
    EXPECT_EQ(r.player->currentNumber(audio::kBgm), 5);  // the first temporary entry of the longer list
    EXPECT_EQ(r.player->bgmResume.fileName, "BGM\\b.wav");
    EXPECT_NEAR(r.levelAfterFrame(2), level(70), 0.002);
}

// A file that exists but does not decode says so once, instead of playing
// silence: standard error always, the error screen in test play.
TEST(SoundPlayer, AFileThatDoesNotDecodeIsReportedOnce) {
    for (bool testPlay : {false, true}) {
        SoundRig r(json::parse(R"({"bgm": [["BGM\\bad.mp3"]]})"));
        r.session.testMode = testPlay;
        r.file("BGM/bad.mp3", {0xFF, 0xFB, 0x90, 0xC4, 1, 2, 3, 4, 5, 6, 7, 8});
        r.file("SE/notes.txt", {'h', 'e', 'l', 'l', 'o'});
        testing::internal::CaptureStderr();
        for (int i = 0; i < 2; ++i) {
            r.player->playSound(audio::kBgm, 0, 0, 0);
            r.player->playSound(audio::kBgm, -1, 0, 0);
            r.player->playSound(audio::kSe, r.player->playSoundByName("SE\\notes.txt", audio::kSe, 0, 0, 100, 100), 0, 0);
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(r.player->currentNumber(audio::kBgm), -1);
        size_t lines = 0;  // the decoder libraries may add notes of their own
        for (size_t at = err.find("Game: "); at != std::string::npos; at = err.find("Game: ", at + 1)) ++lines;
        EXPECT_EQ(lines, 2u) << err;
        EXPECT_NE(err.find("Data\\BGM\\bad.mp3 does not play: MP3"), std::string::npos) << err;
        EXPECT_NE(err.find("Data\\SE\\notes.txt does not play: not a sound format"), std::string::npos) << err;
        ASSERT_EQ(r.hk.errors.screens().size(), testPlay ? 2u : 0u);
        if (testPlay) {
            EXPECT_EQ(r.hk.errors.screens()[0].message, "音声ファイル読み込みエラー");
            EXPECT_EQ(r.hk.errors.screens()[0].location, "ｻｳﾝﾄﾞ:ﾌｧｲﾙ「Data\\BGM\\bad.mp3」を再生できません\n");
        }
    }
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

// MIDI music replaced by sampled music fades out over the fade, whether or not
// the new file plays.
TEST(SoundPlayer, MidiReplacedBySampledMusicFadesOut) {
    for (int next : {1, 2}) {  // a.wav, then a missing file
        SoundRig r(json::parse(R"({"bgm": [["BGM\\song.mid"], ["BGM\\a.wav", 1], ["BGM\\gone.wav"]]})"));
        r.file("BGM/song.mid", midiFile(8));
        r.file("BGM/a.wav", encodeWav(flat(2.0), 44100));
        ASSERT_EQ(r.midi.openDevice(-1), 0);
        r.player->playSound(audio::kBgm, 0, 0, 0);
        r.frames(60);
        const double full = rms(r.out, 735 * 30, 735 * 60);
        ASSERT_GT(full, 0.005);
        r.player->playSound(audio::kBgm, next, 59, 0);  // a one-second fade
        r.frames(90);
        EXPECT_EQ(r.player->currentNumber(audio::kBgm), next == 1 ? 1 : -1);
        // Half way the MIDI music still sounds, softer; after the fade it is gone.
        const double half = rms(r.out, 735 * 85, 735 * 95);
        EXPECT_GT(half, full * 0.15) << next;
        EXPECT_LT(half, full * 0.95) << next;
        EXPECT_FALSE(r.player->bgm.midiFadingOut);
        EXPECT_LT(rms(r.out, 735 * 130, 735 * 150), 0.01) << next;  // a.wav plays at volume 1
    }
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
