/*
 * Maps a screen ratio to one of the drawn files and marks the loaded picture with that file's
 * ratio; scaled() instead fits a picture to the exact ratio.
 */
#include "platform/qt/device_picture.h"

#include "platform/qt/built_in_picture.h"

#include <cmath>

namespace vdz {

double DevicePicture::chosenRatio(double ratio)
{
    for (const double drawn : kDrawnRatios) {
        // Relies on kDrawnRatios ascending. The 0.01 absorbs rounding: 1.505 still takes 1.5,
        // while 1.25 goes up to 1.5.
        if (drawn >= ratio - 0.01)
            return drawn;
    }
    return kDrawnRatios[std::size(kDrawnRatios) - 1];
}

QString DevicePicture::fileFor(const QString& baseFile, double ratio)
{
    const double drawn = chosenRatio(ratio);
    if (drawn == 1.0)
        return baseFile;
    const qsizetype dot = baseFile.lastIndexOf(QLatin1Char('.'));
    const QString suffix = QStringLiteral("@%1x").arg(drawn);
    return dot < 0 ? baseFile + suffix : QString(baseFile).insert(dot, suffix);
}

QImage DevicePicture::load(const QString& baseFile, double ratio)
{
    QImage picture = BuiltInPicture::read(fileFor(baseFile, ratio));
    // Marked with the drawn ratio, not the asked one: 150 pixels from the 1.5 file show as 100.
    picture.setDevicePixelRatio(chosenRatio(ratio));
    return picture;
}

QPixmap DevicePicture::scaled(const QImage& picture, const QSize& logical, double ratio)
{
    // Rounded to whole pixels: 101 at 1.5 is 151.5, so 152.
    const QSize device(static_cast<int>(std::lround(logical.width() * ratio)),
                       static_cast<int>(std::lround(logical.height() * ratio)));
    QPixmap pixmap = QPixmap::fromImage(picture.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

}  // namespace vdz
