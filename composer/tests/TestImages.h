// Small fixtures for the composer tests: image-set folders written in a few
// lines, part images of known pixels, and PNG files with a transparent colour.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <initializer_list>
#include <utility>

namespace pastiche::test {

// An image of w x h pixels of one colour (non-premultiplied ARGB).
QImage filled(int w, int h, QColor colour);

// An RGB (colour type 2) PNG whose pixels equal to key are transparent through
// a tRNS chunk: the "transparent colour" kind of PNG.
QByteArray rgbPngWithColourKey(const QImage& opaque, QRgb key);

// A graphics folder in a temporary directory.
class GraphicsFolder {
public:
    GraphicsFolder();
    const QString& path() const { return root_; }
    // Writes path (relative to the graphics folder) with the given bytes,
    // creating the folders on the way.
    void writeFile(const QString& relative, const QByteArray& bytes) const;
    void writeImage(const QString& relative, const QImage& image) const;
    void makeDir(const QString& relative) const;

private:
    QTemporaryDir dir_;
    QString root_;
};

// The pixel of image at (x, y) as non-premultiplied ARGB.
QRgb pixelAt(const QImage& image, int x, int y);

// True when every channel of a and b differs by at most tolerance.
bool near(QRgb a, QRgb b, int tolerance = 1);

}  // namespace pastiche::test
