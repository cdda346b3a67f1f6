#pragma once
// The game-wide values of one run: test play, the screen geometry, the frame
// step and the flags that the frame loop and the event commands share.
#include "core/GameRandom.h"

namespace core {

enum RunState : int { kQuit = -1, kReturnToTitle = 0, kRunning = 1 };

struct Session {
    explicit Session(std::function<uint32_t()> tickCount) : random(std::move(tickCount)) {}

    bool testMode = false;

    // Geometry: tile size 32 (scale 1) or 16 (scale 2, drawn doubled).
    int tileSize = 32;
    int screenScale = 1;
    // 1/60-second units a frame advances: 1 at 60 frames per second, 2 at 30.
    int frameStep = 1;

    int runState = kRunning;
    bool sceneRebuild = false;     // rebuild graphics and resume music next frame
    bool frameInterrupted = false; // end the frame step after the interpreters
    bool drawSuspended = false;    // no frame is drawn while set
    bool mapShown = true;          // live map (true) or the captured still image
    bool pendingPlacement = false; // the party is about to be placed on the start map
    // A replay feeds the game inputs; once its stop is requested the input
    // update does nothing more and the next frame returns to the title.
    bool replayPlaying = false;
    bool replayStopRequested = false;

    int frameSkipLevel = 0;
    float drawSpeed = 1.0f;        // 1.0, 0.5 or 0.34
    bool midiAvailable = true;

    int startMap = 0, startX = 0, startY = 0;
    int currentMap = -1;
    // The map scripts see as current: the destination while the party is about to move there.
    int visibleMap() const { return pendingPlacement ? startMap : currentMap; }

    // Tile-size dependent defaults set at start-up.
    int defaultFontSize = 22;
    int messageAnchorX = 320, messageAnchorY = 137;
    int textEntryX = 150, textEntryY = 400;

    // Update and draw time of the last frame (ms), for the status line.
    int updateTime = 0, drawTime = 0;

    // Non-zero once a fatal data error asked the program to end with that status.
    int exitStatus = 0;

    GameRandom random;
};

} // namespace core
