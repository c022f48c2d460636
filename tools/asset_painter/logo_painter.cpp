#include "logo_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "cartridge_mark.h"
#include "wordmark.h"

namespace vdz::assets {

namespace {

const QColor bannerTop(0x1f, 0x2e, 0x66);
const QColor bannerBottom(0x0b, 0x12, 0x30);
const QColor glow(0x3a, 0x55, 0xb0);
const QColor nameTop(0xff, 0xff, 0xff);
const QColor nameBottom(0xd6, 0xe0, 0xff);
const QColor shadow(0x03, 0x06, 0x14, 0xc0);
const QColor accent(0xff, 0xb8, 0x30);

constexpr double nameLeft = 94;
constexpr double nameRight = 294;
constexpr double nameBaseline = 53;

// The tagline set letter by letter, spread to span exactly the given width.
QPainterPath spreadText(const QString& text, const QFont& font, double left, double right,
                        double baseline)
{
    const QFontMetricsF metrics(font);
    double natural = 0;
    for (const QChar c : text)
        natural += metrics.horizontalAdvance(c);
    const double last = metrics.horizontalAdvance(text.back());
    const double inkLast = metrics.boundingRect(text.back()).right();
    natural -= last - inkLast;
    const double gap = (right - left - natural) / (text.size() - 1);

    QPainterPath path;
    double x = left;
    for (const QChar c : text) {
        path.addText(QPointF(x, baseline), font, QString(c));
        x += metrics.horizontalAdvance(c) + gap;
    }
    return path;
}

}  // namespace

QImage LogoPainter::paint()
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(bannerBottom);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);

    QLinearGradient banner(0, 0, 0, height);
    banner.setColorAt(0.0, bannerTop);
    banner.setColorAt(1.0, bannerBottom);
    painter.fillRect(image.rect(), banner);

    // A soft light behind the mark.
    QRadialGradient halo(QPointF(48, 44), 58);
    halo.setColorAt(0.0, glow);
    halo.setColorAt(1.0, QColor(glow.red(), glow.green(), glow.blue(), 0));
    painter.fillRect(image.rect(), halo);

    const double markHeight = 70;
    const QRectF mark(16, (height - markHeight) / 2, markHeight * CartridgeMark::aspect,
                      markHeight);
    CartridgeMark::paint(painter, mark);

    // The name, scaled to its span, with a drop shadow.
    QPainterPath name = Wordmark::path(100);
    const QRectF natural = name.boundingRect();
    const double scale = (nameRight - nameLeft) / natural.width();
    name = QTransform::fromTranslate(nameLeft, nameBaseline)
               .scale(scale, scale)
               .translate(-natural.left(), 0)
               .map(name);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawPath(name.translated(1.5, 2));
    QLinearGradient nameFill(0, name.boundingRect().top(), 0, nameBaseline);
    nameFill.setColorAt(0.0, nameTop);
    nameFill.setColorAt(1.0, nameBottom);
    painter.setBrush(nameFill);
    painter.drawPath(name);

    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(10);
    painter.setBrush(accent);
    painter.drawPath(spreadText("GAME COLLECTION", font, nameLeft + 1, nameRight, 72));

    painter.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace vdz::assets
