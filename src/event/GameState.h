#pragma once
// The game state of the main event object: the player's settings and counters
// that scripts see as system variables and strings, and that a save carries.
// Fields are in the order a save stores them; the ones after `followersActive`
// are not saved (a loaded game keeps their fresh values).
#include "core/KeyConfig.h"
#include "core/SoundResume.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace core {
struct Session;
}

namespace event {

using SoundResume = core::SoundResume;

struct GameState {
    // The fresh state of a new game (the defaults that depend on the tile size
    // come from the session).
    void reset(const core::Session& session);

    uint8_t reserved1 = 0;
    uint8_t reserved2 = 0;
    int32_t playTime = 0;  // whole seconds (SV 29)
    int32_t reserved3 = 0;
    int32_t currentBgm = -1;  // sound-list entry, -3 for a sound named by file
    int32_t currentBgs = -1;
    float drawSpeed = 1.0f;
    int32_t frameSkipLevel = 0;  // SV 33
    int32_t lastMessageAtLine = 0;  // SV 0: line number of the last message's leading "@"
    int32_t messageX = -1, messageY = -1;  // SV 1, 2
    int32_t choiceX = -1, choiceY = -1;    // SV 3, 4
    std::array<int32_t, 3> choiceSounds{-1, -1, -1};  // SV 17..19: decision, cursor, cancel
    int32_t initialChoiceCursor = 0;                  // SV 7
    std::array<int16_t, 11> screenTone{0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1};
    std::array<int16_t, 5> screenFlash{0, 0, 0, -1, -1};
    int32_t defaultFontSize = 22;  // SV 8
    int32_t panorama = -1;         // SV 66
    int32_t panoramaSpeedX = 0, panoramaSpeedY = 0;  // SV 67, 68
    int32_t fog = -1;                                // SV 61
    int32_t fogSpeedX = 0, fogSpeedY = 0;            // SV 62, 63
    int32_t fogBlend = 0;                            // SV 64
    int32_t fogOpacity = 255;                        // SV 65
    uint8_t eventsMoveDuringEvents = 0;
    int16_t heroShadow = 0;  // SV 36
    core::KeyConfig keys;    // SV 15, 16, 52..57; repeat timing included
    int16_t messageAnchorX = 320, messageAnchorY = 137;  // SV 5, 6
    int16_t textEntryX = 150, textEntryY = 400;          // SV 40, 41
    int32_t messageSpeed = 120;                          // SV 9
    int32_t textSpeedDefault = 1000000;                  // SV 11
    int32_t windowStartDelay = 1;                        // SV 10
    uint8_t choiceSkinMode = 1;                          // SV 14
    int32_t cameraLocked = 0;
    int32_t textShadow = 0;            // SV 21
    int32_t windowMouseOperation = 0;  // SV 73
    int32_t transitionRule = -1;
    int32_t transitionLength = 20;
    uint8_t transitionStopsHero = 0;
    std::vector<std::string> storedPartyGraphics;
    std::vector<int32_t> followerShadows = std::vector<int32_t>(5, -1);  // SV 87..91
    int32_t choiceCursorBlend = 0;                                       // SV 22
    std::array<int32_t, 2> parallaxDivisors{0, 0};                       // panorama, fog
    std::array<int32_t, 2> keyInputPulse{0, 0};                          // SV 59, 60
    int16_t followerStepSpacing = 2;                                     // SV 37
    std::string messagePrefix, messageSuffix;                            // SS 26, 27
    int32_t frameCounter = 0;                                            // SV 28
    std::array<int32_t, 3> masterVolumes{100, 100, 100};                 // SV 100..102
    SoundResume bgmResume, bgsResume;                                    // SS 33, 34 are their file names
    std::string panoramaText, fogText;                                   // SS 30, 31
    uint8_t mouseCursorVisible = 1;                                      // SV 74
    uint8_t followersActive = 1;

    // --- not saved ---
    int32_t playTimeMs = 0;         // SV 30: milliseconds into the current second
    int32_t internalFrameRate = 0;  // SV 31
    int32_t drawFrameRate = 0;      // SV 32
    int32_t snapshotLoaded = 0;     // SV 24: 1 in a save's copy read from its file
    int32_t lastLoadedSlot = 0;     // SV 25
    int32_t textEntryState = 0;     // SV 39: 1 open, 0 finished, -1 cancelled
    int32_t bgmVolume = 100, bgmFrequency = 100;  // SV 95, 96
    int32_t bgsVolume = 100, bgsFrequency = 100;  // SV 97, 98
    bool panoramaTextChanged = false;  // SS 30 written: reload the panorama from the text
    bool fogTextChanged = false;       // SS 31 written: reload the fog from the text
    std::string lastMessageText;       // SS 25
    std::array<std::string, 10> choiceTexts;  // SS 40..49
};

} // namespace event
