/*
 * Maps system variable and system string indices onto GameState fields and onto queries of the
 * host, session and character world, in both directions. read and write take the state as a
 * parameter, so a save's copy can be read or changed. The running player is told about frame skip,
 * cursor, volume, frequency and scroll changes only when isLive says the state is the live one.
 * String indices need no state argument because they always use the live state. The host keeps
 * scroll at four times the game-pixel value: read divides by 4, and write clamps the pixels with
 * clampScroll and then multiplies by 4.
 */
#include "event/SystemVariables.h"

#include "core/Session.h"

#include <algorithm>
#include <limits>

namespace event {
namespace {

// Fits a 64-bit intermediate into int32. Volume products and scroll values times four can exceed
// 32 bits before they are stored.
int32_t saturate(int64_t v) {
    return (int32_t)std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

// Three consecutive indices map onto slots 0, 1 and 2, so callers pass the offset from the first
// index of the group.
core::KeySlot slotOf(int i) { return (core::KeySlot)i; }

} // namespace

// The lower limit wins: on a map smaller than the screen the camera stays at
// its top-left corner, as it does when it follows the hero.
int clampScroll(int axis, int value, const MapGeometry& map, int ts) {
    const int64_t v = value;
    int64_t low = 0, high = 0;
    // On the x axis a looping map allows from 1 pixel less than 10 tiles left of 0 up to width-10
    // tiles. A map that does not loop allows 0 up to width-20 tiles.
    if (axis == 0) {
        low = map.loopX ? -10LL * ts + 1 : 0;
        high = map.loopX ? (int64_t)(map.width - 10) * ts : (int64_t)(map.width - 20) * ts;
    } else if (map.loopY) {
        // On a looping map the y range is half-tile based. For ts 16, low is (int)(-120.0) - 1 =
        // -121 and high is (height-7.5)*16+1.
        low = (int64_t)(ts * -7.5) - 1;
        high = (int64_t)((map.height - 7.5) * ts + 1);
    } else {
        // Low stays 0, so a map that does not loop never scrolls above its top edge.
        high = (int64_t)(map.height - 15) * ts + 1;
    }
    // The max keeps std::clamp's low <= high precondition. For example, width 30, ts 16 and no
    // loop give high 160, so 200 becomes 160. Width 15 gives high -80, so any value becomes 0.
    return (int)std::clamp<int64_t>(v, low, std::max(low, high));
}

// Indices backed by host_, session_ or characters_ (12, 13, 20, 23, 35, 71-85, 104-105) report the
// running player even when s is a save's copy. Indices without a case, such as 26, 34 or 42, fall
// to -1.
int32_t SystemVariables::read(const GameState& s, int index) const {
    switch (index) {
        case 0: return s.lastMessageAtLine;
        case 1: return s.messageX;
        case 2: return s.messageY;
        case 3: return s.choiceX;
        case 4: return s.choiceY;
        case 5: return s.messageAnchorX;
        case 6: return s.messageAnchorY;
        case 7: return s.initialChoiceCursor;
        case 8: return s.defaultFontSize;
        case 9: return s.messageSpeed;
        case 10: return s.windowStartDelay;
        case 11: return s.textSpeedDefault;
        case 12: return host_->messageWindowOpen() ? 1 : 0;
        case 13: return host_->mainInterpreterRunning() ? 1 : 0;
        case 14: return s.choiceSkinMode;
        case 15: return s.keys.repeatDelay;
        case 16: return s.keys.repeatInterval;
        case 17:
        case 18:
        // Indices 17, 18 and 19 are elements 0, 1 and 2 of choiceSounds.
        case 19: return s.choiceSounds[index - 17];
        case 20: return host_->choiceCursorLine();
        case 21: return s.textShadow;
        case 22: return s.choiceCursorBlend;
        case 23: return session_.visibleMap();
        case 24: return s.snapshotLoaded;
        case 25: return s.lastLoadedSlot;
        case 28: return s.frameCounter;
        case 29: return s.playTime;
        case 30: return s.playTimeMs;
        case 31: return s.internalFrameRate;
        case 32: return s.drawFrameRate;
        case 33: return s.frameSkipLevel;
        case 35: return characters_->heroBetweenTiles() ? 1 : 0;
        case 36: return s.heroShadow;
        case 37: return s.followerStepSpacing;
        case 39: return s.textEntryState;
        case 40: return s.textEntryX;
        case 41: return s.textEntryY;
        case 43: case 44: case 45: case 46: case 47: case 48: return 0;  // internet access: never set
        case 52:
        case 53:
        // Indices 52-54 give the key code and 55-57 give the pad code of slots 0-2.
        case 54: return s.keys.keyCode(slotOf(index - 52));
        case 55:
        case 56:
        case 57: return s.keys.padCode(slotOf(index - 55));
        case 59:
        case 60: return s.keyInputPulse[index - 59];
        case 61: return s.fog;
        case 62: return s.fogSpeedX;
        case 63: return s.fogSpeedY;
        case 64: return s.fogBlend;
        case 65: return s.fogOpacity;
        case 66: return s.panorama;
        case 67: return s.panoramaSpeedX;
        case 68: return s.panoramaSpeedY;
        case 71: return host_->mouseX();
        case 72: return host_->mouseY();
        case 73: return s.windowMouseOperation;
        case 74: return s.mouseCursorVisible;
        case 77: return host_->localTime().year;
        case 78: return host_->localTime().month;
        case 79: return host_->localTime().day;
        case 80: return host_->localTime().hour;
        case 81: return host_->localTime().minute;
        case 82: return host_->localTime().second;
        case 84: return session_.tileSize == 32 ? 1 : 0;
        case 85: return host_->softwareMode() ? 1 : 0;
        case 87: case 88: case 89: case 90: case 91: {
            const size_t i = (size_t)(index - 87);
            // followerShadows can hold fewer than five entries. A shadow past its end reads as -1,
            // the same value write uses to fill gaps.
            return i < s.followerShadows.size() ? s.followerShadows[i] : -1;
        }
        case 95: return s.bgmVolume;
        case 96: return s.bgmFrequency;
        case 97: return s.bgsVolume;
        case 98: return s.bgsFrequency;
        case 100:
        case 101:
        case 102: return s.masterVolumes[index - 100];
        case 104:
        // Division by four truncates toward zero, so a host value of -6 reads as -1.
        case 105: return host_->scroll(index - 104) / 4;
        default: return -1;
    }
}

// live is computed once, and each case that has a side effect on the running player checks it.
// Fields cast to int16_t or uint8_t keep only the low bits of value. Indices with no case change
// nothing.
void SystemVariables::write(GameState& s, int index, int32_t value) {
    const bool live = isLive(s);
    switch (index) {
        case 0: s.lastMessageAtLine = value; break;
        case 1: s.messageX = value; break;
        case 2: s.messageY = value; break;
        case 3: s.choiceX = value; break;
        case 4: s.choiceY = value; break;
        case 5: s.messageAnchorX = (int16_t)value; break;
        case 6: s.messageAnchorY = (int16_t)value; break;
        case 7: s.initialChoiceCursor = value; break;
        case 8: s.defaultFontSize = value; break;
        case 9: s.messageSpeed = value; break;
        case 10: s.windowStartDelay = value; break;
        case 11: s.textSpeedDefault = value; break;
        case 14: s.choiceSkinMode = (uint8_t)value; break;
        // A delay or interval of 0 or less is stored as 1.
        case 15: s.keys.repeatDelay = std::max(value, 1); break;
        case 16: s.keys.repeatInterval = std::max(value, 1); break;
        case 17:
        case 18:
        case 19: s.choiceSounds[index - 17] = value; break;
        case 21: s.textShadow = value; break;
        // The blend is kept within 0..3. For example, 7 becomes 3.
        case 22: s.choiceCursorBlend = std::clamp(value, 0, 3); break;
        case 25: s.lastLoadedSlot = value; break;
        case 28: s.frameCounter = value; break;
        case 29: s.playTime = value; break;
        case 30: s.playTimeMs = value; break;
        case 33:
            s.frameSkipLevel = value;
            // A save's copy only records the level. The running player is told only for the live
            // state.
            if (live) host_->applyFrameSkipLevel(value);
            break;
        case 36: s.heroShadow = (int16_t)value; break;
        case 37: s.followerStepSpacing = (int16_t)value; break;
        case 40: s.textEntryX = (int16_t)value; break;
        case 41: s.textEntryY = (int16_t)value; break;
        case 52:
        case 53:
        case 54: s.keys.setKey(slotOf(index - 52), value); break;
        case 55:
        case 56:
        case 57: s.keys.setPad(slotOf(index - 55), value); break;
        case 59:
        case 60: s.keyInputPulse[index - 59] = value; break;
        case 61: s.fog = value; break;
        case 62: s.fogSpeedX = value; break;
        case 63: s.fogSpeedY = value; break;
        case 64: s.fogBlend = value; break;
        case 65: s.fogOpacity = value; break;
        case 66: s.panorama = value; break;
        case 67: s.panoramaSpeedX = value; break;
        case 68: s.panoramaSpeedY = value; break;
        // The mouse position is not stored in the state. These writes move the host's pointer even
        // when s is a save's copy, and the other coordinate is kept.
        case 71: host_->moveMouse(value, host_->mouseY()); break;
        case 72: host_->moveMouse(host_->mouseX(), value); break;
        case 73: s.windowMouseOperation = value; break;
        case 74:
            s.mouseCursorVisible = (uint8_t)value;
            if (live) host_->setMouseCursorVisible(s.mouseCursorVisible != 0);
            break;
        case 87: case 88: case 89: case 90: case 91: {
            const size_t i = (size_t)(index - 87);
            // Grows the list, padding with -1. For example, a size of 1 and a write to 90 (i = 3)
            // give entries 1 and 2 the value -1 and entry 3 the written value.
            if (s.followerShadows.size() <= i) s.followerShadows.resize(i + 1, -1);
            s.followerShadows[i] = value;
            break;
        }
        case 95:
        case 97: {
            const int channel = index == 95 ? 0 : 1;
            int32_t& volume = channel == 0 ? s.bgmVolume : s.bgsVolume;
            // The stored volume is scaled by the channel's master percentage. For example, value
            // 80 with master 50 stores 40, and read returns that scaled 40.
            volume = saturate((int64_t)value * s.masterVolumes[channel] / 100);
            if (live) host_->volumeChanged(channel);
            break;
        }
        case 96:
        case 98:
            (index == 96 ? s.bgmFrequency : s.bgsFrequency) = value;
            if (live) host_->frequencyChanged(index == 96 ? 0 : 1);
            break;
        case 100:
        case 101:
        case 102: {
            const int channel = index - 100;
            // A negative master is stored as 0.
            const int32_t master = std::max(value, 0);
            // Only channels 0 and 1 have a volume to rescale. Channel 2 just stores its master.
            if (live && channel < 2) {
                // The playing sound follows the new master. A master that was 0
                // leaves nothing to scale, so the entry's own volume is the base.
                int32_t& volume = channel == 0 ? s.bgmVolume : s.bgsVolume;
                const int32_t old = s.masterVolumes[channel];
                // For example, volume 40, old master 50 and new master 100 give 40*100/50 = 80.
                // When old is 0, the entry's volume times master/100 is used instead, avoiding
                // division by zero.
                volume = old != 0 ? saturate((int64_t)volume * master / old)
                                  : saturate((int64_t)host_->entryVolume(channel) * master / 100);
                host_->volumeChanged(channel);
            }
            // The master is stored after the rescale because the rescale reads the old master from
            // this same array.
            s.masterVolumes[channel] = master;
            break;
        }
        case 104:
        case 105:
            // Scroll writes have no effect on a save's copy or without a map, and nothing is kept
            // in the state.
            if (live && host_->hasMap()) {
                const int axis = index - 104;
                const int pixels = clampScroll(axis, value, host_->mapGeometry(), session_.tileSize);
                // The clamped pixels go back to the host at four times their value, matching the
                // division in read.
                host_->setScroll(axis, saturate((int64_t)pixels * 4));
            }
            break;
        default: break;  // read-only or unknown
    }
}

// Always reads the live state. Entries 10-15 and 20-21 are asked of the character world and the
// host.
std::string SystemVariables::readString(int index) const {
    const GameState& s = live_;
    switch (index) {
        case 1:
        case 2:
        case 3: return core::keyName(s.keys.scanCode(slotOf(index - 1)));
        case 4:
        case 5:
        case 6: {
            const int code = s.keys.padCode(slotOf(index - 4));
            // A pad code of 0 gives an empty name. Any other code is offset by 300 before it is
            // named.
            return code ? core::padButtonName(code - 300) : std::string();
        }
        // Indices 10-15 are party graphics 0-5.
        case 10: case 11: case 12: case 13: case 14: case 15: return characters_->partyGraphic(index - 10);
        case 20:
        case 21: return host_->proxyText(index - 20);
        case 25: return s.lastMessageText;
        case 26: return s.messagePrefix;
        case 27: return s.messageSuffix;
        case 30: return s.panoramaText;
        case 31: return s.fogText;
        case 33: return s.bgmResume.fileName;
        case 34: return s.bgsResume.fileName;
        default:
            // Indices 40-49 are choice texts 0-9, and every other index gives an empty string.
            if (index >= 40 && index <= 49) return s.choiceTexts[(size_t)(index - 40)];
            return {};
    }
}

// Only indices 10-15, 20-21, 26-27, 30 and 31 can be written.
void SystemVariables::writeString(int index, std::string_view text) {
    GameState& s = live_;
    switch (index) {
        case 10: case 11: case 12: case 13: case 14: case 15: characters_->setPartyGraphic(index - 10, text); break;
        case 20:
        case 21: host_->setProxyText(index - 20, text); break;
        case 26: s.messagePrefix.assign(text); break;
        case 27: s.messageSuffix.assign(text); break;
        case 30:
            s.panoramaText.assign(text);
            // The changed flag is raised together with the new text. Nothing here lowers it again.
            s.panoramaTextChanged = true;
            break;
        case 31:
            s.fogText.assign(text);
            s.fogTextChanged = true;
            break;
        default: break;  // read-only or unknown
    }
}

} // namespace event
