#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace vdz {

// Pictures for the screen's device-pixel ratio: the logo is drawn for a few
// ratios (logo.png, logo@1.5x.png, logo@2x.png, logo@3x.png) and a preview is
// scaled once, straight to the device pixels it covers.
class DevicePicture {
public:
    static constexpr double kDrawnRatios[] = {1.0, 1.5, 2.0, 3.0};

    // The smallest drawn ratio that is not below `ratio`; the largest past them.
    static double chosenRatio(double ratio);
    // The file drawn for that ratio: ":/logo.png" at 2 gives ":/logo@2x.png".
    static QString fileFor(const QString& baseFile, double ratio);
    // The picture for the ratio, marked with its own ratio so that it shows at
    // its logical size. Safe on any thread.
    static QImage load(const QString& baseFile, double ratio);

    // The picture stretched to `logical` (aspect not kept) in device pixels.
    static QPixmap scaled(const QImage& picture, const QSize& logical, double ratio);
};

}  // namespace vdz
