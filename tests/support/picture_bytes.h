#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <string>

namespace vdz::test {

// The bytes of a one-colour picture in the given format, as a file would hold them.
inline std::string pictureBytes(int width, int height, QColor colour, const char* format = "BMP")
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

}  // namespace vdz::test
