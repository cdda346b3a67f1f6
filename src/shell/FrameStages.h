#pragma once
// The fixed order of a frame, written once. Each subsystem fills the stages it
// owns when the runtime wires it; a stage nobody fills does nothing.
#include <array>
#include <functional>

namespace shell {

enum class UpdateStage {
    PlaceParty,          // load the start map, put the hero on it, update the map events once
    SceneRebuild,        // free map graphics, rebuild sprite lists, reload window graphics, resume music
    TilePriorityRefresh, // rebuild the per-tile priority table after a tile flag change
    MapEvents,           // page refresh, scroll, each map event with its parallel page, parallel common events
    Interpreters,        // the main interpreter
    Characters,          // hero and followers, camera, contact triggers
    MessageWindow2,
    MessageWindow1,
    Pictures,
    Sound,               // sound channels: fades, delayed effects
    Transition,          // screen transition countdown
    ToneAndFlash,        // colour tone and flash
    PanoramaAndFog,
    CameraToScene,       // camera position for drawing
    FunctionKeys,        // fixed function keys and the frame-rate count
    ResetWindows,        // close both message windows (end of a play cycle)
    Count
};

enum class DrawPass {
    ToneBrightness,   // draw brightness from the colour tone
    MapView,          // panorama, pictures below the map, tile layers with sprites, fog
    StillImage,       // the captured still screen, when the live map is not shown
    PositiveTone,     // the positive part of the tone as an additive box; brightness reset
    PicturesLower,
    MessageWindow1,
    MessageWindow2,
    PicturesUpper,
    Flash,
    Transition,
    TextEntry,        // text-entry lines of the main interpreter and its children
    StatusLine,
    Count
};

class FrameStages {
public:
    using Fn = std::function<void()>;
    void set(UpdateStage s, Fn f) { update_[(size_t)s] = std::move(f); }
    void set(DrawPass p, Fn f) { draw_[(size_t)p] = std::move(f); }
    void run(UpdateStage s) const {
        if (const Fn& f = update_[(size_t)s]) f();
    }
    void run(DrawPass p) const {
        if (const Fn& f = draw_[(size_t)p]) f();
    }

private:
    std::array<Fn, (size_t)UpdateStage::Count> update_;
    std::array<Fn, (size_t)DrawPass::Count> draw_;
};

} // namespace shell
