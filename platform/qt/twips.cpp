/*
 * Scales twips to pixels by the primary screen's logical DPI; rectangles, sizes and points convert
 * each number through toPixels().
 */
#include "platform/qt/twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace vdz {

int Twips::toPixels(int twips)
{
    qreal dpi = 96.0;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dpi = screen->logicalDotsPerInch();
    // At 120 DPI, 100 twips come to 8.33 and round to 8.
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

QRect Twips::rect(int left, int top, int width, int height)
{
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

QSize Twips::size(int width, int height)
{
    return QSize(toPixels(width), toPixels(height));
}

QPoint Twips::point(int x, int y)
{
    return QPoint(toPixels(x), toPixels(y));
}

}  // namespace vdz
