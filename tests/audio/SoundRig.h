#pragma once
// A sound player on a headless kit, with a system database described in a few
// lines and sound files in the game folder; frames are mixed into memory.
#include "audio/MidiLibrary.h"
#include "audio/SoundPlayer.h"
#include "audio/SpeechLibrary.h"
#include "authoring/DatabaseWriter.h"
#include "core/Session.h"
#include "support/HeadlessKit.h"
#include "support/SoundFiles.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace soundtest {

// A level that tells the volume: every sample of this file is 0.8.
inline std::vector<float> flat(double seconds, int rate = 44100) {
    return std::vector<float>((size_t)(seconds * rate), 0.8f);
}

struct SoundRig {
    testsupport::HeadlessKit hk;
    data::Database system;
    core::Session session{[] { return 0u; }};
    audio::MidiLibrary midi{hk.kit->midiSynth()};
    audio::SpeechLibrary speech{hk.kit->speechSynth()};
    std::array<int32_t, 3> masters{100, 100, 100};
    int32_t number[2] = {-1, -1}, volume[2] = {100, 100}, frequency[2] = {100, 100};
    core::SoundResume resume[2];
    std::unique_ptr<audio::SoundPlayer> player;
    std::vector<int16_t> out;  // every mixed frame, stereo

    // `lists`: the system database's types 1, 2, 3 as entries of [file, volume, frequency, loop start / release].
    explicit SoundRig(const nlohmann::json& lists, int seAndBgm = 3, int frameStep = 1) {
        nlohmann::json types = nlohmann::json::array();
        for (int t = 1; t <= 3; ++t) {
            const char* key = t == 1 ? "bgm" : t == 2 ? "bgs" : "se";
            types.push_back({{"type", t}, {"entries", lists.contains(key) ? lists[key] : nlohmann::json::array()}});
        }
        system = authoring::buildDatabase({{"databases", {{"system", types}}}}, authoring::DatabaseKind::System);
        for (int t = 1; t <= 3; ++t) system.setEntryCount(t, std::max(system.entryCount(t), 0) + 10, hk.errors);
        session.frameStep = frameStep;
        start(seAndBgm);
    }
    void start(int seAndBgm) {
        audio::SoundEnvironment env{*hk.kit, system, hk.errors, session, midi, speech, seAndBgm, {}};
        env.shared.masterVolumes = &masters;
        env.shared.currentNumber = {&number[0], &number[1]};
        env.shared.volume = {&volume[0], &volume[1]};
        env.shared.frequency = {&frequency[0], &frequency[1]};
        env.shared.resume = {&resume[0], &resume[1]};
        player.reset();
        player = std::make_unique<audio::SoundPlayer>(env);
    }
    void file(const std::string& name, const std::vector<uint8_t>& bytes) const { hk.write("Data/" + name, bytes); }
    // Runs frames as the game does: the sound stage, then one frame of samples.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            player->updateSound();
            mixFrame();
        }
    }
    void mixFrame() {
        kit::Mixer& m = hk.kit->mixer();
        const int count = 735 * session.frameStep;
        m.service();
        const size_t at = out.size();
        out.resize(at + (size_t)count * 2);
        m.mix(out.data() + at, count);
    }
    size_t framesMixed() const { return out.size() / 2; }
    // The left sample at the end of frame k (0-based), as a level of the flat file's 0.8.
    double levelAfterFrame(int k) const {
        const size_t at = (size_t)(k + 1) * 735 * (size_t)session.frameStep - 1;
        return out[2 * at] / 32767.0 / 0.8;
    }
};

} // namespace soundtest
