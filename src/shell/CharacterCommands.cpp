#include "shell/CharacterCommands.h"

#include "event/GameState.h"
#include "event/Interpreter.h"
#include "map/World.h"

namespace shell {

namespace {

// Scroll (281). Argument 1: bits 0..3 the mode, 4..7 the speed level, bit 8 wait
// until the scroll is over, bit 9 distances in pixels instead of tiles; arguments
// 2 and 3 the distances.
bool scroll(event::Interpreter& in, const data::EventCommand& c, map::World& world, event::GameState& state) {
    const int32_t a = c.arg(1);
    const int speed = (a >> 4) & 15;
    map::Camera& camera = world.camera;
    switch (a & 15) {
        case 0: {
            const int64_t unit = (a & 0x200) ? 4 : 4LL * world.rules.tileSize;
            const int64_t dx = in.readInt(c.arg(2)), dy = in.readInt(c.arg(3));
            camera.startScroll(dx * unit, dy * unit, speed);
            break;
        }
        case 1: {
            // Back to the hero, along a straight line from where the camera is.
            const map::Character& h = world.cast.hero;
            camera.startScroll((int64_t)camera.centredX(h.x / 2) - world.map.scrollX,
                               (int64_t)camera.centredY(h.y / 2) - world.map.scrollY, speed);
            break;
        }
        case 2: state.cameraLocked = 1; break;
        case 3: state.cameraLocked = 0; break;
        default: break;
    }
    if (a & 0x100) camera.waitRequested = true;
    return true;
}

// Move route (201): argument 1 names the character (-1 this event, -2 the hero,
// -3 - i follower i, 0 and above a map event); the route comes with the command.
// It completes at once; the wait for routes is its own command.
bool moveRoute(event::Interpreter& in, const data::EventCommand& c, map::World& world) {
    const int32_t value = in.readInt(c.arg(1));
    const int id = value == -1 ? in.mapEvent() : value;
    if (value == -1 && id < 0) return true;
    map::Character* ch = world.cast.find(id);
    if (ch && c.route) world.routes.startForced(*ch, *c.route);
    return true;
}

} // namespace

void installCharacterCommands(event::CommandTable& table, map::World& world, event::GameState& state) {
    table.install(281, [&world, &state](event::Interpreter& in, const data::EventCommand& c) {
        return scroll(in, c, world, state);
    });
    table.install(201, [&world](event::Interpreter& in, const data::EventCommand& c) { return moveRoute(in, c, world); });
}

} // namespace shell
