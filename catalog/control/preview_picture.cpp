#include "catalog/control/preview_picture.h"

#include "platform/os/descriptor.h"

#include <QFile>
#include <QImageReader>

#include <cstdlib>

namespace vdz {

namespace {

quint32 le(const QByteArray& bytes, int offset, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

struct BmpHeader {
    bool isBmp = false;
    bool whole = true;  // the pixel data the header promises is all there
    QSize size;         // as the header gives it, whichever way its rows run
};

// Qt decodes a truncated BMP without complaint, the missing rows left blank.
// For the uncompressed kinds the header tells how long the file must be.
BmpHeader readBmpHeader(QFile& file)
{
    BmpHeader bmp;
    const QByteArray head = file.peek(34);
    if (head.size() < 26 || !head.startsWith("BM"))
        return bmp;  // not a BMP; its own decoder judges it
    bmp.isBmp = true;
    const quint32 headerSize = le(head, 14, 4);
    qint64 width = 0;
    qint64 height = 0;
    quint32 bitsPerPixel = 0;
    quint32 compression = 0;
    if (headerSize == 12) {
        width = le(head, 18, 2);
        height = le(head, 20, 2);
        bitsPerPixel = le(head, 24, 2);
    } else if (head.size() >= 34) {
        width = static_cast<qint32>(le(head, 18, 4));
        height = static_cast<qint32>(le(head, 22, 4));
        bitsPerPixel = le(head, 28, 2);
        compression = le(head, 30, 4);
    } else {
        bmp.whole = false;
        return bmp;
    }
    // A negative height is a picture stored top row first; a negative width is no picture.
    if (width > 0 && height != 0 && width <= PreviewPicture::kMaxSide && std::abs(height) <= PreviewPicture::kMaxSide)
        bmp.size = QSize(static_cast<int>(width), static_cast<int>(std::abs(height)));
    constexpr quint32 kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;
    if (compression != kRgb && compression != kBitFields && compression != kAlphaBitFields)
        return bmp;  // run-length data: its length is not known up front
    const qint64 rowBytes = (std::abs(width) * bitsPerPixel + 31) / 32 * 4;
    bmp.whole = le(head, 10, 4) + rowBytes * std::abs(height) <= file.size();
    return bmp;
}

bool fits(QSize size)
{
    return size.isValid() && !size.isEmpty() && size.width() <= PreviewPicture::kMaxSide
        && size.height() <= PreviewPicture::kMaxSide
        && static_cast<qint64>(size.width()) * size.height() <= PreviewPicture::kMaxPixels;
}

// The reader's picture, unless its header's size is absurd: a bad header
// must not make us allocate or churn.
QImage decoded(QImageReader& reader, const BmpHeader& bmp)
{
    QSize size = reader.size();
    // Qt 6.4 tells no size for a BMP stored top row first, though it decodes it.
    if (!size.isValid() && bmp.isBmp)
        size = bmp.size;
    if (!fits(size))
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

}  // namespace

QImage PreviewPicture::load(const QString& fileName)
{
    return load(std::filesystem::path(QFile::encodeName(fileName).toStdString()));
}

QImage PreviewPicture::load(const std::filesystem::path& name)
{
    // Non-blocking, so a FIFO or a device put in the picture's place cannot
    // hold the open; no controlling terminal from a tty either.
    const int fd = Descriptor::openRegular(name, kMaxFileBytes);
    if (fd < 0)
        return {};
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        Descriptor::close(fd);
        return {};
    }
    const BmpHeader bmp = readBmpHeader(file);
    if (!bmp.whole)
        return {};
    // A BMP, as previews are, goes straight to Qt's own decoder: finding the
    // format from the content would load every image plugin to ask it first.
    if (bmp.isBmp) {
        QImageReader reader(&file, QByteArrayLiteral("bmp"));
        reader.setAutoDetectImageFormat(false);
        QImage image = decoded(reader, bmp);
        if (!image.isNull())
            return image;
        // Too big stays too big, whoever reads it: not read a second time.
        if (bmp.size.isValid() && !bmp.size.isEmpty() && !fits(bmp.size))
            return {};
        if (!file.seek(0))
            return {};
    }
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    return decoded(reader, bmp);
}

}  // namespace vdz
