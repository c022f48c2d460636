/*
 * Decodes one picture with the format named by its lower-cased suffix, so LOGO.PNG reads as png.
 */
#include "platform/qt/built_in_picture.h"

#include <QFileInfo>
#include <QImageReader>

namespace vdz {

QImage BuiltInPicture::read(const QString& fileName)
{
    QImageReader reader(fileName, QFileInfo(fileName).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

}  // namespace vdz
