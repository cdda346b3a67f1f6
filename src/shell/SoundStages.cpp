// The sound channels in the run: made anew at every play cycle, updated once a
// frame, resumed after a rebuilt scene, their commands and window effects, and
// the system variables that act on them.
#include "kit/Kit.h"
#include "shell/Runtime.h"

namespace shell {

audio::SoundEnvironment Runtime::soundEnvironment() {
    audio::SoundEnvironment env{kit, databases.system, errors, session, midi, speech, launcher.seAndBgm, {}};
    audio::SoundShared& s = env.shared;
    s.masterVolumes = &gameState.masterVolumes;
    s.currentNumber = {&gameState.currentBgm, &gameState.currentBgs};
    s.volume = {&gameState.bgmVolume, &gameState.bgsVolume};
    s.frequency = {&gameState.bgmFrequency, &gameState.bgsFrequency};
    s.resume = {&gameState.bgmResume, &gameState.bgsResume};
    return env;
}

void Runtime::wireSound() {
    installSoundCommands(commands, sound, speech, messages);
    messages.setSounds(&windowEffects);
    stages.set(UpdateStage::Sound, [this] {
        if (sound) sound->updateSound();
    });
}

// Play-cycle start: everything stopped and deleted, a fresh player.
void Runtime::resetSound() {
    if (sound) sound->stopChannels();
    sound.reset();
    kit.sounds().removeAll();
    sound = std::make_unique<audio::SoundPlayer>(soundEnvironment());
    sound->updateSound();
}

// After a rebuilt scene (a loaded save) the music and background sound the
// game state remembers play again.
void Runtime::resumeSound() {
    if (!sound) return;
    sound->resume(audio::kBgm, gameState.currentBgm, gameState.bgmResume);
    sound->resume(audio::kBgs, gameState.currentBgs, gameState.bgsResume);
}

} // namespace shell
