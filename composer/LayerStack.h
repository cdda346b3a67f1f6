// One loaded image set with the part images chosen so far: the state that the
// dialog and the command line share, and the drawing of the composed sheet.
#pragma once

#include "SetSettings.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <array>

namespace pastiche {

class LayerStack {
public:
    enum class LoadStatus {
        Loaded,
        MissingSet,        // no such set folder
        MissingSettings,   // the set has no "setting.txt"; no part is used
        UnreadableSettings,  // its "setting.txt" cannot be opened; no part is used
    };

    struct Selection {
        bool mainLoaded = true;    // the chosen file was read (true for "none")
        bool backFound = false;    // a back-layer file exists beside it
        bool backLoaded = false;   // ... and was read
        QString mainError;         // why the chosen file could not be read
    };

    // Loads the settings of graphicsDir/setName and forgets every layer image.
    LoadStatus loadSet(const QString& graphicsDir, const QString& setName);

    const SetSettings& settings() const { return settings_; }
    const QString& setFolder() const { return setDir_; }
    // Folder of a used part, "" when the slot is unused or the folder is missing.
    const QString& partFolder(int part) const { return partDirs_[part]; }
    // Selectable files of a part (see listPartFiles).
    QStringList partFiles(int part) const;

    // Chooses the file shown for a part ("" = none) and loads its main image
    // and back layer. Choosing the file already loaded reads nothing again.
    // A file that cannot be read leaves its layer empty.
    Selection select(int part, const QString& fileName);
    const QImage& layer(int index) const { return layers_[index]; }

    bool sizeUsable() const { return sheetSizeUsable(settings_.xsize, settings_.ysize); }
    // Size of the composed sheet; with leftHalf only the left half of every
    // part is used, so the sheet is half as wide.
    QSize sheetSize(bool leftHalf) const;

    // The composed sheet: every non-empty layer image drawn in draw order at
    // (0, 0) over a transparent background, blending by each pixel's alpha
    // (straight alpha: one layer alone comes out exactly as it is).
    // A null image when the size from the settings is not usable.
    QImage compose(bool leftHalf) const;

private:
    void releasePart(int part);

    QString setDir_;
    SetSettings settings_;
    std::array<QString, kPartCount> partDirs_;
    std::array<QImage, kLayerCount> layers_;
    std::array<QString, kLayerCount> loadedPaths_;
    std::array<Selection, kPartCount> selections_;
};

// Reads a part image (PNG with alpha or a transparent colour, or opaque) as
// straight (not premultiplied) ARGB, so that faint pixels keep their colour;
// a null image, and the reason in error, when it cannot be read. Parts up to
// kMaxSheetSide on each side are read whatever their pixel format.
QImage loadPartImage(const QString& path, QString* error = nullptr);

// Writes the sheet as a PNG file with an alpha channel. The file is replaced
// only once the whole image is written. On failure returns false and, when
// error is given, the reason.
bool writeSheetPng(const QImage& sheet, const QString& path, QString* error = nullptr);

}  // namespace pastiche
