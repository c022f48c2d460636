#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace vdz {

// Window geometry is designed in twips (1/1440 inch). Converts at the logical
// DPI of the primary screen: 15 twips a pixel at 96 DPI.
class Twips {
public:
    static int toPixels(int twips);
    static QRect rect(int left, int top, int width, int height);
    static QSize size(int width, int height);
    static QPoint point(int x, int y);
};

}  // namespace vdz
