// Access to the graphics folder: its image sets, each set's settings file and
// part folders, and the PNG files of a part. Sets are usually made on Windows,
// so every name is looked up without regard to case.
#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

namespace pastiche {

// The image sets: sub-folders of the graphics folder, sorted without regard
// to case. "." and ".." are never sets; hidden folders are not listed either.
QStringList listImageSets(const QString& graphicsDir);

// The entry of dir named name without regard to case, as spelled on disk
// ("" when there is none). An exact match wins over other spellings.
// kind is QDir::Dirs or QDir::Files. Names with separators, "." and ".."
// are never found.
QString findEntry(const QString& dir, const QString& name, QDir::Filters kind);

// Full path of the set's "setting.txt" (any case), "" when there is none.
QString findSettingsFile(const QString& setDir);

// The selectable files of a part folder: "*.png" without regard to case,
// except back-layer files (those whose name contains "$.png"), sorted without
// regard to case.
QStringList listPartFiles(const QString& partDir);

// Name of the back layer of a part file: "N.png" -> "N$.png" (the suffix keeps
// its case). "" when the name does not end in ".png".
QString backLayerName(const QString& fileName);

// Sort order used by the listings.
void sortNames(QStringList& names);

}  // namespace pastiche
