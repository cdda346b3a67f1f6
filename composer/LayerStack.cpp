/*
 * Holds one image set and the part images chosen for it, and turns them into a sheet image or a
 * PNG file. loadSet resets all state, then fills in the set folder, the parsed settings and each
 * used part's folder. select reads one part's main image and back layer into layers_ and records
 * their paths in loadedPaths_, so choosing the same file again reads nothing. compose blends
 * layers_ in settings_.drawOrder with over(). loadSet must come first, since select finds files
 * only through partDirs_.
 */
#include "LayerStack.h"

#include "ImageSetFolder.h"

#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <cstdint>
#include <fstream>

namespace pastiche {

namespace {
constexpr int kDotsPerMeter = 3780;   // 96 dots per inch
// The largest part (kMaxSheetSide squared) at 8 bytes a pixel, in megabytes.
constexpr int kPartReadLimitMb = int(std::int64_t(kMaxSheetSide) * kMaxSheetSide * 8 / (1024 * 1024));
}  // namespace

LayerStack::LoadStatus LayerStack::loadSet(const QString& graphicsDir, const QString& setName)
{
    // Clearing comes before any check, so an early return leaves nothing of the previous set;
    // after MissingSettings, xsize stays 0 and compose gives a null image.
    settings_ = SetSettings{};
    setDir_.clear();
    partDirs_.fill(QString());
    layers_.fill(QImage());
    loadedPaths_.fill(QString());
    selections_.fill(Selection{});

    const QString folder = findEntry(graphicsDir, setName, QDir::Dirs);
    if (folder.isEmpty())
        return LoadStatus::MissingSet;
    setDir_ = QDir(graphicsDir).filePath(folder);

    const QString settingsPath = findSettingsFile(setDir_);
    if (settingsPath.isEmpty())
        return LoadStatus::MissingSettings;
    // Binary mode leaves "\r" in the text; parseSettings strips it itself.
    std::ifstream in(QFile::encodeName(settingsPath).toStdString(), std::ios::binary);
    if (!in)
        return LoadStatus::UnreadableSettings;
    settings_ = parseSettings(in);

    for (int p = 0; p < kPartCount; ++p) {
        if (!settings_.parts[p].used())
            continue;
        // A missing part folder leaves partDirs_ empty for that part, and select then refuses
        // every file name for it.
        const QString partFolder = findEntry(setDir_, settings_.parts[p].name, QDir::Dirs);
        if (!partFolder.isEmpty())
            partDirs_[p] = QDir(setDir_).filePath(partFolder);
    }
    return LoadStatus::Loaded;
}

QStringList LayerStack::partFiles(int part) const
{
    return listPartFiles(partDirs_[part]);
}

void LayerStack::releasePart(int part)
{
    layers_[mainLayerIndex(part)] = QImage();
    layers_[backLayerIndex(part)] = QImage();
    loadedPaths_[mainLayerIndex(part)].clear();
    loadedPaths_[backLayerIndex(part)].clear();
    selections_[part] = Selection{};
}

LayerStack::Selection LayerStack::select(int part, const QString& fileName)
{
    if (part < 0 || part >= kPartCount)
        return Selection{false, false, false, QStringLiteral("no such part")};
    const int mainIndex = mainLayerIndex(part);
    const int backIndex = backLayerIndex(part);

    QString path;
    if (!fileName.isEmpty()) {
        // A file is chosen by name inside the part folder, never by path.
        if (partDirs_[part].isEmpty() || !isSafeFolderName(fileName)) {
            // mainLoaded is set false after releasePart has reset it to true; mainError stays
            // empty.
            releasePart(part);
            selections_[part].mainLoaded = false;
            return selections_[part];
        }
        path = QDir(partDirs_[part]).filePath(fileName);
    }
    // For "" the early return also needs mainLoaded, so after a refusal (no path, mainLoaded
    // false) choosing "none" goes on and releasePart restores mainLoaded to true.
    if (path == loadedPaths_[mainIndex] && (!path.isEmpty() || selections_[part].mainLoaded))
        return selections_[part];

    releasePart(part);
    if (path.isEmpty())
        return selections_[part];

    Selection result;
    layers_[mainIndex] = loadPartImage(path, &result.mainError);
    result.mainLoaded = !layers_[mainIndex].isNull();
    // The path is kept even when reading failed, so the same choice again returns the stored
    // failure without reading.
    loadedPaths_[mainIndex] = path;

    // "Hat.PNG" asks for "Hat$.PNG", which findEntry also matches when it is spelled "hat$.png" on
    // disk.
    const QString backName = findEntry(partDirs_[part], backLayerName(fileName), QDir::Files);
    if (!backName.isEmpty()) {
        const QString backPath = QDir(partDirs_[part]).filePath(backName);
        result.backFound = true;
        layers_[backIndex] = loadPartImage(backPath);
        result.backLoaded = !layers_[backIndex].isNull();
        loadedPaths_[backIndex] = backPath;
    }
    selections_[part] = result;
    return result;
}

QSize LayerStack::sheetSize(bool leftHalf) const
{
    if (!sizeUsable())
        return {};
    // Integer halving: Xsize 193 gives 96, and Xsize 1 gives 0, so compose then returns a null
    // image.
    return QSize(leftHalf ? settings_.xsize / 2 : settings_.xsize, settings_.ysize);
}

namespace {

// src over dst with straight (not premultiplied) alpha, rounded once at the
// end: a layer over an empty pixel keeps its exact colour however faint it is.
QRgb over(QRgb src, QRgb dst)
{
    const int sa = qAlpha(src);
    const int da = qAlpha(dst);
    // An empty destination returns src untouched, so a faint pixel over transparency keeps its
    // exact colour.
    if (sa == 255 || da == 0)
        return src;
    if (sa == 0)
        return dst;
    // Red at alpha 128 over opaque blue: below is 32385 and total 65025, so red is (255·128·255 +
    // 32512) / 65025 = 128, blue is (255·32385 + 32512) / 65025 = 127, and alpha is 255.
    const int below = da * (255 - sa);          // weight of dst, times 255
    const int total = sa * 255 + below;         // resulting alpha, times 255
    const auto mix = [&](int cs, int cd) { return (cs * sa * 255 + cd * below + total / 2) / total; };
    return qRgba(mix(qRed(src), qRed(dst)), mix(qGreen(src), qGreen(dst)), mix(qBlue(src), qBlue(dst)),
                 (total + 127) / 255);
}

}  // namespace

QImage LayerStack::compose(bool leftHalf) const
{
    const QSize size = sheetSize(leftHalf);
    if (size.isEmpty())
        return {};
    QImage sheet(size, QImage::Format_ARGB32);
    if (sheet.isNull())
        return {};
    sheet.fill(Qt::transparent);
    for (int index : settings_.drawOrder) {
        const QImage& image = layers_[index];
        if (image.isNull())
            continue;
        // Parts sit at (0, 0) unscaled and are clipped to the sheet; with leftHalf only their left
        // columns fit.
        const QRect area = QRect(QPoint(0, 0), size).intersected(image.rect());
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            auto* to = reinterpret_cast<QRgb*>(sheet.scanLine(y));
            for (int x = area.left(); x <= area.right(); ++x)
                to[x] = over(from[x], to[x]);
        }
    }
    return sheet;
}

