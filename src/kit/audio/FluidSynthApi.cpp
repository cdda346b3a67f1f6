/*
 * Opens FluidSynth and binds every listed function into its member through the X-macro list.
 */
#include "kit/audio/FluidSynthApi.h"

namespace kit {

const char* const kFluidSynthLibrary = GAME_FLUIDSYNTH_SONAME;

std::shared_ptr<const FluidSynthApi> FluidSynthApi::load(const std::string& fileName, std::string* why) {
    auto api = std::make_shared<FluidSynthApi>();
    std::string reason;
    bool ok = api->library_.open(fileName, &reason);
// Once one step fails, ok stays false and later binds are skipped, so reason keeps the first
// failure.
#define GAME_FLUID_BIND(name) ok = ok && api->library_.bind(api->name, #name, &reason);
    GAME_FLUIDSYNTH_FUNCTIONS(GAME_FLUID_BIND)
#undef GAME_FLUID_BIND
    if (!ok) {
        if (why) *why = "FluidSynth cannot be loaded (" + reason + ")";
        return nullptr;
    }
    for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG}) api->fluid_set_log_function(level, nullptr, nullptr);
    return api;
}

} // namespace kit
