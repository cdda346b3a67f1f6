/*
 * Finds image sets, settings files and part images on disk, and orders their names the same way
 * everywhere. Names sort case-insensitively, with case-sensitive order breaking ties. Lookups
 * prefer an exact name before a case-insensitive match, so results do not depend on the order the
 * file system returns entries in.
 */
#include "ImageSetFolder.h"

#include "SetSettings.h"

#include <algorithm>

namespace pastiche {

// 'a.png', 'B.png', 'A.png' sorts to 'A.png', 'a.png', 'B.png': the first two are equal ignoring
// case, and 'A' < 'a' decides between them.
void sortNames(QStringList& names)
{
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

QStringList listImageSets(const QString& graphicsDir)
{
    QDir dir(graphicsDir);
    if (!dir.exists())
        return {};
    QStringList sets = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    sets.removeIf([](const QString& name) { return name == u"." || name == u".."; });
    sortNames(sets);
    return sets;
}

// Returns the exact entry if it exists, else the first case-insensitive match in sortNames order.
// It returns an empty string for an unsafe name, a missing folder or no match. Hidden entries
// count.
QString findEntry(const QString& dir, const QString& name, QDir::Filters kind)
{
    if (!isSafeFolderName(name))
        return {};
    QDir d(dir);
    if (!d.exists())
        return {};
    QStringList candidates;
    for (const QString& entry : d.entryList(kind | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort)) {
        if (entry == name)
            return entry;
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            candidates << entry;
    }
    if (candidates.isEmpty())
        return {};
    sortNames(candidates);
    return candidates.front();
}

QString findSettingsFile(const QString& setDir)
{
    const QString name = findEntry(setDir, QStringLiteral("setting.txt"), QDir::Files);
    return name.isEmpty() ? QString() : QDir(setDir).filePath(name);
}

QStringList listPartFiles(const QString& partDir)
{
    QDir dir(partDir);
    if (partDir.isEmpty() || !dir.exists())
        return {};
    QStringList files;
    for (const QString& name : dir.entryList(QDir::Files, QDir::NoSort)) {
        if (!name.endsWith(u".png", Qt::CaseInsensitive))
            continue;
        // Names containing '$.png' are back layers, as backLayerName builds them, and are not
        // offered as choices.
        if (name.contains(u"$.png", Qt::CaseInsensitive))
            continue;
        files << name;
    }
    sortNames(files);
    return files;
}

// Inserts '$' before the extension and keeps its case, so 'red.PNG' gives 'red$.PNG'. A name
// without .png has no back layer.
QString backLayerName(const QString& fileName)
{
    if (!fileName.endsWith(u".png", Qt::CaseInsensitive))
        return {};
    const qsizetype stem = fileName.size() - 4;
    return fileName.left(stem) + u'$' + fileName.mid(stem);
}

}  // namespace pastiche
