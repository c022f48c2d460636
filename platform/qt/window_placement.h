#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace vdz {

// Keeps windows whole on their screen, whatever its size and scale.
class WindowPlacement {
public:
    // Where a window's frame goes: its own place where it fits the available
    // area, else moved the least distance that brings it inside; along a side
    // longer than the area it starts at the area's top or left edge.
    static QPoint keptInside(const QRect& frame, const QRect& available);

    // The available area of the screen a frame opens on (the one under its
    // centre, else the window's own screen).
    static QRect availableFor(const QWidget& window, const QRect& frame);

    // Moves a window whose frame, of the given outer size, would start at
    // frameTopLeft, to where it is kept inside its screen.
    static void place(QWidget& window, const QPoint& frameTopLeft, const QSize& frameSize);

    // From now on the window is brought back inside when it shows and when
    // the window manager's frame becomes known (a frame the user drags away
    // is left where it is).
    static void keepOnScreen(QWidget& window);
};

}  // namespace vdz