QImage loadPartImage(const QString& path, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return QImage();
    };
    // Any part the size cap allows must be readable, also a 16-bit PNG that
    // decodes at 8 bytes a pixel.
    QImageReader::setAllocationLimit(kPartReadLimitMb);
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // size() reads only the header: an 8193 × 10 part is refused before any pixel is decoded.
    const QSize size = reader.size();
    if (size.width() > kMaxSheetSide || size.height() > kMaxSheetSide)
        return fail(QStringLiteral("%1 x %2 pixels is larger than %3 x %3")
                        .arg(size.width())
                        .arg(size.height())
                        .arg(kMaxSheetSide));
    const QImage image = reader.read();
    if (image.isNull())
        return fail(reader.errorString());
    // Converting gives palette and single-colour transparency (tRNS) as alpha.
    return image.convertToFormat(QImage::Format_ARGB32);
}

bool writeSheetPng(const QImage& sheet, const QString& path, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (sheet.isNull())
        return fail(QStringLiteral("nothing to write"));
    // QSaveFile writes to a temporary file; cancelWriting or a failed commit leaves any existing
    // file at path unchanged.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // A fixed resolution keeps the file the same whichever screen the program
    // runs on (the dialog and the command line write identical bytes).
    QImage image = sheet.convertToFormat(QImage::Format_ARGB32);
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    QImageWriter writer(&file, "png");
    if (!writer.write(image)) {
        file.cancelWriting();
        return fail(writer.errorString());
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

}  // namespace pastiche
