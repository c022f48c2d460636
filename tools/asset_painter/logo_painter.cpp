/*
 * Lays out and paints the logo banner at a chosen device scale. The layout is worked out first, in
 * logo pixels: the name is shrunk until it fits beside the mark, then both are centred across and
 * the name and tagline centred in height. Painting then runs from back to front, from background
 * and halo to mark, name, tagline and edges. The scale touches only the image size and the
 * painter's transform, so the layout is the same at every ratio.
 */
#include "logo_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

#include "cartridge_mark.h"
#include "wordmark.h"

namespace vdz::assets {

namespace {

const QColor bannerTop(0x1f, 0x2e, 0x66);
const QColor bannerBottom(0x0b, 0x12, 0x30);
const QColor glow(0x3a, 0x55, 0xb0);
const QColor edgeLight(0x3c, 0x52, 0xa0);
const QColor edgeDark(0x05, 0x08, 0x1a);
const QColor nameTop(0xff, 0xff, 0xff);
const QColor nameBottom(0xd6, 0xe0, 0xff);
const QColor shadow(0x03, 0x06, 0x14, 0xc0);
const QColor accent(0xff, 0xb8, 0x30);

// These lengths are in logo pixels. The side margin only limits how large the name may get;
// centring decides the space really left at the sides.
constexpr int sideMargin = 15;
constexpr double markHeight = 70;
constexpr int markGap = 16;
constexpr int taglineGap = 10;
const QString tagline = QStringLiteral("GAME COLLECTION");

// The tagline set letter by letter, spread so that its ink spans exactly
// from left to right.
QPainterPath spreadText(const QString& text, const QFont& font, double left, double right, double baseline)
{
    const QFontMetricsF metrics(font);
    double natural = 0;
    for (const QChar c : text)
        natural += metrics.horizontalAdvance(c);
    // An advance includes blank space around the letter. Taking off the blank after the last
    // letter and before the first leaves the width of the ink alone.
    natural -= metrics.horizontalAdvance(text.back()) - metrics.boundingRect(text.back()).right();
    natural -= metrics.boundingRect(text.front()).left();
    // The text needs at least two characters, as the slack is shared among the gaps between them.
    // The tagline has 15 characters, its space included, so 70 pixels of slack would make 14 gaps
    // of 5.
    const double gap = (right - left - natural) / double(text.size() - 1);

    QPainterPath path;
    // Starts off by the first letter's bearing, so that its ink, not its origin, lands on left.
    double x = left - metrics.boundingRect(text.front()).left();
    for (const QChar c : text) {
        path.addText(QPointF(x, baseline), font, QString(c));
        x += metrics.horizontalAdvance(c) + gap;
    }
    return path;
}

}  // namespace

QImage LogoPainter::paint(double scale)
{
    const double markWidth = markHeight * CartridgeMark::aspect;

    // The name at the largest whole-pixel x-height that fits beside the mark.
    const double room = width - 2 * sideMargin - markWidth - markGap;
    // The mark is about 62.5 wide, which leaves the name 306 - 30 - 62.5 - 16, or about 197.5. The
    // search starts at 40 and goes down, so the first size that fits is the largest up to 40.
    int xHeight = 40;
    QPainterPath name = Wordmark::path(xHeight);
    while (name.boundingRect().right() > room) {
        --xHeight;
        name = Wordmark::path(xHeight);
    }
    const QRectF ink = name.boundingRect();

    // Mark and name centred across the banner.
    const double markLeft = std::round((width - markWidth - markGap - ink.width()) / 2);
    // A whole-pixel position keeps the letters on the grid their measures were rounded to.
    const int nameLeft = qRound(markLeft + markWidth + markGap);

    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(11);
    const double taglineCap = QFontMetricsF(font).capHeight();

    // Name and tagline together centred in the banner's height.
    const double capHeight = -ink.top();
    // With a cap height of 30 and a tagline cap of 8, the free height is 89 - 30 - 10 - 8 = 41.
    // Half of it plus 30 is 50.5, so the name's baseline rounds to 51 and the tagline's is 69.
    const int nameBaseline = qRound((height - capHeight - taglineGap - taglineCap) / 2 + capHeight);
    const int taglineBaseline = qRound(nameBaseline + taglineGap + taglineCap);
    name.translate(nameLeft, nameBaseline);

    // Rounding up keeps a partly covered last row: at 1.5 the height is 133.5, so the image gets
    // 134 rows.
    QImage image(static_cast<int>(std::ceil(width * scale)), static_cast<int>(std::ceil(height * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(bannerBottom);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Everything is drawn in logo pixels, as vectors, at the device's own scale.
    painter.scale(scale, scale);
    const QRectF bannerArea(0, 0, width, height);

    QLinearGradient banner(0, 0, 0, height);
    banner.setColorAt(0.0, bannerTop);
    banner.setColorAt(1.0, bannerBottom);
    painter.fillRect(bannerArea, banner);

    // A soft light behind the mark.
    const QRectF mark(markLeft, std::round((height - markHeight) / 2), markWidth, markHeight);
    QRadialGradient halo(mark.center(), 58);
    halo.setColorAt(0.0, glow);
    // The outer stop has no alpha, so the banner is left as it was beyond the radius of 58.
    halo.setColorAt(1.0, QColor(glow.red(), glow.green(), glow.blue(), 0));
    painter.fillRect(bannerArea, halo);

    CartridgeMark::paint(painter, mark);

    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    // The shadow goes down before the name, which then hides all but its lower right rim.
    painter.drawPath(name.translated(1, 2));
    QLinearGradient nameFill(0, nameBaseline - capHeight, 0, nameBaseline);
    nameFill.setColorAt(0.0, nameTop);
    nameFill.setColorAt(1.0, nameBottom);
    painter.setBrush(nameFill);
    painter.drawPath(name);

    painter.setBrush(accent);
    painter.drawPath(spreadText(tagline, font, nameLeft + ink.left() + 1, nameLeft + ink.right(), taglineBaseline));

    // A lit top edge and a dark bottom edge finish the banner.
    painter.fillRect(QRect(0, 0, width, 1), edgeLight);
    painter.fillRect(QRect(0, height - 1, width, 1), edgeDark);

    painter.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace vdz::assets
