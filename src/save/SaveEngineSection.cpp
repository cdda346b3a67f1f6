// The engine section: the main event object's game state, field by field in
// the order of event::GameState. Fields that a version added are read only
// from files of that version on; older files keep the fresh values.
#include "save/SaveFormat.h"

#include "save/SaveFields.h"

#include <cstring>

namespace save {

namespace {

// memcpy copies the float's bytes unchanged into an int32, so drawSpeed passes through the i32
// field bit for bit, with no numeric conversion; bitsFloat is the inverse.
int32_t floatBits(float f) {
    int32_t v;
    std::memcpy(&v, &f, sizeof v);
    return v;
}

float bitsFloat(int32_t v) {
    float f;
    std::memcpy(&f, &v, sizeof f);
    return f;
}

using fields::putText;

// The field order here must match takeResume; the name goes through putText, so an overlong name
// is cut and counted in the report.
void putResume(data::DataWriter& w, const event::SoundResume& s, SaveWriteReport& report) {
    putText(w, s.fileName, report);
    w.i32(s.volume);
    w.i32(s.frequency);
    w.i32(s.loopStart);
}

// No read is checked here; a short file shows up only in the final r.ok() of readEngineSection.
void takeResume(data::DataReader& r, event::SoundResume& s) {
    s.fileName = r.saveString();
    s.volume = r.i32();
    s.frequency = r.i32();
    s.loopStart = r.i32();
}

} // namespace

// Every field is always written, up to the 110 block, because the body is stamped with
// kSaveVersion; the version comments mark where readEngineSection starts gating. The write order
// must match the reader field for field. A new field goes after the last block, gated in the
// reader by a new version number that kSaveVersion reaches.
void writeEngineSection(data::DataWriter& w, const event::GameState& s, SaveWriteReport& report) {
    w.u8(s.reserved1);
    w.u8(s.reserved2);
    w.i32(s.playTime);
    w.i32(s.reserved3);
    w.i32(s.currentBgm);
    w.i32(s.currentBgs);
    w.i32(floatBits(s.drawSpeed));
    w.i32(s.frameSkipLevel);
    // The braced list holds copies of the five values, and its order is the order they take in the
    // record.
    for (int32_t v : {s.lastMessageAtLine, s.messageX, s.messageY, s.choiceX, s.choiceY}) w.i32(v);
    fields::putArray(w, s.choiceSounds);
    w.i32(s.initialChoiceCursor);
    for (int16_t v : s.screenTone) w.i16(v);
    for (int16_t v : s.screenFlash) w.i16(v);
    w.i32(s.defaultFontSize);
    for (int32_t v : {s.panorama, s.panoramaSpeedX, s.panoramaSpeedY, s.fog, s.fogSpeedX, s.fogSpeedY, s.fogBlend,
                      s.fogOpacity})
        w.i32(v);
    w.u8(s.eventsMoveDuringEvents);
    w.i16(s.heroShadow);
    w.i32(s.keys.repeatDelay);
    w.i32(s.keys.repeatInterval);
    w.i16(s.messageAnchorX);
    w.i16(s.messageAnchorY);
    w.i16(s.textEntryX);
    w.i16(s.textEntryY);
    w.i32(s.messageSpeed);
    w.i32(s.textSpeedDefault);
    w.i32(s.windowStartDelay);
    w.u8(s.choiceSkinMode);
    w.i32(s.cameraLocked);
    // 98
    w.i32(s.textShadow);
    w.i32(s.windowMouseOperation);
    // 100
    w.i32(s.transitionRule);
    w.i32(s.transitionLength);
    w.u8(s.transitionStopsHero);
    // Each name is written raw, as an int32 length and its bytes, without putText, so it is never
    // cut or counted; the reader takes the same raw form.
    w.i32((int32_t)s.storedPartyGraphics.size());
    for (const std::string& name : s.storedPartyGraphics) {
        w.i32((int32_t)name.size());
        w.bytes(name.data(), name.size());
    }
    w.i32((int32_t)s.followerShadows.size());
    for (int32_t v : s.followerShadows) w.i32(v);
    w.i32(s.choiceCursorBlend);
    fields::putArray(w, s.parallaxDivisors);
    fields::putArray(w, s.keyInputPulse);
    // 101
    for (int slot = 0; slot < 3; ++slot) {
        w.i32(s.keys.keys[slot]);
        w.i32((int32_t)s.keys.pads[slot]);
    }
    // 102
    w.i16(s.followerStepSpacing);
    // 103
    putText(w, s.messagePrefix, report);
    putText(w, s.messageSuffix, report);
    // 104
    w.i32(s.frameCounter);
    // 106
    fields::putArray(w, s.masterVolumes);
    // 108
    putResume(w, s.bgmResume, report);
    putResume(w, s.bgsResume, report);
    // 109
    putText(w, s.panoramaText, report);
    putText(w, s.fogText, report);
    w.u8(s.mouseCursorVisible);
    // 110
    w.u8(s.followersActive);
}

// The version has already been raised to at least 96 by readSaveHeader. Fields behind a version
// test keep whatever s held before: a version 103 file leaves frameCounter, masterVolumes, both
// resumes, the panorama and fog texts, mouseCursorVisible and followersActive untouched. Most
// reads go unchecked until the final r.ok(), except the name bytes, which return false at once.
bool readEngineSection(data::DataReader& r, int version, event::GameState& s) {
    s.reserved1 = r.u8();
    s.reserved2 = r.u8();
    s.playTime = r.i32();
    s.reserved3 = r.i32();
    s.currentBgm = r.i32();
    s.currentBgs = r.i32();
    s.drawSpeed = bitsFloat(r.i32());
    s.frameSkipLevel = r.i32();
    for (int32_t* v : {&s.lastMessageAtLine, &s.messageX, &s.messageY, &s.choiceX, &s.choiceY}) *v = r.i32();
    fields::takeArray(r, s.choiceSounds);
    s.initialChoiceCursor = r.i32();
    for (int16_t& v : s.screenTone) v = r.i16();
    for (int16_t& v : s.screenFlash) v = r.i16();
    s.defaultFontSize = r.i32();
    for (int32_t* v : {&s.panorama, &s.panoramaSpeedX, &s.panoramaSpeedY, &s.fog, &s.fogSpeedX, &s.fogSpeedY,
                       &s.fogBlend, &s.fogOpacity})
        *v = r.i32();
    s.eventsMoveDuringEvents = r.u8();
    s.heroShadow = r.i16();
    s.keys.repeatDelay = r.i32();
    s.keys.repeatInterval = r.i32();
    s.messageAnchorX = r.i16();
    s.messageAnchorY = r.i16();
    s.textEntryX = r.i16();
    s.textEntryY = r.i16();
    s.messageSpeed = r.i32();
    s.textSpeedDefault = r.i32();
    s.windowStartDelay = r.i32();
    s.choiceSkinMode = r.u8();
    // Only files read as version 96 (older versions included) hold an extra int32 before
    // cameraLocked; it is read and dropped so that the fields after it stay aligned.
    if (version <= 96) r.i32();  // a value older files carry and this player drops
    s.cameraLocked = r.i32();
    if (version >= 98) {
        s.textShadow = r.i32();
        s.windowMouseOperation = r.i32();
    }
    if (version >= 100) {
        s.transitionRule = r.i32();
        s.transitionLength = r.i32();
        s.transitionStopsHero = r.u8();
        // A name takes at least its four length bytes.
        s.storedPartyGraphics.assign((size_t)r.count(4), std::string());
        for (std::string& name : s.storedPartyGraphics) {
            // A failed bytes read returns false straight away, leaving s filled only up to this
            // name.
            const int32_t n = r.count(1);
            name.resize((size_t)n);
            if (!r.bytes(name.data(), (size_t)n)) return false;
        }
        // Each shadow is an int32, hence the four-byte minimum per item.
        s.followerShadows.assign((size_t)r.count(4), 0);
        for (int32_t& v : s.followerShadows) v = r.i32();
        s.choiceCursorBlend = r.i32();
        fields::takeArray(r, s.parallaxDivisors);
        fields::takeArray(r, s.keyInputPulse);
    }
    if (version >= 101) {
        for (int slot = 0; slot < 3; ++slot) {
            s.keys.keys[slot] = r.i32();
            s.keys.pads[slot] = (uint32_t)r.i32();
        }
    }
    if (version >= 102) s.followerStepSpacing = r.i16();
    if (version >= 103) {
        s.messagePrefix = r.saveString();
        s.messageSuffix = r.saveString();
    }
    if (version >= 104) s.frameCounter = r.i32();
    if (version >= 106) fields::takeArray(r, s.masterVolumes);
    if (version >= 108) {
        takeResume(r, s.bgmResume);
        takeResume(r, s.bgsResume);
    }
    if (version >= 109) {
        s.panoramaText = r.saveString();
        s.fogText = r.saveString();
        s.mouseCursorVisible = r.u8();
    }
    // The version 110 byte is the last field in the section; the next section begins straight
    // after it.
    if (version >= 110) s.followersActive = r.u8();
    return r.ok();
}

} // namespace save
