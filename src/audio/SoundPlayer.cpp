/*
 * Plays the three sound channels that the system database's sound lists describe. playSound and
 * playSoundByName choose an entry, and loadEntry or loadByName turn its file into a kit sound,
 * cached by entry number and by path. BGM and BGS then start through startSampled or startMidi,
 * while effects join seQueue. Each frame updateSound moves the fades linearly by frameStep,
 * reapplies the MIDI tempo once, and starts, stops or deletes queued effects. Every change to a
 * music channel is pushed by publish into the SoundShared pointers. countLists, run by the
 * constructor, fixes where the temporary entries begin, and initialiseLists runs on the first play
 * request.
 */
#include "audio/SoundPlayer.h"

#include "audio/MidiLibrary.h"
#include "audio/SoundText.h"
#include "audio/SpeechLibrary.h"
#include "core/ErrorReporter.h"
#include "core/Session.h"
#include "core/Text.h"
#include "data/Database.h"
#include "kit/Kit.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace audio {
namespace {

// The name ends in `ext` (".ogg", ".mid", either case): looked for in its last five characters.
bool hasEnding(std::string_view name, std::string_view lower, std::string_view upper) {
    // The tail is the last five characters, or the whole name when it is shorter, so "town.ogg"
    // gives "n.ogg", which contains ".ogg"; the ending may sit anywhere inside those five
    // characters.
    const std::string_view tail = name.substr(name.size() > 5 ? name.size() - 5 : 0);
    return tail.find(lower) != std::string_view::npos || tail.find(upper) != std::string_view::npos;
}
bool isMidiName(std::string_view n) { return hasEnding(n, ".mid", ".MID"); }
bool isOggName(std::string_view n) { return hasEnding(n, ".ogg", ".OGG"); }

// Kit volumes live in 0..255, so a scaled 300 becomes 255 and a negative value becomes 0.
int kitVolume(int64_t v) { return (int)std::clamp<int64_t>(v, 0, 255); }
// Multiplied in 64 bits before dividing, so an entry volume of 80 with master 50 gives 40 without
// overflowing on large inputs.
int scaled(int64_t volume, int master) { return (int)std::clamp<int64_t>(volume * master / 100, INT_MIN, INT_MAX); }

const std::string kDataFolder = "Data\\";

} // namespace

// A fade of 0 still yields length 1, so updateFade always has a nonzero divisor.
int fadeLengthOf(int f) { return (f < 0 || f == INT_MAX) ? 1 : f + 1; }

// publish runs for both music channels so the shared variables start at -1 and the initial volumes
// before anything plays.
SoundPlayer::SoundPlayer(SoundEnvironment env) : env_(env), files_(env.kit, env.errors, env.session) {
    countLists();
    // Present from the start (no speech yet means every flag clear).
    speechFlags.assign((size_t)(realListLength[kSe] + kTemporaryEntries), 0);
    for (int c : {kBgm, kBgs}) publish(c);
}

SoundPlayer::~SoundPlayer() {
    // A MIDI that is still fading out is stopped as well, since the MIDI library keeps playing
    // after the player is gone.
    if (bgm.playingMidi || bgm.midiFadingOut) env_.midi.stop();
}

void SoundPlayer::countLists() {
    for (int c = 0; c < 3; ++c) {
        // With 110 entries the real length is 100 and entries 100..109 are the temporary ones; a
        // list shorter than ten gets length 0.
        realListLength[(size_t)c] = std::max(entryCount(c) - kTemporaryEntries, 0);
        temporaryPosition[(size_t)c] = 0;
    }
}

// Channels 0..2 map to database types 1..3; a negative count reads as 0.
int SoundPlayer::entryCount(int channel) const { return std::max(env_.system.entryCount(channel + 1), 0); }

int& SoundPlayer::cache(int channel, int number) {
    std::vector<int>& c = soundCache[(size_t)channel];
    // Grows the list on demand with 0 ("not loaded") so callers can write any entry number of 0 or
    // more through the returned reference.
    if ((size_t)number >= c.size()) c.resize((size_t)number + 1, 0);
    return c[(size_t)number];
}

int SoundPlayer::cached(int channel, int number) const {
    const std::vector<int>& c = soundCache[(size_t)channel];
    // Read-only counterpart of cache: a negative or unseen number reads as 0 and the list never
    // grows.
    return number >= 0 && (size_t)number < c.size() ? c[(size_t)number] : 0;
}

int SoundPlayer::master(int channel) const {
    // Without a master-volume array every channel counts as 100%.
    return env_.shared.masterVolumes ? (*env_.shared.masterVolumes)[(size_t)channel] : 100;
}

