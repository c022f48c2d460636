#include "wordmark.h"

#include <QPainterPathStroker>
#include <QTransform>

#include <cmath>
#include <vector>

namespace vdz::assets {

namespace {

// Letters are built this many times larger and scaled down at the end: the
// boolean path operations flatten curves at a fixed tolerance.
constexpr double detail = 64.0;

// Every measure in whole pixels, then blown up by detail.
struct Metrics {
    explicit Metrics(int xHeight) : px(xHeight) {}

    double measure(double ofXHeight) const { return std::round(ofXHeight * px) * detail; }

    int px;
    double xh = measure(1.0);
    double cap = measure(Wordmark::ascender);
    double stem = measure(0.235);
    // Round strokes are a little thinner at top and bottom, diagonals a
    // little heavier, so all of them look the same weight.
    double bowlTopBottom = 0.21 * px * detail;
    double diagonal = 0.25 * px * detail;
    double bar = measure(0.2);
    double overshoot = 0.025 * px * detail;
    double far = 2.0 * px * detail;
};

struct Glyph {
    QPainterPath shape;
    double width;
    double leftBearing;
    double rightBearing;
};

QPainterPath box(double x, double y, double w, double h)
{
    QPainterPath path;
    path.addRect(x, y, w, h);
    return path;
}

// A stroke along a polyline, cut off flat at the band between yTop and
// yBottom (the line is expected to run past the band).
QPainterPath bandStroke(const QPolygonF& line, double width, double yTop, double yBottom, double far)
{
    QPainterPath centre;
    centre.addPolygon(line);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    stroker.setMiterLimit(20);
    const QPainterPath stroke = stroker.createStroke(centre);
    return stroke.intersected(box(-far, yTop, 4 * far, yBottom - yTop));
}

QPointF beyond(QPointF from, QPointF to, double by)
{
    const QPointF d = to - from;
    return to + d * (by / std::hypot(d.x(), d.y()));
}

QPainterPath bowl(const Metrics& m, double width)
{
    QPainterPath outer;
    outer.addEllipse(QRectF(0, -m.xh - m.overshoot, width, m.xh + 2 * m.overshoot));
    QPainterPath inner;
    inner.addEllipse(QRectF(m.stem, -m.xh - m.overshoot + m.bowlTopBottom, width - 2 * m.stem,
                            m.xh + 2 * m.overshoot - 2 * m.bowlTopBottom));
    return outer.subtracted(inner);
}

// A V of the given height and width, its outer edges through the top corners.
QPainterPath vee(const Metrics& m, double height, double width)
{
    const double tipY = -0.03 * m.xh;
    double half = m.diagonal / 2;  // half the stroke's horizontal width
    for (int i = 0; i < 20; ++i) {
        const double slope = (width / 2 - half) / (height + tipY);
        half = m.diagonal / 2 * std::sqrt(1 + slope * slope);
    }
    const QPointF tip(width / 2, tipY);
    const QPointF left(half, -height);
    const QPointF right(width - half, -height);
    const QPolygonF line{beyond(tip, left, m.xh / 3), tip, beyond(tip, right, m.xh / 3)};
    return bandStroke(line, m.diagonal, -height, 0, m.far);
}

Glyph glyphV(const Metrics& m)
{
    const double w = m.measure(1.06);
    return {vee(m, m.cap, w), w, 0.0, 0.0};
}

Glyph glyphv(const Metrics& m)
{
    const double w = m.measure(0.86);
    return {vee(m, m.xh, w), w, 0.0, 0.0};
}

Glyph glypho(const Metrics& m)
{
    const double w = m.measure(1.0);
    return {bowl(m, w), w, m.measure(0.05), m.measure(0.05)};
}

Glyph glypha(const Metrics& m)
{
    const double w = m.measure(1.0);
    return {bowl(m, w).united(box(w - m.stem, -m.xh, m.stem, m.xh)), w, m.measure(0.05), m.measure(0.08)};
}

Glyph glyphd(const Metrics& m)
{
    const double w = m.measure(1.0);
    return {bowl(m, w).united(box(w - m.stem, -m.cap, m.stem, m.cap)), w, m.measure(0.05), m.measure(0.08)};
}

Glyph glyphz(const Metrics& m)
{
    const double w = m.measure(0.8);
    const double top = -m.xh + m.bar;
    const double bottom = -m.bar;
    double half = m.diagonal / 2;
    for (int i = 0; i < 20; ++i) {
        const double run = (w - 2 * half) / (bottom - top);
        half = m.diagonal / 2 * std::sqrt(1 + run * run);
    }
    const QPointF from(w - half, top);
    const QPointF to(half, bottom);
    const QPolygonF line{beyond(to, from, m.xh / 3), beyond(from, to, m.xh / 3)};
    QPainterPath shape = bandStroke(line, m.diagonal, top - 1, bottom + 1, m.far);
    shape = shape.united(box(0, -m.xh, w, m.bar)).united(box(0, -m.bar, w, m.bar));
    return {shape, w, m.measure(0.03), m.measure(0.03)};
}

}  // namespace

QPainterPath Wordmark::path(int xHeight)
{
    const Metrics m(xHeight);
    const std::vector<Glyph> glyphs{glyphV(m), glypha(m), glyphd(m), glypho(m), glyphd(m),
                                    glypho(m), glyphz(m), glypha(m), glyphv(m)};
    const double tracking = m.measure(0.07);
    // The a tucks in under the arm of the V.
    const double kernVa = m.measure(-0.16);

    QPainterPath name;
    double x = 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& glyph = glyphs[i];
        if (i > 0)
            x += tracking + glyph.leftBearing + (i == 1 ? kernVa : 0.0);
        name = name.united(glyph.shape.translated(x, 0));
        x += glyph.width + glyph.rightBearing;
    }
    return QTransform::fromScale(1 / detail, 1 / detail).map(name.simplified());
}

}  // namespace vdz::assets
