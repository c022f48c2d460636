#include "cartridge_mark.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace vdz::assets {

namespace {

// Design box is 64 x 72 units; everything below is in those units.
constexpr double designWidth = 64.0;
constexpr double designHeight = 72.0;
// Room for the outer half of the outline's pen.
constexpr double outlineWidth = 2.4;
constexpr double margin = outlineWidth / 2;

const QColor outline(0x24, 0x14, 0x0a);
const QColor bodyTop(0xff, 0xd0, 0x55);
const QColor bodyBottom(0xe8, 0x82, 0x10);
const QColor bevelLight(0xff, 0xf0, 0xb8, 0xd0);
const QColor bevelShade(0xb0, 0x52, 0x08, 0xa0);
const QColor groove(0xb8, 0x5e, 0x0c);
const QColor grooveLight(0xff, 0xe6, 0x9a);
const QColor labelTop(0x2a, 0x40, 0x8c);
const QColor labelBottom(0x10, 0x19, 0x42);
const QColor labelRim(0x0b, 0x10, 0x2c);
const QColor sheen(0xff, 0xff, 0xff, 0x16);
const QColor play(0xff, 0xff, 0xff);
const QColor playShade(0xc8, 0xd4, 0xff);
const QColor socket(0x3a, 0x1c, 0x06);
const QColor pin(0xff, 0xd8, 0x6e);

QPainterPath bodyPath()
{
    // Rounded on the left, the top right corner cut off, a narrower
    // connector edge at the bottom.
    QPainterPath path;
    path.moveTo(0, 6);
    path.quadTo(0, 0, 6, 0);
    path.lineTo(50, 0);
    path.lineTo(64, 14);
    path.lineTo(64, 58);
    path.quadTo(64, 62, 60, 62);
    path.lineTo(54, 62);
    path.lineTo(54, 69);
    path.quadTo(54, 72, 51, 72);
    path.lineTo(13, 72);
    path.quadTo(10, 72, 10, 69);
    path.lineTo(10, 62);
    path.lineTo(4, 62);
    path.quadTo(0, 62, 0, 58);
    path.closeSubpath();
    return path;
}

}  // namespace

void CartridgeMark::paint(QPainter& painter, const QRectF& box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(box.topLeft());
    painter.scale(box.width() / (designWidth + 2 * margin), box.height() / (designHeight + 2 * margin));
    painter.translate(margin, margin);

    const QPainterPath body = bodyPath();
    QLinearGradient bodyFill(0, 0, 0, 62);
    bodyFill.setColorAt(0.0, bodyTop);
    bodyFill.setColorAt(1.0, bodyBottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(bodyFill);
    painter.drawPath(body);

    // Bevel: lit along the top and left, shaded along the bottom and right.
    painter.save();
    painter.setClipPath(body);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(bevelLight, 2.4));
    painter.drawPath(body.translated(1.8, 1.8));
    painter.setPen(QPen(bevelShade, 2.4));
    painter.drawPath(body.translated(-1.8, -1.8));
    painter.restore();

    // Grip grooves along the top edge.
    for (int i = 0; i < 2; ++i) {
        const double y = 5.0 + i * 4.0;
        painter.setBrush(groove);
        painter.drawRoundedRect(QRectF(9, y, 32, 1.8), 0.9, 0.9);
        painter.setBrush(grooveLight);
        painter.drawRect(QRectF(9.5, y + 1.8, 31, 0.8));
    }

    // Connector: a dark socket with gold contacts.
    painter.setBrush(socket);
    painter.drawRect(QRectF(13, 63.5, 38, 6.5));
    painter.setBrush(pin);
    for (int i = 0; i < 7; ++i)
        painter.drawRect(QRectF(14.5 + i * 5.2, 64.5, 2.6, 5.5));

    // The label with its play symbol.
    const QRectF label(8, 16, 48, 38);
    QLinearGradient labelFill(0, label.top(), 0, label.bottom());
    labelFill.setColorAt(0.0, labelTop);
    labelFill.setColorAt(1.0, labelBottom);
    painter.setPen(QPen(labelRim, 2.0));
    painter.setBrush(labelFill);
    painter.drawRoundedRect(label, 5, 5);

    // A faint sheen across the upper left of the label, as on glass.
    painter.save();
    QPainterPath labelShape;
    labelShape.addRoundedRect(label.adjusted(1, 1, -1, -1), 4, 4);
    painter.setClipPath(labelShape);
    painter.setPen(Qt::NoPen);
    painter.setBrush(sheen);
    painter.drawPolygon(QPolygonF{QPointF(8, 16), QPointF(46, 16), QPointF(8, 40)});
    painter.restore();

    const QPolygonF triangle{QPointF(25.5, 25), QPointF(25.5, 45), QPointF(42.5, 35)};
    QLinearGradient playFill(0, 25, 0, 45);
    playFill.setColorAt(0.0, play);
    playFill.setColorAt(1.0, playShade);
    painter.setPen(QPen(QBrush(playFill), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(playFill);
    painter.drawPolygon(triangle);

    // Outline last, so it stays crisp over the fills.
    painter.setPen(QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(body);

    painter.restore();
}

}  // namespace vdz::assets