// Cells read quietly: a list without an item simply has its default.
int SoundPlayer::cellInt(int channel, int number, int item) const {
    const data::Database& db = env_.system;
    // A missing cell, or an item that is not an integer, reads as 0, which the volume and percent
    // readers then turn into 100.
    if (!db.hasCell(channel + 1, number, item) || db.itemKind(channel + 1, item) != data::kDbInteger) return 0;
    const data::DbType& t = db.types[(size_t)channel + 1];
    const data::DbItem& it = t.items[(size_t)item];
    const data::DbEntry& e = t.entries[(size_t)number];
    // The item's slot indexes the entry's integer values; an entry stored with fewer values than
    // the slot reads 0.
    return (size_t)it.slot() < e.ints.size() ? e.ints[(size_t)it.slot()] : 0;
}

std::string SoundPlayer::cellText(int channel, int number, int item) const {
    const data::Database& db = env_.system;
    if (!db.hasCell(channel + 1, number, item) || db.itemKind(channel + 1, item) != data::kDbString) return {};
    const data::DbType& t = db.types[(size_t)channel + 1];
    const data::DbItem& it = t.items[(size_t)item];
    const data::DbEntry& e = t.entries[(size_t)number];
    // Same rule for strings: a short entry gives an empty name, which loadEntry treats as a silent
    // miss.
    return (size_t)it.slot() < e.strings.size() ? e.strings[(size_t)it.slot()] : std::string();
}

std::string SoundPlayer::entryFile(int channel, int number) const { return cellText(channel, number, 0); }

int SoundPlayer::entryVolumeOf(int c, int n) const {
    const int v = cellInt(c, n, 1);
    // 0 stands for an unset volume: a cell of 0 gives 100, while 60 gives 60.
    return v == 0 ? 100 : v;
}

int SoundPlayer::entryPercentOf(int c, int n) const {
    const int v = cellInt(c, n, 2);
    return v == 0 ? 100 : v;
}

int SoundPlayer::entryVolume(int channel) const {
    const int n = currentNumber(channel);
    // SE has no current number (currentNumber returns -1), and neither does a stopped channel, so
    // both report 100.
    return n >= 0 ? entryVolumeOf(channel, n) : 100;
}

void SoundPlayer::publish(int c) {
    const SoundShared& s = env_.shared;
    const MusicChannel& m = music(c);
    // A sound named by file is kept by its name (the resume record), never by
    // its temporary entry, whose number changes when the lists grow.
    const int n = currentNumber(c);
    // Real length 100 and entry 103 publishes -3, 42 publishes 42, and a stopped channel publishes
    // -1.
    if (s.currentNumber[(size_t)c]) *s.currentNumber[(size_t)c] = n >= realListLength[(size_t)c] ? -3 : n;
    if (s.volume[(size_t)c]) *s.volume[(size_t)c] = m.targetVolume;
    if (s.frequency[(size_t)c]) *s.frequency[(size_t)c] = m.tempoPercent;
    if (s.resume[(size_t)c]) *s.resume[(size_t)c] = c == kBgm ? bgmResume : bgsResume;
}

void SoundPlayer::applyFrequency(int handle, int percent) {
    kit::Sounds& sounds = env_.kit.sounds();
    // At exactly 100 the kit is passed -1 instead of a computed rate.
    if (percent == 100) sounds.setFrequency(handle, -1);
    else sounds.setFrequency(handle, (int)std::clamp<int64_t>((int64_t)sounds.recordedFrequency(handle) * percent / 100, 1, 1000000));
}

// ---- the lists, examined on the first request ----

void SoundPlayer::initialiseLists() {
    // Runs once per player; countLists does not clear the flag.
    if (listsInitialised) return;
    listsInitialised = true;
    for (int c : {kBgm, kBgs}) {
        const int count = entryCount(c);
        compressedMusic[(size_t)c].assign((size_t)count, 0);
        // Each BGM and BGS entry is flagged by whether its file name ends in .ogg.
        for (int n = 0; n < count; ++n) compressedMusic[(size_t)c][(size_t)n] = isOggName(entryFile(c, n)) ? 1 : 0;
    }
    const int count = entryCount(kBgm);
    bgmKind.assign((size_t)count, 0);
    // Without MIDI support every BGM entry stays 0 (sampled), even a .mid one.
    if (!env_.session.midiAvailable) return;
    for (int n = 0; n < count; ++n) {
        const std::string name = entryFile(kBgm, n);
        if (name.empty() || !isMidiName(name)) continue;
        auto image = files_.read(kDataFolder + name);
        if (!image) {
            env_.errors.showErrorScreen(core::sjis("MIDI読み込みエラー"),
                                        core::formatText("MIDIファイル Type%d-%d:%s が見つかりません\n", {1, n, name}), "");
            // -1 makes playMusic ignore this entry from now on instead of retrying the load.
            bgmKind[(size_t)n] = -1;
            continue;
        }
        // The MIDI library numbers its list from 1, hence n + 1; startMidi plays the same number.
        env_.midi.storeList(image->data(), image->size(), n + 1);
        bgmKind[(size_t)n] = 1;
    }
}

