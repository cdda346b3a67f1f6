#pragma once
// What the text subsystem reads from and writes to the rest of the player. The
// runtime implements these over the variable store and the databases.
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

// Values by address (the numeric value addresses that event commands use).
class TextValues {
public:
    virtual ~TextValues() = default;
    virtual int32_t readInt(int32_t id) = 0;
    virtual void writeInt(int32_t id, int32_t value) = 0;
    // data::kNoStringText for a place that holds no text.
    virtual std::string readString(int32_t id) = 0;
    // The map whose self variables the next integer read addresses (a one-shot choice).
    virtual void selectMap(int map) = 0;
};

// Cells of the system database (the colour table, window graphics).
class SystemDatabaseCells {
public:
    virtual ~SystemDatabaseCells() = default;
    virtual int entryCount(int type) = 0;
    // 0 / empty for a cell that does not exist or holds the other kind.
    virtual int32_t cellInt(int type, int entry, int item) = 0;
    virtual std::string cellString(int type, int entry, int item) = 0;
};

// Pictures drawn inside texts come from the map's graphic cache.
class InlinePictures {
public:
    virtual ~InlinePictures() = default;
    // Loads the file (once) as a single cell and returns its graphic handle, or -1.
    virtual int pictureHandle(std::string_view fileName) = 0;
};

// Sound effects of the choice window (system database sound list entries).
class WindowSounds {
public:
    virtual ~WindowSounds() = default;
    virtual void playSoundEffect(int entry) = 0;
};

// Value addresses the text subsystem uses.
constexpr int32_t kNormalVariableBase = 2000000;
constexpr int32_t kStringVariableBase = 3000000;
constexpr int32_t kMapSelfBase = 1000000;
constexpr int32_t kCommonSelfBase = 15000000;
constexpr int32_t kUserDbBase = 1000000000;
constexpr int32_t kChangeableDbBase = 1100000000;
constexpr int32_t kSystemDbBase = 1300000000;
constexpr int32_t kSystemVariableBase = 9000000;
constexpr int32_t kSystemStringBase = 9900000;

// System variables the windows read or write (added to kSystemVariableBase).
enum SystemVariable : int32_t {
    SvLeadingNumber = 0,
    SvMessageX = 1,
    SvMessageY = 2,
    SvChoiceX = 3,
    SvChoiceY = 4,
    SvAnchorX = 5,
    SvAnchorY = 6,
    SvInitialCursorLine = 7,
    SvDefaultFontSize = 8,
    SvMessageSpeed = 9,
    SvWindowStartDelay = 10,
    SvDefaultSpeed = 11,
    SvChoiceSkinMode = 14,
    SvDecisionSound = 17,
    SvCursorSound = 18,
    SvCancelSound = 19,
    SvTextShadow = 21,
    SvCursorBlend = 22,
    SvMouseAllowed = 73,
};
// System strings (added to kSystemStringBase).
enum SystemString : int32_t { SsMessagePrefix = 26, SsMessageSuffix = 27 };

} // namespace text
