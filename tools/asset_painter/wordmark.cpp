#include "wordmark.h"

#include <QPainterPathStroker>
#include <QTransform>

#include <cmath>
#include <vector>

namespace vdz::assets {

namespace {

// Built large and scaled down at the end: the boolean path operations
// flatten curves at a fixed tolerance.
constexpr double unit = 1000.0;
constexpr double xh = unit;
constexpr double cap = Wordmark::ascender * unit;
constexpr double stem = 0.235 * unit;
// Round strokes are a little thinner at top and bottom, diagonals a
// little heavier, so all of them look the same weight.
constexpr double bowlTopBottom = 0.21 * unit;
constexpr double diagonal = 0.25 * unit;
constexpr double bar = 0.2 * unit;
constexpr double overshoot = 0.025 * unit;

struct Glyph {
    QPainterPath shape;
    double width;
    double leftBearing;
    double rightBearing;
};

QPainterPath rect(double x, double y, double w, double h)
{
    QPainterPath path;
    path.addRect(x, y, w, h);
    return path;
}

// A stroke along a polyline, cut off flat at the band between yTop and
// yBottom (the line is expected to run past the band).
QPainterPath bandStroke(const QPolygonF& line, double width, double yTop, double yBottom)
{
    QPainterPath centre;
    centre.addPolygon(line);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    stroker.setMiterLimit(20);
    const QPainterPath stroke = stroker.createStroke(centre);
    return stroke.intersected(rect(-unit, yTop, 4 * unit, yBottom - yTop));
}

QPointF along(QPointF from, QPointF to, double by)
{
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    return to + d * (by / length);
}

QPainterPath bowl(double width)
{
    QPainterPath outer;
    outer.addEllipse(QRectF(0, -xh - overshoot, width, xh + 2 * overshoot));
    QPainterPath inner;
    inner.addEllipse(QRectF(stem, -xh - overshoot + bowlTopBottom, width - 2 * stem,
                            xh + 2 * overshoot - 2 * bowlTopBottom));
    return outer.subtracted(inner);
}

// A V of the given height and width, outer edges through the top corners.
QPainterPath vee(double height, double width)
{
    const double tipY = -0.03 * unit;
    double half = diagonal / 2;  // half the stroke's horizontal width
    for (int i = 0; i < 20; ++i) {
        const double slope = (width / 2 - half) / (height + tipY);
        half = diagonal / 2 * std::sqrt(1 + slope * slope);
    }
    const QPointF tip(width / 2, tipY);
    const QPointF left(half, -height);
    const QPointF right(width - half, -height);
    const QPolygonF line{along(tip, left, 0.3 * unit), tip, along(tip, right, 0.3 * unit)};
    return bandStroke(line, diagonal, -height, 0);
}

Glyph glyphV()
{
    const double w = 1.06 * unit;
    return {vee(cap, w), w, 0.0, -0.02 * unit};
}

Glyph glyphv()
{
    const double w = 0.86 * unit;
    return {vee(xh, w), w, -0.02 * unit, 0.0};
}

Glyph glypho()
{
    const double w = 1.0 * unit;
    return {bowl(w), w, 0.05 * unit, 0.05 * unit};
}

Glyph glypha()
{
    const double w = 1.0 * unit;
    return {bowl(w).united(rect(w - stem, -xh, stem, xh)), w, 0.05 * unit, 0.08 * unit};
}

Glyph glyphd()
{
    const double w = 1.0 * unit;
    return {bowl(w).united(rect(w - stem, -cap, stem, cap)), w, 0.05 * unit, 0.08 * unit};
}

Glyph glyphz()
{
    const double w = 0.8 * unit;
    const double top = -xh + bar;
    const double bottom = -bar;
    double half = diagonal / 2;
    for (int i = 0; i < 20; ++i) {
        const double run = (w - 2 * half) / (bottom - top);
        half = diagonal / 2 * std::sqrt(1 + run * run);
    }
    const QPointF from(w - half, top);
    const QPointF to(half, bottom);
    const QPolygonF line{along(to, from, 0.3 * unit), along(from, to, 0.3 * unit)};
    QPainterPath shape = bandStroke(line, diagonal, top - 1, bottom + 1);
    shape = shape.united(rect(0, -xh, w, bar)).united(rect(0, -bar, w, bar));
    return {shape, w, 0.03 * unit, 0.03 * unit};
}

}  // namespace

QPainterPath Wordmark::path(double xHeight)
{
    const std::vector<Glyph> glyphs{glyphV(), glypha(), glyphd(), glypho(), glyphd(),
                                    glypho(), glyphz(), glypha(), glyphv()};
    // Base letter space, and the a tucked in under the arm of the V.
    const double tracking = 0.07 * unit;
    const double kernVa = -0.16 * unit;

    QPainterPath name;
    double x = 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& glyph = glyphs[i];
        if (i > 0) {
            x += tracking + glyph.leftBearing;
            if (i == 1)
                x += kernVa;
        }
        name = name.united(glyph.shape.translated(x, 0));
        x += glyph.width + glyph.rightBearing;
    }
    const double scale = xHeight / unit;
    return QTransform::fromScale(scale, scale).map(name.simplified());
}

}  // namespace vdz::assets