void SoundPlayer::loadEntry(int c, int n) {
    // Only real entries load here; temporary entries receive their sound through loadByName.
    if (c < 0 || c > 2 || n < 0 || n >= realListLength[(size_t)c]) return;
    // MIDI entries were stored in the MIDI library by initialiseLists and have no kit sound.
    if (c == kBgm && (size_t)n < bgmKind.size() && bgmKind[(size_t)n] == 1) return;
    int& slot = cache(c, n);
    // A cached handle that the kit still holds is reused instead of reading the file again.
    if (slot > 0 && env_.kit.sounds().exists(slot)) return;
    const std::string name = entryFile(c, n);
    auto image = files_.read(kDataFolder + name);
    if (!image) {
        // An empty file name is an unused entry: nothing is reported and the slot stays 0.
        if (!name.empty())
            env_.errors.showErrorScreen(core::sjis("音声ファイル読み込みエラー"),
                                        core::formatText("ｼｽﾃﾑDBﾀｲﾌﾟ%d-%d:%s が見つかりません\n", {c + 1, n, name}), "");
        slot = 0;
        return;
    }
    const bool effect = c == kSe;
    // Effects are held decoded and music compressed; the two cases also pass different final
    // arguments to make.
    slot = files_.make(kDataFolder + name, std::move(*image),
                       effect ? kit::SoundHolding::Decoded : kit::SoundHolding::Compressed, effect ? 5 : 1);
}

void SoundPlayer::releaseEntry(int c, int n) {
    if (c < 0 || c > 2 || n < 0) return;
    const int h = cached(c, n);
    if (h <= 0) return;
    // The handle BGM or BGS plays right now is kept even when its entry is released.
    if (c < 2 && h == music(c).currentHandle) return;
    forgetHandle(c, h);
    env_.kit.sounds().remove(h);
}

// Every place that names the sound lets go of it.
void SoundPlayer::forgetHandle(int c, int h) {
    // Clears every entry of this channel that holds the handle, and every path in the shared name
    // cache, so no stale handle survives a removal.
    for (int& slot : soundCache[(size_t)c])
        if (slot == h) slot = 0;
    for (auto it = nameCache.begin(); it != nameCache.end();)
        it = it->second == h ? nameCache.erase(it) : std::next(it);
}

// A faded-out or finished sound: kept while it is what the channel plays now.
void SoundPlayer::deleteSound(int c, int h) {
    if (h <= 0) return;
    // The current music handle survives, so a fading-out sound that was taken back is not
    // destroyed.
    if (c < 2 && h == music(c).currentHandle) return;
    forgetHandle(c, h);
    env_.kit.sounds().stop(h);
    env_.kit.sounds().remove(h);
}

void SoundPlayer::releaseIdleSounds() {
    kit::Sounds& sounds = env_.kit.sounds();
    for (int c = 0; c < 3; ++c) {
        // forgetHandle only writes zeros and never resizes this list, so iterating it by reference
        // stays valid.
        for (int& slot : soundCache[(size_t)c]) {
            const int h = slot;
            if (h <= 0 || sounds.playing(h)) continue;
            // Current and fading-out music count as in use even while paused or silent.
            if (c < 2 && (h == music(c).currentHandle || h == music(c).fadingOutHandle)) continue;
            // An effect still waiting in the queue keeps its sound until the queue plays it.
            if (c == kSe && std::find(seQueue.handle.begin(), seQueue.handle.end(), h) != seQueue.handle.end()) continue;
            forgetHandle(c, h);
            sounds.remove(h);
        }
    }
}

// ---- playing ----

void SoundPlayer::playSound(int c, int n, int fade, int startMs) {
    if (c < 0 || c > 2) return;
    // 65535 is treated the same as -1, a stop request.
    if (n == 65535) n = -1;
    const int setting = env_.seAndBgm;
    // Settings 2 and 3 enable music; with music off only the remembered number and resume record
    // change.
    if (c < 2 && setting != 2 && setting != 3) {
        // Music is off: the number is still remembered, so a save made now plays it later.
        if (n >= -1) {
            current(c) = n;
            if (n >= 0) fillResume(c, n);
            else resumeRecord(c) = {};
            publish(c);
        }
        return;
    }
    // Effects need setting 1 or 3.
    if (c == kSe && setting != 1 && setting != 3) return;
    if (n < -1) return;  // a number from a variable below -1 names no entry
    initialiseLists();
    // For effects the fade count is the delay in frames before starting.
    if (c == kSe) return queueEffect(n, fade);
    // Asking for the entry already current does nothing, including a new fade; -1 while stopped
    // also returns here.
    if (n == current(c)) return;
    playMusic(c, n, fade, startMs);
}

