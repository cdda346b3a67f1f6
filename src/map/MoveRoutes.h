#pragma once
// Move routes: the short programs of movement commands a character runs one
// command at a time while it stands still. A map event's page may give it a
// custom route; the move-route command gives any character a forced route,
// after which the route it had before goes on where it stopped.
#include "map/Movement.h"

namespace core {
class ErrorReporter;
}

namespace map {

class WorldHost;

class MoveRoutes {
public:
    MoveRoutes(Movement& movement, Characters& cast, const MoveRules& rules, core::ErrorReporter& errors)
        : movement_(movement), cast_(cast), rules_(rules), errors_(errors) {}
    void setHost(WorldHost& host) { host_ = &host; }

    // Gives the character a forced route and runs its first command at once; the
    // route it had is put aside unless one is put aside already.
    void startForced(Character& c, const data::MoveRoute& route);
    // Runs at most one command of the character's current route. The event form
    // (a map event's own custom route) checks event touch on its steps and moves
    // at random, toward the hero and forward as the event would by itself.
    void runStep(Character& c, bool eventForm);

private:
    // The command's arguments with this character's own forms put in.
    std::vector<int32_t> arguments(const Character& c, const data::RouteCommand& command);
    // Executes one command; true when the route stays on it until the character moves.
    bool execute(Character& c, const data::RouteCommand& command, const std::vector<int32_t>& args, bool eventForm);
    void jump(Character& c, int32_t dx, int32_t dy);
    void turn(Character& c, bool clockwise);
    int32_t read(int32_t v);
    void write(int32_t v, int32_t value);

    Movement& movement_;
    Characters& cast_;
    const MoveRules& rules_;
    core::ErrorReporter& errors_;
    WorldHost* host_ = nullptr;
};

} // namespace map
