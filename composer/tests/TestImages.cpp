/*
 * Builds fixtures for the composer tests: one-colour ARGB images, an RGB PNG with a tRNS colour
 * key assembled byte by byte, a Graphics folder inside a temporary directory, and pixel
 * comparisons. The PNG is the signature followed by IHDR, tRNS, IDAT and IEND chunks, each made by
 * chunk with its length and a CRC over the chunk type and data.
 */
#include "TestImages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstdlib>

namespace pastiche::test {

QImage filled(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

namespace {

// The reflected CRC-32 that PNG chunks use: it starts from all ones and is inverted at the end.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : bytes) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray be32(quint32 v)
{
    QByteArray out(4, '\0');
    qToBigEndian(v, out.data());
    return out;
}

// kind must hold at least four bytes. The length counts only data, while the CRC also covers the
// type.
QByteArray chunk(const char* kind, const QByteArray& data)
{
    const QByteArray body = QByteArray(kind, 4) + data;
    return be32(quint32(data.size())) + body + be32(crc32(body));
}

}  // namespace

QByteArray rgbPngWithColourKey(const QImage& opaque, QRgb key)
{
    QByteArray header = be32(quint32(opaque.width())) + be32(quint32(opaque.height()));
    header += QByteArray("\x08\x02\x00\x00\x00", 5);   // 8 bits, RGB, no interlace
    const QByteArray trns("\x00", 1);
    QByteArray keyBytes;
    // For colour type 2, tRNS holds three 16-bit big-endian samples, so each 8-bit channel gets a
    // zero high byte in front of it.
    for (int channel : {qRed(key), qGreen(key), qBlue(key)})
        keyBytes += QByteArray(1, '\0') + QByteArray(1, char(channel));
    QByteArray rows;
    for (int y = 0; y < opaque.height(); ++y) {
        // Every scanline starts with its filter type byte.
        rows += '\0';   // filter: none
        for (int x = 0; x < opaque.width(); ++x) {
            const QRgb p = opaque.pixel(x, y);
            rows += char(qRed(p));
            rows += char(qGreen(p));
            rows += char(qBlue(p));
        }
    }
    // qCompress puts a 4-byte uncompressed length in front of the zlib stream, and IDAT must hold
    // only the stream.
    const QByteArray zlibStream = qCompress(rows).mid(4);   // drop Qt's length prefix
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("tRNS", keyBytes)
           + chunk("IDAT", zlibStream) + chunk("IEND", {});
}

// root_ is built from dir_, which works only because dir_ is declared before root_.
GraphicsFolder::GraphicsFolder() : root_(dir_.path() + QStringLiteral("/Graphics"))
{
    QDir().mkpath(root_);
}

void GraphicsFolder::makeDir(const QString& relative) const
{
    QDir(root_).mkpath(relative);
}

void GraphicsFolder::writeFile(const QString& relative, const QByteArray& bytes) const
{
    const QString full = QDir(root_).filePath(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    // A failed open or a short write aborts, so a broken fixture stops the test at once.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::abort();
}

void GraphicsFolder::writeImage(const QString& relative, const QImage& image) const
{
    const QString full = QDir(root_).filePath(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    if (!image.save(full, "PNG"))
        std::abort();
}

QRgb pixelAt(const QImage& image, int x, int y)
{
    // Converting first makes the result non-premultiplied ARGB whatever the source format.
    return image.convertToFormat(QImage::Format_ARGB32).pixel(x, y);
}

bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

}  // namespace pastiche::test