// The sound playing now starts fading out from its current volume (a previous
// fade-out still running ends at once, unless it is `next`, the sound about to
// play: asked for again while it faded, it is taken back, not deleted).
void SoundPlayer::beginFadeOut(int c, int length, int next) {
    MusicChannel& m = music(c);
    // An older fade-out is cut short unless it is the current sound or the one about to start,
    // which startSampled takes back.
    if (m.fadingOutHandle > 0 && m.fadingOutHandle != m.currentHandle && m.fadingOutHandle != next) {
        const int old = m.fadingOutHandle;
        m.fadingOutHandle = 0;
        deleteSound(c, old);
    }
    // Only one MIDI can fade at a time, so an earlier MIDI fade-out stops at once.
    if (m.midiFadingOut) stopMidiNow();
    // The current sound, possibly 0, becomes the one fading out; the current slot is then empty
    // until a start fills it.
    m.fadingOutHandle = m.currentHandle;
    if (m.playingMidi) {
        m.playingMidi = false;
        m.midiFadingOut = true;
    }
    // The fade begins from the volume last set, so a sound that is still fading in does not jump
    // up first.
    m.fadeOutStartVolume = m.currentVolume;
    m.currentHandle = 0;
    m.fadeCounter = m.fadeLength = length;
}

void SoundPlayer::stopMidiNow() {
    env_.midi.stop();
    bgm.playingMidi = bgm.midiFadingOut = false;
    bgm.tempoReapplyCounter = -1;
}

void SoundPlayer::playMusic(int c, int n, int fade, int startMs) {
    MusicChannel& m = music(c);
    const int length = fadeLengthOf(fade);
    // A BGM entry counts as MIDI when initialiseLists or loadByName marked it 1 or -1.
    const bool midiEntry = c == kBgm && n >= 0 && (size_t)n < bgmKind.size() && bgmKind[(size_t)n] != 0;
    if (midiEntry && bgmKind[(size_t)n] == -1) return;  // its file was missing: ignored
    // For a sampled entry its cached handle is passed as next, so a sound asked for again while
    // fading is not deleted.
    beginFadeOut(c, length, midiEntry || n < 0 ? 0 : cached(c, n));
    if (n == -1) {
        current(c) = -1;
        m.path.clear();
        resumeRecord(c) = {};
        // A BGM switched off with fade 0 stops at once; BGS still passes through a one-frame fade.
        if (c == kBgm && fade == 0) {
            // Switched off without a fade: gone at once.
            const int old = m.fadingOutHandle;
            m.fadingOutHandle = 0;
            deleteSound(c, old);
            if (m.midiFadingOut) stopMidiNow();
            m.fadeCounter = -1;
        }
        publish(c);
        return;
    }
    if (midiEntry) {
        // One MIDI plays at a time: the one being replaced stops at once.
        if (m.midiFadingOut) stopMidiNow();
        startMidi(n, length, startMs);
        return;
    }
    // Loading may fail, in which case the cached handle stays 0.
    loadEntry(c, n);
    const int h = cached(c, n);
    // A MIDI BGM replaced by sampled music fades out over the fade length,
    // whether or not the new file plays.
    if (h > 0 && env_.kit.sounds().exists(h)) {
        startSampled(c, n, h, length, startMs);
        return;
    }
    // The fade-out started above still runs, so the old sound dies away even though nothing
    // replaces it.
    current(c) = -1;  // nothing to play: the old sound fades out
    m.path.clear();
    resumeRecord(c) = {};
    publish(c);
}

