#pragma once
// The functions of FluidSynth that the MIDI synthesiser calls, taken from the
// library when MIDI music is first needed (see LoadedLibrary.h).
#include "kit/audio/LoadedLibrary.h"

#include <fluidsynth.h>

#include <memory>
#include <string>

#define GAME_FLUIDSYNTH_FUNCTIONS(X)                                                                          \
    X(fluid_set_log_function) X(new_fluid_settings) X(delete_fluid_settings) X(fluid_settings_dupstr)         \
    X(fluid_settings_setnum) X(fluid_settings_setstr) X(fluid_settings_setint) X(fluid_free) X(new_fluid_synth) \
    X(delete_fluid_synth) X(fluid_synth_sfload) X(fluid_synth_write_float) X(fluid_synth_system_reset)        \
    X(new_fluid_player) X(delete_fluid_player) X(fluid_player_add_mem) X(fluid_player_set_loop)               \
    X(fluid_player_set_tempo) X(fluid_player_seek) X(fluid_player_play) X(fluid_player_stop)                  \
    X(fluid_player_get_status)

namespace kit {

// The file name the build found (its soname).
extern const char* const kFluidSynthLibrary;

struct FluidSynthApi {
#define GAME_FLUID_MEMBER(name) decltype(&::name) name = nullptr;
    GAME_FLUIDSYNTH_FUNCTIONS(GAME_FLUID_MEMBER)
#undef GAME_FLUID_MEMBER

    // FluidSynth from `fileName`, with its chatter on stderr turned off (its
    // failures come back as results); null with the reason when it cannot be
    // opened or lacks a function.
    static std::shared_ptr<const FluidSynthApi> load(const std::string& fileName, std::string* why);

private:
    LoadedLibrary library_;
};

} // namespace kit
