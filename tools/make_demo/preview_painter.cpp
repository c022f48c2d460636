/*
 * Paints a 320 by 240 scene from back to front, so each layer covers the one before: sky, stars,
 * hills, block, title. One generator, started from the caller's seed, places the stars, hills and
 * block in turn, so an added or removed draw shifts whatever is drawn after it.
 */
#include "preview_painter.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

QImage PreviewPainter::paint(const QString& title, QColor sky, QColor ground, int seed)
{
    QImage image(320, 240, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator random(static_cast<quint32>(seed));

    QLinearGradient skyGradient(0, 0, 0, 240);
    // A factor of 220 divides the brightness by 2.2, so the sky is darkest at the top.
    skyGradient.setColorAt(0, sky.darker(220));
    skyGradient.setColorAt(1, sky);
    p.fillRect(image.rect(), skyGradient);

    // Stars, then hills.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) {
        p.setBrush(QColor(255, 255, 255, 80 + random.bounded(150)));
        p.drawEllipse(QPointF(random.bounded(320), random.bounded(130)), 1.2, 1.2);
    }
    QPainterPath hills;
    hills.moveTo(0, 240);
    // Nine points, each at y 150 to 199; the corners at y 240 close the shape along the bottom
    // edge.
    for (int x = 0; x <= 320; x += 40)
        hills.lineTo(x, 150 + random.bounded(50));
    hills.lineTo(320, 240);
    hills.closeSubpath();
    p.setBrush(ground);
    p.drawPath(hills);

    // The "player": a bright block with a shadow.
    const QRectF player(60 + random.bounded(180), 120, 26, 26);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRoundedRect(player.translated(3, 3), 4, 4);
    p.setBrush(QColor(255, 214, 64));
    p.drawRoundedRect(player, 4, 4);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(26);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0, 0, 0, 140));
    p.drawText(QRectF(2, 14, 320, 40), Qt::AlignHCenter, title);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 12, 320, 40), Qt::AlignHCenter, title);
    return image;
}