void SoundPlayer::startSampled(int c, int n, int h, int length, int startMs) {
    MusicChannel& m = music(c);
    kit::Sounds& sounds = env_.kit.sounds();
    current(c) = n;
    m.currentHandle = h;
    // The sound was fading out and now becomes current again, so updateFade must stop lowering it
    // as the old sound.
    if (m.fadingOutHandle == h) m.fadingOutHandle = 0;  // taken back while it faded
    const int volume = entryVolumeOf(c, n);
    const int percent = entryPercentOf(c, n);
    const int loopStart = cellInt(c, n, 3);
    // Entry volume times master: volume 80 with master 50 targets 40.
    m.targetVolume = scaled(volume, master(c));
    m.tempoPercent = percent;
    m.fadeInStartVolume = 0;
    m.currentVolume = 0;
    // The new sound fades in from 0 over the same length as the outgoing fade-out.
    m.fadeCounter = m.fadeLength = length;
    sounds.setLoopStartMs(h, loopStart);
    applyFrequency(h, percent);
    // Starts silent; updateFade raises the volume frame by frame.
    sounds.setVolume(h, 0);
    // Only a start of 1 ms or more seeks first; the two play calls differ in their last flag.
    if (startMs >= 1) {
        sounds.setPositionMs(h, startMs);
        sounds.play(h, true, false);
    } else {
        sounds.play(h, true, true);
    }
    fillResume(c, n);
    publish(c);
}

// What a save keeps of the entry now playing: its file, volume, percent and loop start.
void SoundPlayer::fillResume(int c, int n) {
    const std::string file = entryFile(c, n);
    // Temporary entries already hold a full path written by playSoundByName, so the data folder is
    // not added again.
    const bool temporary = n >= realListLength[(size_t)c];
    music(c).path = temporary ? file : kDataFolder + file;
    // The file-name form leaves out the data folder that a temporary entry's item 0 carries.
    std::string name = temporary && file.rfind(kDataFolder, 0) == 0 ? file.substr(kDataFolder.size()) : file;
    resumeRecord(c) = {std::move(name), entryVolumeOf(c, n), entryPercentOf(c, n), cellInt(c, n, 3)};
}

void SoundPlayer::startMidi(int n, int length, int startMs) {
    MusicChannel& m = bgm;
    currentBgm = n;
    // MIDI has no kit sound, so the handle stays 0 and positionMs and lengthMs report 0.
    m.currentHandle = 0;
    const int volume = entryVolumeOf(kBgm, n);
    const int percent = entryPercentOf(kBgm, n);
    m.targetVolume = scaled(volume, master(kBgm));
    m.tempoPercent = percent;
    m.fadeInStartVolume = 0;
    m.currentVolume = 0;
    m.fadeCounter = m.fadeLength = length;
    // Starts at the silent level; updateFade then sets 25 × (volume − 100), so a volume of 100
    // gives 0 and a volume of 0 gives −2500.
    env_.midi.masterVolume(MidiLibrary::kSilentLevel);
    env_.midi.tempoDepth(MidiLibrary::tempoDepthOf(percent));
    env_.midi.play(n + 1, startMs);
    m.playingMidi = true;
    // The tempo is set now and again by updateSound after this many frames.
    m.tempoReapplyCounter = kMidiTempoReapplyFrames;
    fillResume(kBgm, n);
    publish(kBgm);
}

void SoundPlayer::queueEffect(int n, int delay) {
    // With a master volume of 0 or less the effect is not queued at all.
    if (master(kSe) <= 0) return;
    // A negative delay would never count down to the start, and the entry would stay queued for good.
    delay = std::max(delay, 0);
    if (n == -1) {
        // -1 is queued as a marker that, once due, stops every effect and clears the queue.
        seQueue.handle.push_back(-1);
        seQueue.delay.push_back(delay);
        seQueue.release.push_back(0);
        return;
    }
    loadEntry(kSe, n);
    const int h = cached(kSe, n);
    kit::Sounds& sounds = env_.kit.sounds();
    if (h <= 0 || !sounds.exists(h)) return;
    // Entry volume 100 with master 80 gives kit volume 80, clamped to 0..255.
    sounds.setVolume(h, kitVolume((int64_t)entryVolumeOf(kSe, n) * master(kSe) / 100));
    applyFrequency(h, entryPercentOf(kSe, n));
    seQueue.handle.push_back(h);
    seQueue.delay.push_back(delay);
    // Item 3 above 0 marks the sound for deletion after it finishes, as synthesised speech sets.
    seQueue.release.push_back(cellInt(kSe, n, 3) > 0 ? 1 : 0);
}

// ---- every frame ----

void SoundPlayer::updateSound() {
    updateFade(kBgm);
    updateFade(kBgs);
    // Counts down once per call; on reaching 0 it reapplies the tempo only if MIDI still plays,
    // then -1 disables the counter.
    if (bgm.tempoReapplyCounter > 0 && --bgm.tempoReapplyCounter == 0) {
        if (bgm.playingMidi) env_.midi.tempoDepth(MidiLibrary::tempoDepthOf(bgm.tempoPercent));
        bgm.tempoReapplyCounter = -1;
    }
    updateEffects();
}

