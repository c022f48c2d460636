#include "mark_icon.h"

#include <QPainter>

#include "cartridge_mark.h"

namespace vdz::assets {

QImage MarkIcon::paint(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // A small margin all round, as the desktop's icons have.
    const double margin = size / 32.0;
    const double height = size - 2 * margin;
    const double width = height * CartridgeMark::aspect;
    CartridgeMark::paint(painter, QRectF((size - width) / 2, margin, width, height));
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace vdz::assets
