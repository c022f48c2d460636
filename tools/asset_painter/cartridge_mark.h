#pragma once

#include <QRectF>

class QPainter;

namespace vdz::assets {

// The program's mark: a game cartridge whose label carries a play symbol.
// Drawn as vectors, for the logo and the large icons.
class CartridgeMark {
public:
    // Width over height of the mark, outline included.
    static constexpr double aspect = 66.4 / 74.4;

    // Paints the mark filling box (which should have the mark's aspect).
    static void paint(QPainter& painter, const QRectF& box);
};

}  // namespace vdz::assets