void SoundPlayer::updateFade(int c) {
    MusicChannel& m = music(c);
    if (m.fadeCounter < 0) return;
    kit::Sounds& sounds = env_.kit.sounds();
    // The length is kept at 1 or more so the divisions below are defined.
    const int64_t k = m.fadeCounter, length = std::max(m.fadeLength, 1);
    // The fading-out volume falls linearly: starting at 80 with length 31 and k = 10 it is
    // 80·10/31 = 25.
    if (m.fadingOutHandle > 0) sounds.setVolume(m.fadingOutHandle, kitVolume(m.fadeOutStartVolume * k / length));
    if (m.midiFadingOut)
        env_.midi.masterVolume((int)((int64_t)(m.fadeOutStartVolume - 100) * 25 - (length - k) * 2500 / length));
    // Blends from fadeInStartVolume at k = length to targetVolume at k = 0: target 100 from 0 over
    // 31 frames gives 0, then reaches 100 at the end.
    const int v = (int)std::clamp<int64_t>(m.targetVolume * (length - k) / length + m.fadeInStartVolume * k / length,
                                           INT_MIN / 25, INT_MAX / 25);
    m.currentVolume = v;
    if (m.playingMidi) env_.midi.masterVolume(25 * (v - 100));
    else if (m.currentHandle > 0) sounds.setVolume(m.currentHandle, kitVolume(v));
    // At k = 0 the fade is over: the outgoing sound is deleted, a fading MIDI stops, and -1 ends
    // the fade.
    if (k == 0) {
        const int old = m.fadingOutHandle;
        m.fadingOutHandle = 0;
        deleteSound(c, old);
        if (m.midiFadingOut) stopMidiNow();
        m.fadeCounter = -1;
    } else {
        // Clamped at 0 so a frame step larger than the remaining count still lands on the final k
        // = 0 branch.
        m.fadeCounter = (int)std::max<int64_t>(k - env_.session.frameStep, 0);
    }
}

void SoundPlayer::updateEffects() {
    kit::Sounds& sounds = env_.kit.sounds();
    // The three queue vectors are parallel, so removal must erase the same index from each.
    auto drop = [&](size_t i) {
        seQueue.handle.erase(seQueue.handle.begin() + (ptrdiff_t)i);
        seQueue.delay.erase(seQueue.delay.begin() + (ptrdiff_t)i);
        seQueue.release.erase(seQueue.release.begin() + (ptrdiff_t)i);
    };
    for (size_t i = 0; i < seQueue.size();) {
        int& delay = seQueue.delay[i];
        const int h = seQueue.handle[i];
        if (delay == 0) {
            if (h == -1) {
                // The stop marker silences every loaded effect and drops all queued entries,
                // including those behind it.
                for (int s : soundCache[kSe])
                    if (s > 0) sounds.stop(s);
                seQueue = {};
                return;
            }
            sounds.play(h, false, true);
            // Effects without the release flag leave the queue once started; flagged ones stay
            // with delay -1 until they finish.
            if (!seQueue.release[i]) {
                drop(i);
                continue;
            }
            delay = -1;
        } else if (delay > 0) {
            delay = std::max(delay - env_.session.frameStep, 0);
        } else if (!sounds.playing(h)) {
            deleteSound(kSe, h);
            drop(i);
            continue;
        }
        ++i;
    }
}

// ---- sounds named by text ----

int SoundPlayer::loadByName(const std::string& path, int c, int n) {
    kit::Sounds& sounds = env_.kit.sounds();
    // A name is MIDI only for BGM, with MIDI available and a .mid name.
    const bool midi = c == kBgm && env_.session.midiAvailable && isMidiName(path);
    if (c == kBgm) {
        // The temporary entry's kind is recorded so playMusic treats it like a listed entry.
        if (bgmKind.size() <= (size_t)n) bgmKind.resize((size_t)n + 1, 0);
        bgmKind[(size_t)n] = midi ? 1 : 0;
    }
    if (c < 2 && !midi) {
        std::vector<uint8_t>& flags = compressedMusic[(size_t)c];
        if (flags.size() <= (size_t)n) flags.resize((size_t)n + 1, 0);
        flags[(size_t)n] = isOggName(path) ? 1 : 0;
    }
    if (!midi) {
        auto it = nameCache.find(path);
        // A sampled file already loaded under the same path is reused; MIDI always reloads into
        // the library.
        if (it != nameCache.end() && sounds.exists(it->second)) return it->second;
    }
    auto image = files_.read(path);
    if (!image) {
        // A path no longer than the data folder's five characters is missed without an error
        // screen.
        if (path.size() > kDataFolder.size())
            env_.errors.showErrorScreen(core::sjis("音声ファイル読み込みエラー"),
                                        core::formatText("ｻｳﾝﾄﾞ:ﾌｧｲﾙ「%s」が見つかりません\n", {path}), "");
        return 0;
    }
    if (midi) {
        // MIDI music lives in the MIDI library under the entry's list number.
        env_.midi.storeList(image->data(), image->size(), n + 1);
        // MIDI yields no kit handle; playMusic later starts it through bgmKind.
        return 0;
    }
    const bool effect = c == kSe;
    const int h = files_.make(path, std::move(*image), effect ? kit::SoundHolding::Decoded : kit::SoundHolding::Compressed,
                              effect ? 3 : 1);
    if (h <= 0) return 0;
    nameCache[path] = h;
    // A sampled BGM replaces any MIDI stored earlier under the same list number.
    if (c == kBgm) env_.midi.deleteList(n + 1);
    return h;
}

