#include "png_file.h"

#include <QImageWriter>

namespace vdz::assets {

QString PngFile::write(QImage image, const QString& path)
{
    // 96 dots per inch; the default would follow the screen.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    QImageWriter writer(path, "png");
    writer.setQuality(0);  // strongest zlib level
    if (!writer.write(image))
        return writer.errorString();
    return {};
}

}  // namespace vdz::assets
