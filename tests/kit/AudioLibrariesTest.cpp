// FluidSynth and eSpeak NG are opened while the player runs, when MIDI music or
// speech is first needed: a start-up without them pays nothing for them, and a
// machine without them says why they are off.
#include "kit/Kit.h"
#include "kit/audio/MidiSynth.h"
#include "kit/audio/Mixer.h"
#include "kit/audio/SpeechSynth.h"
#include "support/HeadlessKit.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

namespace {

bool loaded(const char* library) {
    void* h = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
}

// What a fresh process finds wrong, as bits: 1 a library open after start-up,
// 2 eSpeak NG not open after speech started, 4 FluidSynth not open after MIDI played.
int wrongOpenings() {
    int wrong = 0;
    testsupport::HeadlessKit hk;
    hk.kit->init({});
    if (loaded(kit::kFluidSynthLibrary) || loaded(kit::kEspeakLibrary)) wrong |= 1;
    std::string why;
    if (hk.kit->speechSynth().open(&why) && !loaded(kit::kEspeakLibrary)) wrong |= 2;
    kit::MidiSynth& midi = hk.kit->midiSynth();
    const uint8_t song[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
                            'M', 'T', 'r', 'k', 0, 0, 0, 4, 0x00, 0xFF, 0x2F, 0x00};
    if (midi.open(&why) && midi.store(1, song, sizeof song) && midi.play(1, 0, false) &&
        !loaded(kit::kFluidSynthLibrary))
        wrong |= 4;
    std::fflush(nullptr);
    return wrong;
}

TEST(AudioLibraries, AreOpenedWhenFirstNeeded) {
    // In a process of its own: other tests of this program open them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(wrongOpenings()), ::testing::ExitedWithCode(0), "");
}

TEST(AudioLibraries, AMissingLibraryIsToldAndNothingPlays) {
    testsupport::TempDir dir;
    dir.write("any.sf2", "RIFF");  // found, never read
    ::setenv("GAME_SOUNDFONT", (dir.str() + "/any.sf2").c_str(), 1);
    kit::Mixer mixer;
    kit::MidiSynth midi(mixer, "libfluidsynth-not-here.so.3");
    std::string why;
    EXPECT_FALSE(midi.open(&why));
    ::unsetenv("GAME_SOUNDFONT");
    EXPECT_NE(why.find("FluidSynth cannot be loaded"), std::string::npos) << why;
    EXPECT_NE(why.find("libfluidsynth-not-here.so.3"), std::string::npos) << why;
    EXPECT_FALSE(midi.isOpen());
    const uint8_t song[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
                            'M', 'T', 'r', 'k', 0, 0, 0, 4, 0x00, 0xFF, 0x2F, 0x00};
    midi.store(1, song, sizeof song);
    EXPECT_FALSE(midi.play(1, 0, true));
    EXPECT_EQ(mixer.voiceCount(), 0);

    kit::SpeechSynth speech("libespeak-ng-not-here.so.1");
    EXPECT_FALSE(speech.open(&why));
    EXPECT_NE(why.find("eSpeak NG cannot be loaded"), std::string::npos) << why;
    EXPECT_TRUE(speech.speak("a", 175).empty());
}

} // namespace