int SoundPlayer::playSoundByName(std::string_view textIn, int c, int fade, int loopStart, int volume, int frequency) {
    if (c < 0 || c > 2) return -1;
    const SoundText text = readSoundText(textIn, volume, frequency, loopStart);
    // Without a file name nothing is loaded and -1 is returned.
    if (!text.names) return -1;
    initialiseLists();
    // The next temporary entry: real length 100 with position 3 gives entry 103.
    const int n = realListLength[(size_t)c] + temporaryPosition[(size_t)c];
    const std::string& path = text.path;
    volume = text.volume;
    frequency = text.frequency;
    loopStart = text.loopStart;
    const int h = loadByName(path, c, n);
    if (c < 2) {
        MusicChannel& m = music(c);
        const bool midi = c == kBgm && (size_t)n < bgmKind.size() && bgmKind[(size_t)n] == 1;
        // MIDI is matched by path while it plays, sampled sound by handle; the path is compared to
        // the channel's stored path.
        const bool same = midi ? (m.playingMidi && m.path == path) : (h > 0 && h == m.currentHandle);
        if (same) {
            // Already playing: it goes on, and only its volume and speed move.
            // 0 (or an empty line) means 100 here too, as in a list entry.
            if (volume == 0) volume = 100;
            if (frequency == 0) frequency = 100;
            m.fadeCounter = m.fadeLength = fadeLengthOf(fade);
            // Both fade ends start at the old target, so the change runs smoothly from where the
            // volume was aimed.
            m.fadeOutStartVolume = m.fadeInStartVolume = m.targetVolume;
            m.targetVolume = scaled(volume, master(c));
            m.tempoPercent = frequency;
            if (midi) {
                env_.midi.tempoDepth(MidiLibrary::tempoDepthOf(frequency));
                m.tempoReapplyCounter = -1;
            } else {
                applyFrequency(h, frequency);
            }
            resumeRecord(c).volume = volume;
            resumeRecord(c).frequency = frequency;
            publish(c);
            // The temporary position does not advance, since no entry was used.
            return -10;
        }
    }
    // A temporary SE entry that held speech gives up that sound before a file takes its place.
    if (c == kSe && (size_t)n < speechFlags.size() && speechFlags[(size_t)n] && cached(kSe, n) > 0) {
        releaseEntry(kSe, n);
        speechFlags[(size_t)n] = 0;
    }
    // Stored even when the load failed, so the entry reads as not loaded (0).
    cache(c, n) = h;
    data::Database& db = env_.system;
    db.writeStringCell(c + 1, n, 0, path);
    db.writeIntCell(c + 1, n, 1, volume);
    db.writeIntCell(c + 1, n, 2, frequency);
    // Item 3 is the loop start only for music; for SE it is left as it was.
    if (c < 2) db.writeIntCell(c + 1, n, 3, loopStart);
    int& position = temporaryPosition[(size_t)c];
    // Clears the name of the entry just before this one in the ring: at position 3 that is entry
    // real + 2, and at position 0 it is real + 9.
    db.writeStringCell(c + 1, realListLength[(size_t)c] + (position + kTemporaryEntries - 1) % kTemporaryEntries, 0, "");
    // Wraps after ten uses, so the eleventh file reuses the first temporary entry.
    position = (position + 1) % kTemporaryEntries;
    return n;
}

// ---- speech ----

