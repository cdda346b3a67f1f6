// The contents of an image set's "setting.txt": which parts the set has, the
// layer of each part, the size of the composed sheet, and the order in which
// the layer images are drawn.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace pastiche {

inline constexpr int kPartCount = 8;
// Layer image p is the back layer of part p, layer image p + 8 its main image.
inline constexpr int kLayerCount = 2 * kPartCount;
// Larger sheets are refused instead of trying to allocate gigabytes.
inline constexpr int kMaxSheetSide = 8192;

inline constexpr int backLayerIndex(int part) { return part; }
inline constexpr int mainLayerIndex(int part) { return part + kPartCount; }

struct PartSlot {
    QString name;   // folder name of the part inside the set; empty = slot not used
    int layer = 0;  // higher layers are drawn over lower ones
    bool used() const { return !name.isEmpty(); }
};

// Draw order of the layer images. A part with layer value v puts its main
// image at key v and its back layer at key -(v + 1), so every back layer lies
// below every main image and the back layers come in reverse layer order.
// Among equal keys a new main image goes below the ones already there and a
// new back layer above them.
class DrawOrder {
public:
    void addPart(int part, int layer);
    std::vector<int> indices() const;   // layer image indices, first drawn first

private:
    struct Entry {
        std::int64_t key;
        int index;
    };
    std::vector<Entry> entries_;
};

struct SetSettings {
    std::array<PartSlot, kPartCount> parts;
    int xsize = 0;   // 0 when the file gives none
    int ysize = 0;
    std::vector<int> drawOrder;
    // Part names that were refused because they would leave the set folder;
    // their slots stay unused.
    QStringList refusedNames;
};

// Reads the settings line by line: "#" starts a comment line, "name=number"
// defines the next part (at most eight; reading stops after the eighth),
// "Xsize:" and "Ysize:" anywhere in a line give the sheet size. The file is
// UTF-8 when all of it is valid UTF-8 (or it starts with a byte order mark),
// else Shift-JIS (code page 932) as written on Windows.
SetSettings parseSettings(std::istream& in);

// True when all of bytes is valid UTF-8.
bool isUtf8(const std::string& bytes);
// A line's bytes as text, in the encoding of its file.
QString decodeSettingsLine(const std::string& bytes, bool utf8);

// The number at the start of text, read like C's atoi (leading blanks, an
// optional sign, digits; 0 when there is none) but clamped to the int range.
int leadingNumber(QStringView text);

// A part name names one folder inside the set: no separators, not "." or "..".
bool isSafeFolderName(const QString& name);

// The sheet can be composed and saved only with a size of 1..kMaxSheetSide.
bool sheetSizeUsable(int xsize, int ysize);

// The preview starts doubled for small sheets (both sides below 128).
bool wantsDoubleSize(int xsize, int ysize);

// Random composition: entry r modulo count, with entry 0 ("[ なし ]") replaced
// by 1. Only meaningful for count > 1.
int randomSelection(std::uint32_t r, int count);

}  // namespace pastiche