int SoundPlayer::synthesizeSpeech(std::string_view text, int speed, int volume, int pitch) {
    const int n = realListLength[kSe] + temporaryPosition[kSe];
    // A pitch below 20 counts as 20, keeping the divisor positive.
    const int p = std::max(pitch, 20);
    // Speed is divided by pitch in percent: speed 100 at pitch 200 asks the speech library for 50.
    std::vector<uint8_t> wave = env_.speech.synthesize(text, (int)((int64_t)speed * 100 / p));
    // Nothing synthesised returns -10 and leaves the entry and position untouched.
    if (wave.empty()) return -10;
    data::Database& db = env_.system;
    db.writeStringCell(kSe + 1, n, 0, core::sjis("合成音声"));
    db.writeIntCell(kSe + 1, n, 1, volume);
    db.writeIntCell(kSe + 1, n, 2, p);
    // Item 3 = 1 is the release flag, so updateEffects deletes the speech once it has played.
    db.writeIntCell(kSe + 1, n, 3, 1);
    // Any sound left in this entry is released before the new wave replaces it.
    if (cached(kSe, n) > 0) releaseEntry(kSe, n);
    const int h = env_.kit.sounds().load(std::move(wave), kit::SoundHolding::Decoded, 1);
    cache(kSe, n) = h > 0 ? h : 0;
    if (speechFlags.size() <= (size_t)n) speechFlags.resize((size_t)n + 1, 0);
    // Flagged so playSoundByName releases this speech when the entry is reused for a file.
    speechFlags[(size_t)n] = 1;
    temporaryPosition[kSe] = (temporaryPosition[kSe] + 1) % kTemporaryEntries;
    return n;
}

// ---- play-cycle edges and system variables ----

void SoundPlayer::stopChannels() {
    // Stops every channel with fade 0: BGM at once, BGS through a one-frame fade, SE by a stop
    // marker.
    for (int c = 0; c < 3; ++c) playSound(c, -1, 0, 0);
    // Extra updates let the BGS fade reach 0 and the SE stop marker run before the cycle ends.
    for (int i = 0; i < 3; ++i) updateSound();
}

void SoundPlayer::resume(int c, int remembered, const core::SoundResume& r) {
    if (c != kBgm && c != kBgs) return;
    // -3, or a number beyond the real list, means the sound was named by file, so it is loaded
    // again from the resume record.
    if (remembered == -3 || remembered >= realListLength[(size_t)c]) {
        if (r.fileName.empty()) return;
        const int n = playSoundByName(r.fileName, c, 0, r.loopStart, r.volume, r.frequency);
        // Only a real entry number is played; -10 (already playing) or -1 plays nothing more.
        if (n >= 0) playSound(c, n, 0, 0);
        return;
    }
    // playSound ignores this when the number is already current.
    playSound(c, remembered, 0, 0);
}

void SoundPlayer::changeVolume(int c, int target) {
    if (c != kBgm && c != kBgs) return;
    MusicChannel& m = music(c);
    // The fade restarts from the volume last set and reuses the last fade length, at least 1
    // frame.
    m.fadeInStartVolume = m.currentVolume;
    // The target is used as given, without the master scale that startSampled applies.
    m.targetVolume = target;
    m.fadeCounter = m.fadeLength = std::max(m.fadeLength, 1);
    publish(c);
}

void SoundPlayer::changeFrequency(int c, int percent) {
    if (c != kBgm && c != kBgs) return;
    MusicChannel& m = music(c);
    m.tempoPercent = percent;
    // A playing MIDI changes its tempo depth; otherwise the current kit sound changes its rate.
    if (c == kBgm && m.playingMidi) env_.midi.tempoDepth(MidiLibrary::tempoDepthOf(percent));
    else if (m.currentHandle > 0) applyFrequency(m.currentHandle, percent);
    publish(c);
}

int SoundPlayer::positionMs(int c) const {
    if (c != kBgm && c != kBgs) return 0;
    const MusicChannel& m = music(c);
    // MIDI and an empty channel report 0 ms.
    if ((c == kBgm && m.playingMidi) || m.currentHandle <= 0) return 0;
    // A negative position from the kit reads as 0.
    return (int)std::max<int64_t>(env_.kit.sounds().positionMs(m.currentHandle), 0);
}

int SoundPlayer::lengthMs(int c) const {
    if (c != kBgm && c != kBgs) return 0;
    const MusicChannel& m = music(c);
    if ((c == kBgm && m.playingMidi) || m.currentHandle <= 0) return 0;
    return (int)std::max<int64_t>(env_.kit.sounds().lengthMs(m.currentHandle), 0);
}

std::vector<int> SoundPlayer::loadedEntries(int c) const {
    std::vector<int> out;
    if (c < 0 || c > 2) return out;
    const std::vector<int>& slots = soundCache[(size_t)c];
    for (size_t n = 0; n < slots.size(); ++n)
        if (slots[n] > 0 && env_.kit.sounds().exists(slots[n])) out.push_back((int)n);
    return out;
}

} // namespace audio
